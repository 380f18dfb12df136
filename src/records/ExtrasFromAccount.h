#pragma once

#include "records/Extra.h"
#include "records/RecordList.h"

#include <QString>
#include <QVariantList>

class Database;

// The extras of an account, of a booked room, or of both, each list by day
// and then by local key.
class ExtrasFromAccount {
public:
    static RecordList<Extra> getExtras(Database& db, qint32 accountKey);
    static RecordList<Extra> getExtrasByRoom(Database& db, qint32 guestKey);
    static RecordList<Extra> getExtrasByBookingAndAccount(Database& db, qint32 bookingKey, qint32 accountKey);
    static RecordList<Extra> getExtrasByRoomAndAccount(Database& db, qint32 guestKey, qint32 accountKey);

private:
    static RecordList<Extra> loadExtras(Database& db, const QString& sql, const QVariantList& params);
};
