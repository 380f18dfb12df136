#pragma once

#include "app/UnreadRows.h"
#include "records/Account.h"
#include "records/Payment.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

class AppContext;
class dlgPaymentTranEdit;

// A payment opened from a client's ledger: its reference (carried to its
// ledger row) and the account it is allocated to can be changed; each change
// is audited. The account it is on stays offered even when closed.
class PaymentTranEdit {
public:
    void initialise(AppContext& owner, qint32 clientID, qint32 paymentID);

    bool dataChanged() const { return m_dataChanged; }

    // "A/C ID 42 (Smith wedding) O/S = 150.00"; the balance is left empty when
    // a value in it cannot be read, which is gathered in unread.
    static QString accountCaption(Database& db, const Account& account, UnreadRows& unread);

private:
    bool showPayment(qint32 paymentID);
    // The accounts that meet condition (fixed SQL over params), newest first,
    // with what the choice shows and checks.
    QList<Account> readAccounts(const QString& condition, const QVariantList& params);
    void fillAccountList();
    // False when refused: the window then stays open.
    bool savePayment();

    AppContext* m_owner = nullptr;
    qint32 m_clientID = 0;
    Payment m_payment;                 // as shown: its key, account, type and reference
    QHash<qint32, Account> m_offered;  // every account of the choice, as read then
    bool m_found = false;
    bool m_accountKnown = true;  // the payment's account could be read
    bool m_dataChanged = false;
    dlgPaymentTranEdit* m_window = nullptr;
    // What the accounts' balances could not read, told once while the window is open.
    UnreadRows m_unread;
};
