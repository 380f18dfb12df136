#pragma once

#include "app/LanguageSubscription.h"
#include "app/RowAsRead.h"
#include "records/Payment.h"

#include <QString>

class AppContext;
class dlgPayment;

// Records a payment on an account (key 0), with its ledger row for the
// account's invoice-to client, or changes the reference of a recorded payment
// and of its ledger row. A new payment, or a changed reference, leaves an
// audit line. Each save is one transaction.
class PaymentForm
{
public:
    PaymentForm();
    void initialise(AppContext& owner, qint32 BBAccountID, qint32 BBPaymentID);

    // The saved payment's key; 0 until a save.
    qint32 paymentID() const { return m_paymentID; }

private:
    // The Save button, during initialise.
    void save();
    void showPayment();
    void tellNotReadInFull(const Payment::Listed& p);
    void savePayment();

    AppContext* m_owner = nullptr;
    qint32 m_accountID = 0;
    qint32 m_paymentID = 0;
    bool m_isNew = false;
    bool m_found = false;
    RowAsRead m_asShown;  // the recorded payment as shown
    dlgPayment* m_window = nullptr;
    LanguageSubscription m_language;
};
