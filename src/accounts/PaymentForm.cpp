#include "accounts/PaymentForm.h"

#include "accounts/AccountAsRead.h"
#include "accounts/AmountBox.h"
#include "accounts/PaymentLedger.h"
#include "accounts/Payments.h"
#include "accounts/dlgPayment.h"
#include "app/AppContext.h"
#include "app/AuditNotes.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/SecurityAudit.h"
#include "app/UnreadRows.h"
#include "app/WidgetHelpers.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/Account.h"
#include "records/ClientTran.h"
#include "records/Payment.h"
#include "records/RecordStore.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace
{

constexpr int typeCount = 5;
constexpr int creditCard = 2;

} // namespace

PaymentForm::PaymentForm() : m_language([](int id, const QString& name) { changeLanguage(id, name); }) {}

void PaymentForm::initialise(AppContext& owner, const Account& account, qint32 BBPaymentID)
{
    m_owner = &owner;
    m_accountID = account.BBAccountID;
    m_accountAsShown = accountStatusAsShown(account);
    m_accountChanged = false;
    m_paymentID = BBPaymentID;
    dlgPayment window;
    m_window = &window;
    struct Release {
        dlgPayment*& w;
        ~Release() { w = nullptr; }
    } release{m_window};
    for (int code = 0; code < typeCount; ++code)
        window.cboType->addItem(paymentTypeName(QString::number(code)));
    connectGuarded(window.cmdSave, &QPushButton::clicked, &window, [this] { save(); });
    QObject::connect(window.cmdCancel, &QPushButton::clicked, &window, &QDialog::reject);

    m_isNew = BBPaymentID == 0;
    if (!m_isNew) {
        showPayment();
        window.dpPaymentDate->setEnabled(false);
        window.cboType->setEnabled(false);
        window.txtAmount->setEnabled(false);
    } else {
        window.dpPaymentDate->setDate(Clock::today());
        window.cboType->setCurrentIndex(creditCard);
    }
    Ui::runModal(window);
}

void PaymentForm::showPayment()
{
    // The reference is all a save writes back, to the payment and its ledger
    // row: kept as stored, so one another program damaged (shown empty) is
    // mended by the reference typed, and one changed on another PC from now
    // on refuses the save.
    m_asShown = RowAsRead::read(m_owner->DB(), QStringLiteral("payment"), QStringLiteral("bbpaymentid"), m_paymentID,
                                {QStringLiteral("reference")});
    const std::optional<Payment::Listed> p = Payment::listed(m_owner->DB(), m_paymentID);
    m_found = p.has_value();
    if (!m_found) {
        Ui::msgBox(getString(1871, QStringLiteral("Internal error. No payment found for ID ")) +
                       QString::number(m_paymentID) +
                       getString(1872, QStringLiteral(". Please call the Quorvel support line.")),
                   MsgButtons::OK, MsgIcon::Critical,
                   getString(1873, QStringLiteral("No Payment ")) + QString::number(m_paymentID));
        return;
    }
    showDate(m_window->dpPaymentDate, p->PaymentDate);
    // A code outside "0" to "4" selects nothing; it is kept as stored.
    bool ok = false;
    const int code = p->PaymentType.toInt(&ok);
    m_window->cboType->setCurrentIndex(ok && code >= 0 && code < typeCount ? code : -1);
    m_window->txtReference->setText(p->Reference);
    m_amountRead = p->Amount.has_value();
    if (p->Amount)
        showTypedAmount(m_window->txtAmount, *p->Amount);
    // Shown without what cannot be read, named unless the window it was
    // opened from has named it; the reference, all a save writes, can still
    // be changed.
    if (!p->readInFull && !UnreadRows::toldInOpenWindow(listedPaymentName(*p)))
        tellShownWithout(nullptr,
                         getString(66075, QStringLiteral("Some values of this payment cannot be read (they were "
                                                         "damaged, or written by another program), so it is shown "
                                                         "without them; its reference, all that is saved here, can "
                                                         "still be changed:")),
                         unreadPaymentValues(*p), getString(65952, QStringLiteral("Payment not read in full")));
}

QStringList unreadPaymentValues(const Payment::Listed& p)
{
    QStringList values;
    if (!p.PaymentDate)
        values << getString(1827, QStringLiteral("Date"));
    if (!p.Amount)
        values << getString(1830, QStringLiteral("Amount"));
    if (!p.BBAccountID)
        values << getString(1585, QStringLiteral("Account"));
    if (values.isEmpty())
        values << getString(1796, QStringLiteral("Type")) << getString(1879, QStringLiteral("Reference"));
    return values;
}

