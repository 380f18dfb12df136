#pragma once

#include "app/LanguageSubscription.h"
#include "app/RowAsRead.h"
#include "records/Payment.h"

#include <QString>

class Account;
class AppContext;
class QWidget;
class dlgPayment;

// Records a payment on an account (key 0), with its ledger row for the
// account's invoice-to client, or changes the reference of a recorded payment
// and of its ledger row. A new payment, or a changed reference, leaves an
// audit line. Each save is one transaction.
class PaymentForm
{
public:
    PaymentForm();
    // account: the account as the window that opens the editor shows it. A
    // new payment is stored only while the account is still there with the
    // status shown: one closed or invoiced on another PC meanwhile takes no
    // payment unseen.
    void initialise(AppContext& owner, const Account& account, qint32 BBPaymentID);

    // The saved payment's key; 0 until a save.
    qint32 paymentID() const { return m_paymentID; }
    // A new payment was refused because the account was no longer as shown:
    // the caller's copy of it is out of date.
    bool accountChanged() const { return m_accountChanged; }

private:
    // The Save button, during initialise.
    void save();
    void showPayment();
    void savePayment();

    AppContext* m_owner = nullptr;
    qint32 m_accountID = 0;
    qint32 m_paymentID = 0;
    bool m_isNew = false;
    bool m_found = false;
    // The existing payment's amount could be read (and so is shown).
    bool m_amountRead = true;
    bool m_accountChanged = false;
    RowAsRead m_asShown;         // the recorded payment as shown
    RowAsRead m_accountAsShown;  // its account's status, as the caller shows it
    dlgPayment* m_window = nullptr;
    LanguageSubscription m_language;
};

// A recorded payment shown as Payment::listed reads it, some of whose values
// could not be read (damaged, or written by another program): a save writes
// the payment back whole, so save is switched off, and one box names the
// values the window shows without, unless a window still open (the list it
// was opened from) has named the payment. The ledger's payment editor opens
// so; the account's, which writes only an existing payment's reference,
// names them so too and keeps Save.
void tellPaymentNotReadInFull(const Payment::Listed& p, QWidget* save);
// The values of the payment that could not be read, by the names its editors give them.
QStringList unreadPaymentValues(const Payment::Listed& p);
