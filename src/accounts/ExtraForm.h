#pragma once

#include "app/RowAsRead.h"
#include "app/SecurityAudit.h"
#include "app/UnreadRows.h"
#include "records/Account.h"
#include "records/ExtrasFromAccount.h"
#include "records/Stock.h"

#include <QHash>
#include <QString>

class AppContext;
class Database;
class QLineEdit;
class dlgExtra;

// Adds an extra to a booked room or changes one: item, date, quantity, unit
// price and the account it goes to (the booking's, the room's own, or the
// other account it was moved to, which it keeps). A changed item, quantity or
// price is audited; a save that moves the extra validates the accounts.
class ExtraForm {
public:
    void initialise(AppContext& owner, qint32 guestID, qint32 extraID);

    // "Jane Doe (12) account: ID 75".
    static QString describeAccount(Database& db, qint32 accountID);

private:
    bool fillStock();
    // The accounts of the room and its booking; false when the editor cannot
    // open (the room was removed on another PC, said already).
    bool loadAccounts();
    // The room's own account linked under the write lock when the extra
    // needs one (see loadAccounts).
    bool linkAtOpening();
    void readAccounts();
    bool needsGuestAccount() const;
    // A new account for the room's guest, linked to the room; refused, as a
    // value that cannot be read, when the room's guest cannot be read.
    qint32 linkGuestAccount();
    bool showExtra();
    // Save switched off, and one box naming the values the window shows without.
    void tellNotReadInFull(const ExtrasFromAccount::Listed& extra);
    void checkAccounts();
    void boxFocusIn(QLineEdit* box, Qt::FocusReason reason);
    void boxFocusOut(QLineEdit* box);
    void save();
    void saveExtra();
    qint32 selectedStockID() const;
    QString selectedStockName() const;

    AppContext* m_owner = nullptr;
    Database* m_db = nullptr;
    qint32 m_guestID = 0;
    qint32 m_extraID = 0;
    qint32 m_startingAccount = 0;
    Account m_main;
    Account m_guest;
    Account m_starting;  // an existing extra's account as read at opening
    RowAsRead m_extraAsRead;    // an existing extra as the window read it
    RowAsRead m_legAsRead;      // the room's booking and own account
    RowAsRead m_bookingAsRead;  // the booking's account
    bool m_guestIsMain = true;
    dlgExtra* m_window = nullptr;
    SecurityAudit m_audit;
    QHash<qint32, Stock::Listed> m_stock;
    // The items whose price could not be read, told once before the window opens.
    UnreadRows m_unread;
    QString m_oldStockID;
    // As read: nothing where another program damaged it.
    std::optional<double> m_oldQty;
    std::optional<double> m_oldPrice;
};
