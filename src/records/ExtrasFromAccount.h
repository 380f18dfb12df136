#pragma once

#include "records/Extra.h"
#include "records/RecordList.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

class Database;

// The extras of an account, of a booked room, or of both, each list by day
// and then by local key.
class ExtrasFromAccount {
public:
    static RecordList<Extra> getExtras(Database& db, qint32 accountKey);
    static RecordList<Extra> getExtrasByRoom(Database& db, qint32 guestKey);
    static RecordList<Extra> getExtrasByBookingAndAccount(Database& db, qint32 bookingKey, qint32 accountKey);
    static RecordList<Extra> getExtrasByRoomAndAccount(Database& db, qint32 guestKey, qint32 accountKey);

    // The extras of a room or of an account as their lists show them (read
    // through ListCells), by day and key, each with its stock item's name and
    // the booking of its room (0 when that room row has gone).
    struct Listed {
        qint32 BBExtraID = 0;
        std::optional<QDate> ExtraDate;
        std::optional<double> Qty;
        std::optional<double> Price;
        std::optional<qint32> BBStockID;
        std::optional<qint32> BBAccountID;
        std::optional<qint32> BBGuestID;
        QString StockName;
        std::optional<qint32> RoomBookingID;
        bool readInFull = true;
    };
    static QList<Listed> listByRoom(Database& db, qint32 guestKey);
    static QList<Listed> listOnAccount(Database& db, qint32 accountKey);
    // One extra as its list shows it (the extra editor shows an existing
    // extra so); nothing when there is no such extra.
    static std::optional<Listed> listed(Database& db, qint32 extraKey);

private:
    static QList<Listed> listExtras(Database& db, const QString& whereColumn, qint32 key);
    static RecordList<Extra> loadExtras(Database& db, const QString& sql, const QVariantList& params);
};
