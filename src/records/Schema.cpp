#include "records/Schema.h"

#include "platform/DbError.h"
#include "platform/Transaction.h"

#include <QFile>

namespace Schema {

QString script()
{
    QFile f(QStringLiteral(":/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The schema script is missing from the program"));
    return QString::fromUtf8(f.readAll());
}

std::unique_ptr<Database> createDelivered(const QString& path, const QByteArray& key)
{
    auto db = Database::create(path, key);
    Transaction t(*db);
    db->executeScript(script());
    t.commit();
    return db;
}

void bringUpToDate(Database& db)
{
    // True when the file has a journal without the online key of a removal.
    const auto lacksTableId = [&db] {
        bool journal = false;
        for (Recordset rs = db.query(QStringLiteral("pragma table_info(dblog)")); !rs.eof(); rs.moveNext()) {
            journal = true;
            if (rs.getText(QStringLiteral("name")).compare(QLatin1String("tableid"), Qt::CaseInsensitive) == 0)
                return false;
        }
        return journal;
    };
    if (!lacksTableId())
        return;
    ImmediateTransaction t(db);
    // Another PC may have added it while this one waited for the lock.
    if (lacksTableId())
        db.execute(QStringLiteral("alter table dblog add column tableId INTEGER NOT NULL DEFAULT 0"));
    t.commit();
}

} // namespace Schema
