/*
 * Asks for the establishment id and password in a modal dialog and stores them in the database's
 * bbsetup row. initialise clears the result, connects the buttons, fills in any values already
 * stored and runs the dialog. onOK checks the input; only when it passes does it save, set loginOK
 * and accept. onCancel only rejects. setDB must come before initialise, since both the fill-in and
 * save dereference m_db. linkAccount does this for the context's open database.
 */
#include "synch/AccountLink.h"

#include "app/AppContext.h"
#include "app/Config.h"
#include "platform/Database.h"
#include "platform/Transaction.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "records/BBSetup.h"
#include "synch/dlgLogin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

login::login() = default;
login::~login() = default;

void login::initialise()
{
    // Cleared on each call, so a second initialise on the same object starts from not linked.
    m_loginOK = false;
    m_dialog = std::make_unique<dlgLogin>();
    connectGuarded(m_dialog->cmdOK, &QPushButton::clicked, m_dialog.get(), [this] { onOK(); });
    connectGuarded(m_dialog->cmdCancel, &QPushButton::clicked, m_dialog.get(), [this] { onCancel(); });
    m_dialog->lblDatabase->setText(m_dbNumber == 0 ? QStringLiteral("Default database") : getDatabaseName(m_dbNumber));
    BBSetup setup;
    // The fields are filled in only when a setup row can be fetched; otherwise they stay empty.
    if (setup.fetch(*m_db)) {
        m_dialog->txtBBID->setText(QString::number(setup.BBID));
        m_dialog->txtPassword->setText(setup.Password);
    }
    Ui::runModal(*m_dialog);
}

void login::onOK()
{
    const QString typedID = m_dialog->txtBBID->text().trimmed();
    if (typedID.isEmpty()) {
        Ui::msgBox(QStringLiteral("Please enter a valid BBID"), MsgButtons::OK, MsgIcon::Critical,
                   QStringLiteral("Valid BBID required"));
        m_dialog->txtBBID->setFocus();
        return;
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // Input that is not all digits becomes 0, which is below minBBID, so one range test rejects
    // it. For example, "12a" gives 0 and is refused, and "20000" passes. A digit string too long
    // for toLongLong also gives 0.
    const qint64 id = digits.match(typedID).hasMatch() ? typedID.toLongLong() : 0;
    if (id < minBBID || id > maxBBID) {
        Ui::msgBox(QStringLiteral("You must type in the BBID given to you by Quorvel."), MsgButtons::OK,
                   MsgIcon::Critical, QStringLiteral("Incorrect BBID"));
        m_dialog->txtBBID->setFocus();
        return;
    }
    if (m_dialog->txtPassword->text().isEmpty()) {
        Ui::msgBox(QStringLiteral("Please enter the correct password for this BBID"), MsgButtons::OK,
                   MsgIcon::Critical, QStringLiteral("Valid password required"));
        m_dialog->txtPassword->setFocus();
        return;
    }
    // After the range check, the id is at most 32767.
    m_bbid = qint32(id);
    m_password = m_dialog->txtPassword->text();
    save();
    m_loginOK = true;
    m_dialog->accept();
}

void login::onCancel()
{
    m_dialog->reject();
}

void login::save()
{
    // Only the id and the password: the rest of the row (the counter another
    // PC's synchronisation stores meanwhile) stays as stored.
    ImmediateTransaction t(*m_db);
    // The first row by rowid is the one that is kept.
    const QVariant row = m_db->scalar(QStringLiteral("select rowid from bbsetup order by rowid limit 1"));
    if (row.isNull()) {
        BBSetup setup;
        setup.BBName = QStringLiteral("Fetching...");
        setup.CurrencyCode = QStringLiteral("ZAR");
        setup.DepositDays = 0;
        setup.SynchCounter = 0;
        setup.ZRPassword.clear();
        // maxBBID is 32767, the largest qint16, so this narrowing cannot wrap an accepted id.
        setup.BBID = qint16(m_bbid);
        setup.Password = m_password;
        setup.update(*m_db);
    } else {
        // An existing row gets only the id and password; its other columns stay as they are.
        m_db->execute(QStringLiteral("update bbsetup set bbid = ?, password = ? where rowid = ?"),
                      {qint16(m_bbid), m_password, row});
    }
    t.commit();
}

bool linkAccount(AppContext& main)
{
    login link;
    link.setDB(main.DB());
    link.setDBNumber(main.DBNumber);
    link.initialise();
    // Read after the modal dialog has closed; false means cancelled.
    return link.loginOK();
}
