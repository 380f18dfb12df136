/*
 * Reads extras for the account and room windows in two forms: full Extra records through
 * loadExtras, and Listed rows through listExtras, which reads each cell through ListCells. Every
 * query orders by day and then by local key.
 */
#include "records/ExtrasFromAccount.h"

#include "fields/RowsSum.h"
#include "platform/Database.h"
#include "records/ListCells.h"

RecordList<Extra> ExtrasFromAccount::getExtras(Database& db, qint32 accountKey)
{
    return loadExtras(db, QStringLiteral("select * from extra where bbaccountid = ? order by extradate, bbextraid"),
                      {accountKey});
}

RecordList<Extra> ExtrasFromAccount::getExtrasByRoom(Database& db, qint32 guestKey)
{
    return loadExtras(db, QStringLiteral("select * from extra where bbguestid = ? order by extradate, bbextraid"),
                      {guestKey});
}

RecordList<Extra> ExtrasFromAccount::getExtrasByBookingAndAccount(Database& db, qint32 bookingKey, qint32 accountKey)
{
    // The guest join limits the result to extras of rooms in the booking, so an extra whose room
    // row has gone is not returned here.
    return loadExtras(db,
                      QStringLiteral("select extra.* from extra, guest where extra.bbguestid = guest.bbguestid"
                                     " and guest.bbbookingid = ? and extra.bbaccountid = ?"
                                     " order by extra.extradate, extra.bbextraid"),
                      {bookingKey, accountKey});
}

RecordList<Extra> ExtrasFromAccount::getExtrasByRoomAndAccount(Database& db, qint32 guestKey, qint32 accountKey)
{
    return loadExtras(db,
                      QStringLiteral("select * from extra where bbguestid = ? and bbaccountid = ?"
                                     " order by extradate, bbextraid"),
                      {guestKey, accountKey});
}

RecordList<Extra> ExtrasFromAccount::loadExtras(Database& db, const QString& sql, const QVariantList& params)
{
    // The queries select every extra column because readRecords fills whole Extra records from
    // them.
    return readRecords<Extra>(db.query(sql, params));
}

QList<ExtrasFromAccount::Listed> ExtrasFromAccount::listByRoom(Database& db, qint32 guestKey)
{
    return listExtras(db, QStringLiteral("bbguestid"), guestKey);
}

QList<ExtrasFromAccount::Listed> ExtrasFromAccount::listOnAccount(Database& db, qint32 accountKey)
{
    return listExtras(db, QStringLiteral("bbaccountid"), accountKey);
}

std::optional<ExtrasFromAccount::Listed> ExtrasFromAccount::listed(Database& db, qint32 extraKey)
{
    // Looks the extra up by its key column and keeps the first row found; an empty result gives
    // nothing.
    const QList<Listed> found = listExtras(db, QStringLiteral("bbextraid"), extraKey);
    return found.isEmpty() ? std::nullopt : std::optional<Listed>(found.first());
}

QList<ExtrasFromAccount::Listed> ExtrasFromAccount::listExtras(Database& db, const QString& whereColumn, qint32 key)
{
    // An extra whose stock item has gone is listed without a name. The column
    // name is the program's own.
    const QString sql = QStringLiteral("select e.bbextraid, e.extradate, e.qty, e.price, e.bbstockid,"
                                       " e.bbaccountid, e.bbguestid, s.stockname,"
                                       " ifnull(g.bbbookingid, 0) as roombooking from extra e"
                                       " left join stock s on s.bbstockid = e.bbstockid"
                                       " left join guest g on g.bbguestid = e.bbguestid"
                                       " where e.%1 = ? order by e.extradate, e.bbextraid")
                            .arg(whereColumn);
    // readListed hands each row's Recordset and a ListCells to the lambda, which fills one Listed.
    QList<Listed> listed =
        readListed<Listed>(db.query(sql, {key}), [](const Recordset& rs, ListCells& cells, Listed& e) {
            // The key is read straight from the Recordset, so it always has a value, unlike the
            // optional fields read through cells.
            e.BBExtraID = qint32(rs.getInt(QStringLiteral("bbextraid")));
            e.ExtraDate = cells.day(QStringLiteral("extradate"));
            e.Qty = cells.number(QStringLiteral("qty"));
            e.Price = cells.number(QStringLiteral("price"));
            // Called once both the quantity and the price are read, with both values.
            cells.keepProductHeld(e.Qty, e.Price);
            e.BBStockID = cells.whole(QStringLiteral("bbstockid"));
            e.BBAccountID = cells.whole(QStringLiteral("bbaccountid"));
            e.BBGuestID = cells.whole(QStringLiteral("bbguestid"));
            e.StockName = cells.text(QStringLiteral("stockname"));
            // roombooking is the ifnull alias, which is 0 when the room row has gone.
            e.RoomBookingID = cells.whole(QStringLiteral("roombooking"));
        });
    // The windows add up what they list.
    ExactMoney::keepSumHeld(listed, &Listed::Qty, &Listed::Price);
    return listed;
}
