#include "bookings/CancelLog.h"

#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Transaction.h"

#include <QStringList>

void CancelLog::deleteRecord(Database& db, const Recordset& rs, const QString& kind, const QString& user)
{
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
        if (lower == QLatin1String("deldate") || lower == QLatin1String("deluser") || !rs.hasField(name))
            continue;
        columns << lower;
        values << rs.value(name);
    }
    columns << QStringLiteral("deldate") << QStringLiteral("deluser");
    values << Clock::now() << user;

    Transaction t(db);
    db.execute(QStringLiteral("delete from %1 where %2 = ?").arg(table, key), {rs.value(key)});
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    db.execute(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(QStringLiteral(", ")),
                                                                     marks.join(QLatin1Char(','))),
               values);
    t.commit();
}
