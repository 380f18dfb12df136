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

} // namespace Schema
