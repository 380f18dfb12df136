#pragma once

#include "app/RowAsRead.h"
#include "app/UnreadRows.h"
#include "records/Account.h"
#include "records/ExtrasFromAccount.h"

#include <QHash>
#include <QString>

class AppContext;
class Database;
class dlgExtras;

// The extras charged to one booked room, on whatever account each sits, with
// their total; adds and changes them through the extra editor and deletes
// them (right 4, a confirmation, a reason and an audit entry).
class Extras {
public:
    void initialise(AppContext& owner, qint32 guestID);

    // "Guest Extras. Default A/C ID: 57 - Smith wedding" (no dash part
    // without a reference).
    static QString buildCaption(const Account& account);
    // The booked room's own account when it has one, else the booking's; an
    // empty record when neither is found.
    static Account getDefaultAccount(Database& db, qint32 guestID);

private:
    void loadHeader();
    void setupGrid();
    void fillGrid();
    void showTotal(const QList<ExtrasFromAccount::Listed>& extras);
    void addExtra();
    void changeExtra();
    void deleteExtra();
    bool isAccountClosed(qint32 accountID);

    AppContext* m_owner = nullptr;
    Database* m_db = nullptr;
    qint32 m_guestID = 0;
    dlgExtras* m_window = nullptr;
    Account m_default;
    // Each listed extra as the list shows it (and a delete's audit line tells), by key.
    QHash<qint32, RowAsRead> m_listed;
    // The rows of the list not read in full, each told once while the window is open.
    UnreadRows m_unread;
};

// The cells of an extra's row in the list: its key, day, item, quantity,
// unit price, line total and account, a value that could not be read empty.
QStringList listedExtraCells(const ExtrasFromAccount::Listed& extra);
// What every window names an extra not read in full by (its ID, date and
// item), so that a window opened from one that has named it does not name it
// again.
QString listedExtraName(const ExtrasFromAccount::Listed& extra);
