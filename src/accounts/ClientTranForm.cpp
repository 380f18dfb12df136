/*
 * Runs the modal window in which one client's credit note, payment or journal is typed and saved.
 * initialise fills the lists, connects the window's signals to the member functions and runs the
 * window; m_window points at that stack-held window only while it runs, so every handler works on
 * a live window. Entering an empty VAT box proposes VAT from the amount, and leaving a box that
 * signals focusOut rewrites its figure. save checks the amount and the VAT, then saveTransaction
 * writes any payment record, the ledger row and the rematch under one immediate transaction.
 */
#include "accounts/ClientTranForm.h"

#include "accounts/DocumentNumbering.h"
#include "accounts/dlgClientTran.h"
#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/RowAsRead.h"
#include "app/WidgetHelpers.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/ClientTran.h"
#include "records/Payment.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <optional>

void ClientTranForm::initialise(AppContext& owner, qint32 clientID)
{
    m_owner = &owner;
    m_clientID = clientID;
    m_newData = false;
    // The client row as it stands now, with its active flag, is kept so that saveTransaction can
    // refuse when the client was removed or retired while the window was open.
    m_clientAsRead = RowAsRead::read(owner.DB(), QStringLiteral("client"), QStringLiteral("bbclientid"), clientID,
                                     {QStringLiteral("active")});
    dlgClientTran window;
    m_window = &window;
    window.cboTranType->addItems({QStringLiteral("CRN"), QStringLiteral("PMT"), QStringLiteral("JNL")});
    window.cboTranType->setCurrentIndex(0);
    // The codes 0 to 4 go in in order, so the combo index is the payment type code that
    // saveTransaction stores.
    for (int code = 0; code <= 4; ++code)
        window.cboPaymentType->addItem(paymentTypeName(QString::number(code)));
    window.cboPaymentType->setCurrentIndex(0);
    window.dpTranDate->setDate(Clock::today());
    connectGuarded(window.cboTranType, &QComboBox::currentIndexChanged, &window, [this] { showFieldsForType(); });
    connectGuarded(&window, &dlgClientTran::focusIn, &window, [this](QLineEdit* box) { boxFocusIn(box); });
    connectGuarded(&window, &dlgClientTran::focusOut, &window, [this](QLineEdit* box) { boxFocusOut(box); });
    connectGuarded(window.cmdSave, &QPushButton::clicked, &window, [this] { save(); });
    QObject::connect(window.cmdCancel, &QPushButton::clicked, &window, &QDialog::reject);
    // Once, before the window shows: a later activation must not turn a
    // credit note being typed into a payment.
    window.cboTranType->setCurrentIndex(1);
    showFieldsForType();
    Ui::runModal(window);
    // The window was a local of this function and is gone now, so the pointer must not outlive it.
    m_window = nullptr;
}

void ClientTranForm::showFieldsForType()
{
    // A payment shows its payment type and hides VAT; a credit note or a journal shows the VAT box
    // instead.
    const bool payment = m_window->cboTranType->currentText() == QLatin1String("PMT");
    m_window->lblPaymentType->setVisible(payment);
    m_window->cboPaymentType->setVisible(payment);
    m_window->lblVAT->setVisible(!payment);
    m_window->txtVAT->setVisible(!payment);
}

void ClientTranForm::boxFocusIn(QLineEdit* box)
{
    // A VAT is proposed only into an empty VAT box with an amount present, so a VAT already typed
    // is never overwritten.
    if (box != m_window->txtVAT || m_window->txtAmount->text().isEmpty() || !box->text().isEmpty())
        return;
    const std::optional<double> amount = readTypedNumber(m_window->txtAmount->text());
    if (!amount)
        return;
    const VatCode& code = m_owner->getVatCode(m_owner->getDefaultVATCode());
    box->setText(typedNumberText(code.calculateVAT(*amount)));
}

