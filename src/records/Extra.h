#pragma once

#include "records/KeyHandBack.h"

#include "platform/DbDate.h"

#include <QDateTime>
#include <QList>

class Database;
class Recordset;

// One extra item charged to a booked room (table extra): a stock item in some
// quantity at a unit price on a day, on an account or on none yet (0).
class Extra {
public:
    qint32 BBExtraID = 0;
    qint32 ExtraID = 0;
    qint32 BBGuestID = 0;
    QDateTime ExtraDate = DbDate::zero();
    double Qty = 0;
    double Price = 0;
    qint32 BBStockID = 0;
    qint32 BBAccountID = 0;

    // Deletes the extra with that key and journals "D", whether or not a row was there.
    static void remove(Database& db, qint32 key);
    // Saves by the record save rule and journals "U"; BBExtraID then holds the key.
    void update(Database& db);
    // For an extra that is there (BBExtraID): writes only what the extra
    // editor gives it (day, item, quantity, price and account) and journals
    // it as a save does, so its online key, damaged by another program, is
    // neither read nor written over. RecordGone when it is not there.
    void updateCharge(Database& db);
    // The accounts of the room's extras, by day then key, read alone: throws
    // a DbError of the Unreadable cause when one cannot be read.
    static QList<qint32> roomExtraAccounts(Database& db, qint32 guestKey);
    // False, fields unchanged, when there is no such extra.
    bool fetch(Database& db, qint32 key);
    void fillFields(const Recordset& rs);

    // Gives the extras that are on no account the room account: every room's
    // extras of the booking when the booking and the room share the account,
    // else only those of the one guest row. Only each one's account column is
    // written, journaled as a save journals it.
    static void updateExtraWithAccount(Database& db, qint32 bookingKey, qint32 bookingAccount, qint32 guestKey,
                                       qint32 roomAccount);
    // Moves the booking's extras on oldAccount to newAccount, writing each one's account alone.
    static void changeAccount(Database& db, qint32 oldAccount, qint32 newAccount, qint32 bookingKey);
    // True when the guest row has an extra on another account than the one the
    // room is billed to (its own account, else the booking's).
    static bool hasDifferentExtras(Database& db, qint32 guestKey);

    friend bool operator==(const Extra&, const Extra&) = default;

private:
    static void moveExtrasToAccount(Database& db, const QString& sql, const QVariantList& params, qint32 account);

    KeyHandBack m_keyHandBack;
};
