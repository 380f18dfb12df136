/*
 * Stores extras through RecordStore, using the column description in table(), and moves extras
 * between accounts. Full saves write every column, while updateCharge and the account moves write
 * only the columns they name. The account moves first read the keys of the selected extras to the
 * end, then write each one's account in a single transaction. Reads into an Extra go through a
 * copy, so a failing column leaves the object unchanged.
 */
#include "records/Extra.h"

#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/Transaction.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"
#include "records/RecordList.h"
#include "records/RecordStore.h"

namespace {

const RecordTable& table()
{
    // The key column comes second, then the other columns in the order that update passes its
    // values; the two lists must stay aligned.
    static const RecordTable t{QStringLiteral("extra"), QStringLiteral("bbextraid"),
                               {QStringLiteral("extraid"), QStringLiteral("bbguestid"), QStringLiteral("extradate"),
                                QStringLiteral("qty"), QStringLiteral("price"), QStringLiteral("bbstockid"),
                                QStringLiteral("bbaccountid")}};
    return t;
}

} // namespace

void Extra::remove(Database& db, qint32 key)
{
    RecordStore::remove(db, table(), key);
}

void Extra::update(Database& db)
{
    // Values pair with table()'s columns by position: ExtraID with extraid, BBGuestID with
    // bbguestid, and so on down the list.
    RecordStore::save(db, table(), {ExtraID, BBGuestID, ExtraDate, Qty, Price, BBStockID, BBAccountID}, BBExtraID, m_keyHandBack);
}

void Extra::updateCharge(Database& db)
{
    // Names and values pair by position; extraid, bbguestid and the key are left out, so they keep
    // what the row holds.
    RecordStore::setColumns(db, table(), BBExtraID,
                            {QStringLiteral("extradate"), QStringLiteral("qty"), QStringLiteral("price"),
                             QStringLiteral("bbstockid"), QStringLiteral("bbaccountid")},
                            {ExtraDate, Qty, Price, BBStockID, BBAccountID});
}

QList<qint32> Extra::roomExtraAccounts(Database& db, qint32 guestKey)
{
    QList<qint32> accounts;
    // Only the key and the account are selected, by day and then key, so no other column of the
    // row is read.
    for (Recordset rs = db.query(QStringLiteral("select bbextraid, bbaccountid from extra where bbguestid = ? "
                                                "order by extradate, bbextraid"),
                                 {guestKey});
         !rs.eof(); rs.moveNext()) {
        // ListCells yields nothing for an account it cannot read, and the first such extra ends
        // the whole read with an error naming its table, column and key.
        const std::optional<qint32> account = ListCells(rs).whole(QStringLiteral("bbaccountid"));
        if (!account) {
            // The key is read as 64-bit for the message, so it is reported as stored.
            const qint64 extraKey = rs.getInt(QStringLiteral("bbextraid"));
            throw DbError::unreadable(QStringLiteral("The BBAccountID of extra %1 cannot be read").arg(extraKey),
                                      {QStringLiteral("extra"), QStringLiteral("BBAccountID"),
                                       QStringLiteral("BBExtraID"), extraKey});
        }
        accounts << *account;
    }
    return accounts;
}