void tellPaymentNotReadInFull(const Payment::Listed& p, QWidget* save)
{
    // The window it was opened from (the payments list, the account or the
    // booking) has named the payment: Save is off without telling again.
    if (UnreadRows::toldInOpenWindow(listedPaymentName(p))) {
        save->setEnabled(false);
        return;
    }
    tellShownWithout(save,
                     getString(65951, QStringLiteral("Some values of this payment cannot be read (they were damaged, "
                                                     "or written by another program), so it is shown without them and "
                                                     "cannot be saved here:")),
                     unreadPaymentValues(p), getString(65952, QStringLiteral("Payment not read in full")));
}

void PaymentForm::save()
{
    // A payment that was not found has nothing to save.
    if (!m_isNew && !m_found) {
        m_window->reject();
        return;
    }
    AmountBox::settle(m_window->txtAmount);
    // The figure the box shows: a stored 0.004 shows 0.00 and is no amount.
    // An existing payment's amount is not written, so one that cannot be
    // read, shown empty, keeps nothing from being saved.
    if ((m_isNew || m_amountRead) && roundAmount(typedAmountOf(m_window->txtAmount).value_or(0)) == 0) {
        Ui::msgBox(getString(1869, QStringLiteral("Please type in an amount.")), MsgButtons::OK, MsgIcon::Critical,
                   getString(1870, QStringLiteral("No amount entered.")));
        if (m_window->txtAmount->isEnabled())
            retypeIn(m_window->txtAmount);
        return;
    }
    // Refused, the window stays open with what was typed.
    if (storeOrRefuse(*m_owner, [this] { savePayment(); }))
        m_window->accept();
    else if (m_isNew)
        m_accountChanged = true;
}

void PaymentForm::savePayment()
{
    Database& db = m_owner->DB();
    SecurityAudit audit;
    audit.User(m_owner->getUser());
    const QString reference = m_window->txtReference->text();

    if (m_isNew) {
        Payment p;
        p.CreateDate = Clock::now();
        p.CreateUser = m_owner->getUser().UserName;
        p.PaymentDate = DbDate::at(m_window->dpPaymentDate->date());
        p.PaymentType = QString::number(m_window->cboType->currentIndex());
        p.BBAccountID = m_accountID;
        p.Amount = typedAmountOf(m_window->txtAmount).value_or(0);
        p.Reference = reference;
        // The account still there with the status shown: another PC may
        // close it (Close Empty Accounts, by hand) or invoice it meanwhile.
        // The ledger row goes to whoever the account is invoiced to at the
        // moment it is written: another PC may hand the account (and its
        // payments' ledger rows) to another client meanwhile.
        ImmediateTransaction t(db);
        m_accountAsShown.require(db);
        Account account;
        requireRow(account.fetch(db, m_accountID), QStringLiteral("account"), m_accountID);
        PaymentLedger::addPayment(db, p, account.invoiceTo());
        audit.addAudit(db, AuditNotes::paymentAdded(m_accountID));
        t.commit();
        m_paymentID = p.BBPaymentID;
        return;
    }

    QString oldReference;
    qint32 account = m_accountID;
    bool found = false;
    {
        // The payment as it is now: one deleted on another PC is not saved
        // again, nor a reference changed there overwritten. Only the
        // reference is read and written, so its account, amount and online
        // key may have changed elsewhere, and one of them another program
        // damaged is left as it is.
        ImmediateTransaction t(db);
        m_asShown.require(db);
        const std::optional<Payment::Listed> stored = Payment::listed(db, m_paymentID);
        requireRow(stored.has_value(), QStringLiteral("payment"), m_paymentID);
        oldReference = stored->Reference;
        account = stored->BBAccountID.value_or(m_accountID);
        Payment::setReference(db, m_paymentID, reference);
        // Its ledger row takes the reference alone, as the payment does.
        found = ClientTran::setReferenceByTranNo(db, QStringLiteral("PMT"), m_paymentID, reference);
        // The account it is on now: another PC may have moved it meanwhile.
        if (reference != oldReference)
            audit.addAudit(db, AuditNotes::paymentRefChanged(account, oldReference, reference));
        t.commit();
    }
    // The missing ledger row is reported after the commit, so no lock waits on the answer.
    if (!found) {
        Payment p;
        p.BBPaymentID = m_paymentID;
        PaymentLedger::getClientTran(db, p);
    }
}
