#include "records/ExtrasFromAccount.h"

#include "platform/Database.h"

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
    return readRecords<Extra>(db.query(sql, params));
}
