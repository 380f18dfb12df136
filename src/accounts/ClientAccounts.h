#pragma once

#include "app/RowAsRead.h"
#include "records/Account.h"

#include <QList>
#include <QString>

class AppContext;
class Database;

// Moves one item of an account, a booking ("B") or an extra (any other kind),
// to another open account of the same client, to a new account, or to an
// account of another client; the accounts are validated after the move.
class ClientAccounts {
public:
    void initialise(AppContext& owner, const QString& itemKind, qint32 itemID, const Account& account,
                    bool allowNewAccount);

    bool newAccountChosen() const { return m_newAccountID >= 1; }
    qint32 newAccountID() const { return m_newAccountID; }
    // The item was no longer on the account (removed or moved on another PC),
    // or the account it was on or was to go to had been invoiced or changed
    // there: nothing moved, and the account shown is out of date.
    bool refused() const { return m_refused; }

    // The client's open accounts other than exceptAccount, by key.
    static QList<qint32> fetchOtherOpenAccounts(Database& db, qint32 clientID, qint32 exceptAccount);
    static QString bookingDescription(Database& db, qint32 bookingID);
    static QString extraDescription(Database& db, qint32 extraID);
    static QString accountDescription(Database& db, qint32 accountID);

private:
    QString itemDescription() const;
    void showItem();
    bool chooseAccount(const QList<qint32>& keys, bool withCreate);
    bool confirmNewAccount();
    bool moveToClient(qint32 clientID);
    void moveItemToAccount(qint32 target);
    void changeInvoiceTo();

    AppContext* m_owner = nullptr;
    Database* m_db = nullptr;
    QString m_itemKind;
    qint32 m_itemID = 0;
    Account m_account;
    qint32 m_invoiceTo = 0;
    QList<qint32> m_otherAccounts;
    qint32 m_targetClient = 0;
    RowAsRead m_targetClientAsShown;  // another client chosen: active, as the search listed it
    qint32 m_newAccountID = 0;
    bool m_refused = false;
    class dlgClientAccounts* m_window = nullptr;
};
