#include "bookings/CancelLog.h"

#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Transaction.h"
#include "records/DbLog.h"
#include "records/RecordStore.h"

#include <QStringList>

namespace {

// The same names are read from bookingdel and inserted into booking, so both tables need every
// column listed here.
const QStringList& bookingColumns()
{
    static const QStringList columns{
        QStringLiteral("BBBookingID"),   QStringLiteral("BookingID"),     QStringLiteral("BookingType"),
        QStringLiteral("BookingDate"),   QStringLiteral("FromDate"),      QStringLiteral("ToDate"),
        QStringLiteral("Status"),        QStringLiteral("MadeBy"),        QStringLiteral("Deposit"),
        QStringLiteral("BBRateSheetID"), QStringLiteral("Source"),        QStringLiteral("Notes"),
        QStringLiteral("ExtBookingID"),  QStringLiteral("BBAccountID"),   QStringLiteral("AgentComm"),
        QStringLiteral("ReservedUntil"), QStringLiteral("CurrencyCode"),  QStringLiteral("ExchangeRate")};
    return columns;
}

const QStringList& guestColumns()
{
    static const QStringList columns{
        QStringLiteral("BBGuestID"), QStringLiteral("GuestID"),     QStringLiteral("BBBookingID"),
        QStringLiteral("BBRoomID"),  QStringLiteral("BBClientID"),  QStringLiteral("NoAdults"),
        QStringLiteral("Child1"),    QStringLiteral("Child2"),      QStringLiteral("BBRateID"),
        QStringLiteral("BBClient2ID"), QStringLiteral("BBAccountID"), QStringLiteral("Reference"),
        QStringLiteral("CheckInOut")};
    return columns;
}

// Table and key names are fixed here, never taken from data.
bool restore(Database& db, const QString& table, const QString& copyTable, const QString& key,
             const QStringList& columns, qint32 id)
{
    ImmediateTransaction t(db);
    // Only one copy is read, even if several share the key.
    Recordset copy = db.query(QStringLiteral("select %1 from %2 where %3 = ? limit 1")
                                  .arg(columns.join(QStringLiteral(", ")), copyTable, key),
                              {id});
    // With no copy, nothing is written and the caller gets false.
    if (copy.eof())
        return false;
    QVariantList values;
    for (const QString& column : columns)
        values << copy.value(column);
    db.execute(RecordStore::insertSql(table, columns), values);
    // Unlike deleteRecord, a restore journals the reinserted row through logUpdate.
    logUpdate(db, table, id);
    t.commit();
    return true;
}

} // namespace

void CancelLog::deleteRecord(Database& db, const Recordset& rs, const QString& kind, const QString& user)
{
    // Any kind other than "B" is treated as a guest row.
    const bool booking = kind == QLatin1String("B");
    const QString table = booking ? QStringLiteral("bookingdel") : QStringLiteral("guestdel");
    const QString key = booking ? QStringLiteral("bbbookingid") : QStringLiteral("bbguestid");

    // Columns copied by name: those of the copy table that the row also has.
    QStringList columns;
    QVariantList values;
    Recordset cols = db.query(QStringLiteral("pragma table_info(%1)").arg(table));
    for (; !cols.eof(); cols.moveNext()) {
        const QString name = cols.value(QStringLiteral("name")).toString();
        const QString lower = name.toLower();
        // deldate and deluser are skipped because they are appended below, and columns the row
        // lacks are skipped too: a copy table with bbguestid, notes and deldate, given a row with
        // only bbguestid, gets bbguestid, deldate and deluser.
        if (lower == QLatin1String("deldate") || lower == QLatin1String("deluser") || !rs.hasField(name))
            continue;
        columns << lower;
        values << rs.value(name);
    }
    columns << QStringLiteral("deldate") << QStringLiteral("deluser");
    values << Clock::now() << user;

    Transaction t(db);
    // An earlier copy under the same key is removed first, so the table holds at most one copy per
    // row deleted through here.
    db.execute(QStringLiteral("delete from %1 where %2 = ?").arg(table, key), {rs.value(key)});
    db.execute(RecordStore::insertSql(table, columns), values);
    t.commit();
}

bool CancelLog::restoreBooking(Database& db, qint32 BBBookingID)
{
    return restore(db, QStringLiteral("booking"), QStringLiteral("bookingdel"), QStringLiteral("bbbookingid"),
                   bookingColumns(), BBBookingID);
}

bool CancelLog::restoreGuest(Database& db, qint32 BBGuestID)
{
    return restore(db, QStringLiteral("guest"), QStringLiteral("guestdel"), QStringLiteral("bbguestid"),
                   guestColumns(), BBGuestID);
}
