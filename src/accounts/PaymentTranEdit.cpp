#include "accounts/PaymentTranEdit.h"

#include "accounts/AccountAsRead.h"
#include "accounts/PaymentForm.h"
#include "accounts/Payments.h"
#include "accounts/dlgClientTran.h"
#include "app/AppContext.h"
#include "app/AuditNotes.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/SecurityAudit.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/ClientTran.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"
#include "records/RecordStore.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

void PaymentTranEdit::initialise(AppContext& owner, qint32 clientID, qint32 paymentID)
{
    m_owner = &owner;
    m_clientID = clientID;
    m_dataChanged = false;
    dlgPaymentTranEdit window;
    m_window = &window;
    connectGuarded(window.cmdSave, &QPushButton::clicked, &window, [this] {
        // Refused, the window stays open with what was chosen and typed.
        if (savePayment())
            m_window->accept();
    });
    QObject::connect(window.cmdCancel, &QPushButton::clicked, &window, &QDialog::reject);
    m_found = showPayment(paymentID);
    fillAccountList();
    Ui::runModal(window);
    m_window = nullptr;
}

bool PaymentTranEdit::showPayment(qint32 paymentID)
{
    m_payment = Payment();
    const std::optional<Payment::Listed> p = Payment::listed(m_owner->DB(), paymentID);
    if (!p) {
        Ui::msgBox(QStringLiteral("Internal error. No payment found for ID ") + QString::number(paymentID)
                       + QStringLiteral(". Please call the Quorvel support line to see why this might happen."),
                   MsgButtons::OK, MsgIcon::Critical, QStringLiteral("No Payment ") + QString::number(paymentID));
        return false;
    }
    // What the window shows, and what a save compares, as read; a value that
    // could not be read is shown empty, and the payment is not saved from here.
    m_payment.BBPaymentID = p->BBPaymentID;
    m_payment.BBAccountID = p->BBAccountID.value_or(0);
    m_accountKnown = p->BBAccountID.has_value();
    m_payment.PaymentType = p->PaymentType;
    m_payment.Reference = p->Reference;
    m_window->txtTranDate->setText(
        cellOf(p->PaymentDate, [](const QDate& d) { return programLocale().toString(d, QLocale::LongFormat); }));
    m_window->txtType->setText(paymentTypeName(p->PaymentType));
    m_window->txtAmount->setText(cellOf(p->Amount, [](double a) { return formatAmount(-a); }));
    m_window->txtReference->setText(p->Reference);
    if (!p->readInFull) {
        tellPaymentNotReadInFull(*p, m_window->cmdSave);
        // Its account's balance, left empty by it, does not name it again.
        m_unread.toldElsewhere(listedPaymentName(*p));
    }
    return true;
}

QList<Account> PaymentTranEdit::readAccounts(const QString& condition, const QVariantList& params)
{
    // Only what the choice shows and its save checks is read, through
    // ListCells: a column it has no use for (the VAT code) that another
    // program damaged never shuts the window.
    QList<Account> accounts;
    for (Recordset rs = m_owner->DB().query(QStringLiteral("select bbaccountid, invoiceto, status, reference from "
                                                           "account where %1 order by bbaccountid desc")
                                                .arg(condition),
                                            params);
         !rs.eof(); rs.moveNext()) {
        ListCells cells(rs);
        Account account;
        account.BBAccountID = toInt32(rs, QStringLiteral("bbaccountid"));
        account.InvoiceTo = cells.whole(QStringLiteral("invoiceto"));
        account.Status = cells.text(QStringLiteral("status"));
        account.Reference = cells.text(QStringLiteral("reference"));
        m_unread.note(cells.readInFull(),
                      [&] { return QStringLiteral("A/C ID ") + QString::number(account.BBAccountID); });
        accounts.append(account);
    }
    return accounts;
}

QString PaymentTranEdit::accountCaption(Database& db, const Account& account, UnreadRows& unread)
{
    QString caption = QStringLiteral("A/C ID ") + QString::number(account.BBAccountID);
    if (!account.Reference.isEmpty())
        caption += QStringLiteral(" (") + account.Reference + QLatin1Char(')');
    return caption + QStringLiteral(" O/S = ")
        + cellOf(listedBalanceOnAccount(db, account.BBAccountID, unread), [](double b) { return formatAmount(b); });
}

