#include "clients/ClientRetire.h"

#include "app/AuditNotes.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/RowAsRead.h"
#include "app/SecurityAudit.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Transaction.h"
#include "records/DbLog.h"
#include "records/client.h"

#include <QList>

namespace {

// Hands every row of table whose column names the client oldKey to newKey.
// Only that column is written, each row journaled as a record's save
// journals it: a value another program damaged elsewhere in a row does not
// stop the retiring, and is left as it is. The keys are read in full first,
// as the rows change while they are moved. Table and column names are the
// program's own.
void moveReferences(Database& db, const QString& table, const QString& keyColumn, const QString& column,
                    qint32 oldKey, qint32 newKey)
{
    QList<qint32> list;
    Recordset rs = db.query(
        QStringLiteral("select %1 from %2 where %3 = ? order by %1").arg(keyColumn, table, column), {oldKey});
    for (; !rs.eof(); rs.moveNext())
        list.append(qint32(rs.value(0).toInt()));
    rs = Recordset();
    for (const qint32 key : list) {
        db.execute(QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(table, column, keyColumn), {newKey, key});
        logUpdate(db, table, key);
    }
}

} // namespace

void retireClient(Database& db, const QString& userName, qint32 oldKey, qint32 newKey)
{
    // Write-locked: the replacement found here stays there until the moves land.
    ImmediateTransaction tx(db);
    client replacement;
    if (!replacement.fetch(db, newKey))
        throw Refusal(getString(1737, QStringLiteral("Error fetching client - ")) + QString::number(newKey) +
                          getString(1738, QStringLiteral(". Call quorvel.")),
                      getString(1739, QStringLiteral("Error fetching client")));
    // The searches list active clients only, as the picker does.
    if (replacement.Active != QLatin1String("Y"))
        throw Refusal(getString(65508, QStringLiteral("The replacement client has been retired meanwhile, perhaps on "
                                                      "another PC. Nothing was changed; choose another replacement.")),
                      getString(65509, QStringLiteral("Replacement client retired")));
    // The client to retire as the window showed it: still there and active.
    // Retired on another PC meanwhile, its references have gone elsewhere
    // already, and a second audit row would name another replacement.
    activeClientAsShown(oldKey).require(db);
    moveReferences(db, QStringLiteral("booking"), QStringLiteral("bbbookingid"), QStringLiteral("madeby"), oldKey,
                   newKey);
    moveReferences(db, QStringLiteral("guest"), QStringLiteral("bbguestid"), QStringLiteral("bbclientid"), oldKey,
                   newKey);
    if (oldKey > 0)
        moveReferences(db, QStringLiteral("guest"), QStringLiteral("bbguestid"), QStringLiteral("bbclient2id"), oldKey,
                       newKey);
    moveReferences(db, QStringLiteral("account"), QStringLiteral("bbaccountid"), QStringLiteral("invoiceto"), oldKey,
                   newKey);
    moveReferences(db, QStringLiteral("clienttran"), QStringLiteral("bbclienttranid"), QStringLiteral("bbclientid"),
                   oldKey, newKey);
    // Only its mark: a creation date or rate sheet of the client that cannot
    // be read does not keep it from being retired.
    db.execute(QStringLiteral("update client set active = 'N' where bbclientid = ?"), {oldKey});
    if (db.changes() > 0)
        logUpdate(db, QStringLiteral("client"), oldKey);
    SecurityAudit audit;
    audit.UserName = userName;
    audit.addAudit(db, AuditNotes::clientRetired(oldKey, newKey));
    tx.commit();
}

QString describeClient(Database& db, qint32 key, bool* found)
{
    client c;
    const bool ok = c.fetch(db, key);
    if (found)
        *found = ok;
    if (!ok)
        return QString();
    if (c.ClientType == QLatin1String("I"))
        return QString::number(key) + QStringLiteral(" - ") + formatClientName(c.Title, c.FirstName, c.Surname, QString());
    return QString::number(key) + QStringLiteral(" - ") + c.Company + QLatin1Char(' ') + c.PhoneNo;
}
