/*
 * Writes the change journal: each logged save or delete replaces the record's row through
 * writeDbLog, which clears and inserts inside one transaction.
 */
#include "records/DbLog.h"

#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Transaction.h"

void logUpdate(Database& db, const QString& tableName, qint32 key)
{
    writeDbLog(db, QStringLiteral("U"), tableName, key);
}

void logDelete(Database& db, const QString& tableName, qint32 key, qint32 serviceKey)
{
    writeDbLog(db, QStringLiteral("D"), tableName, key, serviceKey);
}

void writeDbLog(Database& db, const QString& logType, const QString& tableName, qint32 key, qint32 serviceKey)
{
    // Clearing and appending land together, so a record never loses its row.
    Transaction t(db);
    // Removing every earlier row of the record first keeps at most one row per record, the latest.
    clearDbLog(db, tableName, key);
    db.execute(
        QStringLiteral("insert into dblog (logdate, logtype, tablename, bbtableid, tableid) values (?, ?, ?, ?, ?)"),
        {Clock::now(), logType, tableName, key, serviceKey});
    t.commit();
}

void clearDbLog(Database& db, const QString& tableName, qint32 key)
{
    db.execute(QStringLiteral("delete from dblog where tablename = ? and bbtableid = ?"), {tableName, key});
}

bool journalHasRows(Database& db)
{
    // limit 1 stops at the first row, and any row found makes the result valid.
    return db.scalar(QStringLiteral("select 1 from dblog limit 1")).isValid();
}