void PaymentTranEdit::fillAccountList()
{
    Database& db = m_owner->DB();
    QComboBox* combo = m_window->cboAccount;
    combo->clear();
    combo->addItem(QStringLiteral("Payment not allocated to a single account"), 0);
    m_offered.clear();
    for (const Account& account :
         readAccounts(QStringLiteral("invoiceto = ? and status = 'O'"), {m_clientID})) {
        combo->addItem(accountCaption(db, account, m_unread), account.BBAccountID);
        m_offered.insert(account.BBAccountID, account);
    }
    int index = combo->findData(m_payment.BBAccountID);
    if (index < 0 && m_payment.BBAccountID > 0) {
        // The account the payment is on stays offered, so that saving a new
        // reference does not take the payment off it.
        const QList<Account> read = readAccounts(QStringLiteral("bbaccountid = ?"), {m_payment.BBAccountID});
        if (!read.isEmpty()) {
            const Account& current = read.first();
            QString caption = accountCaption(db, current, m_unread);
            if (current.Status != QLatin1String("O"))
                caption += QStringLiteral(" - closed");
            if (current.InvoiceTo && *current.InvoiceTo != m_clientID)
                caption += QStringLiteral(" - another client");
            combo->addItem(caption, current.BBAccountID);
            m_offered.insert(current.BBAccountID, current);
            index = combo->count() - 1;
        }
    }
    // An account that cannot be read is not shown as none.
    combo->setCurrentIndex(!m_accountKnown ? -1 : index < 0 ? 0 : index);
    m_unread.tell();
}

bool PaymentTranEdit::savePayment()
{
    // Nothing to change when the payment was never found.
    if (!m_found)
        return true;
    Database& db = m_owner->DB();
    const QString reference = m_window->txtReference->text().trimmed();
    const qint32 account = m_window->cboAccount->currentData().toInt();
    const bool referenceChanged = reference != m_payment.Reference;
    const bool accountChanged = account != m_payment.BBAccountID;
    if (!referenceChanged && !accountChanged)
        return true;
    bool ledgerFound = true;
    // Under the write lock, what the save changes is still as this window
    // read it, and only that is written: a reference changed on another PC
    // is not overwritten, nor a payment moved there put back, nor one moved
    // onto (or off) an account invoiced or handed to another client there
    // meanwhile. What the person left alone may have changed elsewhere.
    m_dataChanged = storeOrRefuse(*m_owner, [&] {
        ImmediateTransaction tx(db);
        RowAsRead shown(QStringLiteral("payment"), QStringLiteral("bbpaymentid"), m_payment.BBPaymentID);
        if (referenceChanged)
            shown.shown(QStringLiteral("reference"), m_payment.Reference);
        if (accountChanged)
            shown.shown(QStringLiteral("bbaccountid"), m_payment.BBAccountID);
        shown.require(db);
        Payment payment;
        requireRow(payment.fetch(db, m_payment.BBPaymentID), QStringLiteral("payment"), m_payment.BBPaymentID);
        if (accountChanged) {
            for (const qint32 key : {m_payment.BBAccountID, account})
                if (m_offered.contains(key))
                    accountAsShown(m_offered.value(key)).require(db, chargeRefusedText());
            payment.BBAccountID = account;
        }
        if (referenceChanged)
            payment.Reference = reference;
        payment.update(db);
        SecurityAudit audit;
        audit.User(m_owner->getUser());
        if (referenceChanged) {
            ClientTran ledger;
            ledgerFound = ledger.fetchByTranNo(db, QStringLiteral("PMT"), payment.BBPaymentID);
            if (ledgerFound) {
                ledger.Reference = payment.Reference;
                ledger.update(db);
            }
            audit.addAudit(db, AuditNotes::paymentTranRefChanged(payment.BBPaymentID, m_payment.Reference,
                                                                 payment.Reference));
        }
        if (accountChanged)
            audit.addAudit(db, AuditNotes::paymentTranAccountChanged(payment.BBPaymentID, m_payment.BBAccountID,
                                                                     payment.BBAccountID));
        tx.commit();
    });
    // Told once the lock is released.
    if (m_dataChanged && !ledgerFound)
        Ui::msgBox(QStringLiteral("Invalid BBPaymentID offered in getClientTran: ")
                       + QString::number(m_payment.BBPaymentID),
                   MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Error reading database"));
    return m_dataChanged;
}
