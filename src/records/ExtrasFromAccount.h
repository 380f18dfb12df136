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

    // A room's extras as its extras list shows them (read through ListCells),
    // by day and key, each with its stock item's name.
    struct Listed {
        qint32 BBExtraID = 0;
        std::optional<QDate> ExtraDate;
        std::optional<double> Qty;
        std::optional<double> Price;
        std::optional<qint32> BBStockID;
        std::optional<qint32> BBAccountID;
        QString StockName;
        bool readInFull = true;
    };
    static QList<Listed> listByRoom(Database& db, qint32 guestKey);

private:
    static RecordList<Extra> loadExtras(Database& db, const QString& sql, const QVariantList& params);
};