bool Extra::fetch(Database& db, qint32 key)
{
    const Recordset rs = RecordStore::fetch(db, table(), key);
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void Extra::fillFields(const Recordset& rs)
{
    // Read into a copy first, so a Null in a later column leaves this object as it was.
    Extra e;
    // Each toInt32 throws on a value outside 32 bits; the date and the two doubles are read as the
    // Recordset gives them.
    e.BBExtraID = toInt32(rs, QStringLiteral("BBExtraID"));
    e.ExtraID = toInt32(rs, QStringLiteral("ExtraID"));
    e.BBGuestID = toInt32(rs, QStringLiteral("BBGuestID"));
    e.ExtraDate = rs.getDate(QStringLiteral("ExtraDate"));
    e.Qty = rs.getDouble(QStringLiteral("Qty"));
    e.Price = rs.getDouble(QStringLiteral("Price"));
    e.BBStockID = toInt32(rs, QStringLiteral("BBStockID"));
    e.BBAccountID = toInt32(rs, QStringLiteral("BBAccountID"));
    *this = e;
}

void Extra::updateExtraWithAccount(Database& db, qint32 bookingKey, qint32 bookingAccount, qint32 guestKey,
                                   qint32 roomAccount)
{
    // With bookingAccount 7 and roomAccount 7, every room's zero-account extras in the booking
    // move to 7. With bookingAccount 7 and roomAccount 9, only those of guestKey move to 9.
    // bookingKey is used only in the first case, and guestKey only in the second.
    if (bookingAccount == roomAccount)
        moveExtrasToAccount(db,
                            QStringLiteral("select extra.bbextraid from booking, guest, extra"
                                           " where booking.bbbookingid = guest.bbbookingid"
                                           " and guest.bbguestid = extra.bbguestid"
                                           " and booking.bbbookingid = ? and extra.bbaccountid = 0"
                                           " order by extra.bbextraid"),
                            {bookingKey}, roomAccount);
    else
        moveExtrasToAccount(db,
                            QStringLiteral("select extra.bbextraid from guest, extra"
                                           " where guest.bbguestid = extra.bbguestid"
                                           " and guest.bbguestid = ? and extra.bbaccountid = 0"
                                           " order by extra.bbextraid"),
                            {guestKey}, roomAccount);
}

void Extra::changeAccount(Database& db, qint32 oldAccount, qint32 newAccount, qint32 bookingKey)
{
    // Only extras whose room row belongs to bookingKey are selected, so another booking's extras
    // on oldAccount stay.
    moveExtrasToAccount(db,
                        QStringLiteral("select extra.bbextraid from extra, guest"
                                       " where extra.bbguestid = guest.bbguestid"
                                       " and extra.bbaccountid = ? and guest.bbbookingid = ?"
                                       " order by extra.bbextraid"),
                        {oldAccount, bookingKey}, newAccount);
}

void Extra::moveExtrasToAccount(Database& db, const QString& sql, const QVariantList& params, qint32 account)
{
    // The selection is read to its end before the first write, so the writes
    // cannot disturb the rows still to be read. Only the account column is
    // written: a date, quantity, price or online key another program damaged
    // is left as it is.
    QList<qint32> keys;
    for (Recordset rs = db.query(sql, params); !rs.eof(); rs.moveNext())
        keys << qint32(rs.getInt(QStringLiteral("bbextraid")));
    Transaction t(db);
    // All the account writes are committed together by the one commit below.
    for (const qint32 key : keys)
        RecordStore::setColumns(db, table(), key, {QStringLiteral("bbaccountid")}, {account});
    t.commit();
}

bool Extra::hasDifferentExtras(Database& db, qint32 guestKey)
{
    // The first half covers a room with no account of its own (0) and compares each extra with the
    // booking's account. The second half covers a room with an account above 0 and compares each
    // extra with that. For example, guest account 0, booking account 4 and an extra on 5 give a
    // hit.
    const QVariant found = db.scalar(QStringLiteral("select extra.bbextraid from extra, guest, booking"
                                                    " where guest.bbguestid = extra.bbguestid"
                                                    " and guest.bbbookingid = booking.bbbookingid"
                                                    " and guest.bbguestid = ? and guest.bbaccountid = 0"
                                                    " and extra.bbaccountid <> booking.bbaccountid"
                                                    " union"
                                                    " select extra.bbextraid from extra, guest"
                                                    " where guest.bbguestid = extra.bbguestid"
                                                    " and guest.bbguestid = ? and guest.bbaccountid <> extra.bbaccountid"
                                                    " and guest.bbaccountid > 0"),
                                     {guestKey, guestKey});
    // A key from either half of the union makes the result valid.
    return found.isValid();
}