void ClientTranForm::boxFocusOut(QLineEdit* box)
{
    // A text that is no number stays as typed, for Save to refuse. The figure
    // is written in the notation Save reads it in, whatever the system's.
    if (box->text().isEmpty())
        return;
    if (const std::optional<double> value = readTypedNumber(box->text()))
        box->setText(formatTypedAmount(*value));
}

void ClientTranForm::save()
{
    dlgClientTran& w = *m_window;
    if (w.txtAmount->text().trimmed().isEmpty()) {
        Ui::msgBox(getString(65580, QStringLiteral("Please enter a valid amount.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(65581, QStringLiteral("Invalid amount")));
        return;
    }
    // Settled as leaving the box settles it, so a Save taken with the focus
    // still in it stores the amount the box then shows, never a third decimal.
    const std::optional<double> amount = typedAmountOrRefuse(w.txtAmount);
    if (!amount)
        return;
    if (!w.txtVAT->text().isEmpty()) {
        const std::optional<double> vat = readTypedNumber(w.txtVAT->text());
        if (!vat) {
            Ui::msgBox(getString(65582, QStringLiteral("Please enter a valid VAT amount.")), MsgButtons::OK,
                       MsgIcon::Critical, getString(65583, QStringLiteral("Invalid VAT")));
            return;
        }
        // A negative product means opposite signs: an amount of 100 with a VAT of -20 is refused,
        // while a VAT of 0 always passes.
        if (*vat * *amount < 0) {
            Ui::msgBox(getString(65584, QStringLiteral("The amount and Vat should be the same sign (debit/credit).")),
                       MsgButtons::OK, MsgIcon::Critical, getString(65585, QStringLiteral("Error on amount/vat")));
            return;
        }
    }
    // Refused, the window stays open with what was typed.
    if (storeOrRefuse(*m_owner, [&] { saveTransaction(*amount); }))
        w.accept();
}

void ClientTranForm::saveTransaction(double amount)
{
    dlgClientTran& w = *m_window;
    Database& db = m_owner->DB();
    const QString type = w.cboTranType->currentText();
    // Payment record, ledger row and rematch are committed together at tx.commit.
    ImmediateTransaction tx(db);
    // The client whose ledger the window was opened on is still there, and
    // not retired meanwhile (its ledger then went to its replacement).
    m_clientAsRead.require(db);
    ClientTran tran;
    if (type == QLatin1String("PMT")) {
        Payment payment;
        payment.CreateDate = Clock::now();
        payment.CreateUser = m_owner->getUser().UserName;
        payment.PaymentDate = DbDate::at(w.dpTranDate->date());
        payment.PaymentType = QString::number(w.cboPaymentType->currentIndex());
        payment.Reference = w.txtReference->text();
        payment.Amount = amount;
        payment.update(db);
        // A payment's ledger row takes the payment record's key, read after update stored it,
        // instead of a number from the type's counter.
        tran.TranNo = payment.BBPaymentID;
    } else {
        // A credit note or a journal takes the next number of its own type's counter.
        tran.TranNo = nextTransactionNumber(db, type);
    }
    tran.BBClientID = m_clientID;
    tran.TranDate = DbDate::at(w.dpTranDate->date());
    tran.TranType = type;
    tran.Reference = w.txtReference->text();
    // Payments and credit notes are stored with the typed sign reversed, so a payment of 50
    // becomes -50; a journal keeps the sign it was typed with.
    tran.Amount = type == QLatin1String("JNL") ? amount : -amount;
    // Only a credit note stores VAT, and the stored figure is calculated again from the signed
    // amount with the default code, not read from the box: a credit note of 100 stores the VAT of
    // -100.
    if (type == QLatin1String("CRN") && m_owner->isVat() && !w.txtVAT->text().isEmpty())
        tran.VAT = m_owner->getVatCode(m_owner->getDefaultVATCode()).calculateVAT(tran.Amount);
    tran.update(db);
    // Matching runs after the insert, so the new row is paired with the client's open rows in the
    // same transaction.
    ClientTran::matchTransactions(db, m_clientID);
    tx.commit();
    // Set only after the commit, so NewData reports only a row that was stored.
    m_newData = true;
}
