#include "clients/ClientRetire.h"

#include "app/AuditNotes.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/RowAsRead.h"
#include "app/SecurityAudit.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Transaction.h"
#include "records/Account.h"
#include "records/Booking.h"
#include "records/ClientTran.h"
#include "records/Guest.h"
#include "records/client.h"

#include <QList>

namespace {

// The keys are read in full first: the rows change while they are moved.
QList<qint32> keys(Database& db, const QString& sql, qint32 clientKey)
{
    QList<qint32> list;
    Recordset rs = db.query(sql, {clientKey});
    for (; !rs.eof(); rs.moveNext())
        list.append(qint32(rs.value(0).toInt()));
    return list;
}

template <typename Record, typename Change>
void moveEach(Database& db, const QList<qint32>& list, Change change)
{
    for (const qint32 key : list) {
        Record record;
        if (!record.fetch(db, key))
            continue;
        change(record);
        record.update(db);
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
    moveEach<Booking>(db,
                      keys(db, QStringLiteral("select bbbookingid from booking where madeby = ? order by bbbookingid"),
                           oldKey),
                      [newKey](Booking& b) { b.MadeBy = newKey; });
    moveEach<Guest>(db,
                    keys(db, QStringLiteral("select bbguestid from guest where bbclientid = ? order by bbguestid"),
                         oldKey),
                    [newKey](Guest& g) { g.BBClientID = newKey; });
    if (oldKey > 0)
        moveEach<Guest>(
            db, keys(db, QStringLiteral("select bbguestid from guest where bbclient2id = ? order by bbguestid"), oldKey),
            [newKey](Guest& g) { g.BBClient2ID = newKey; });
    moveEach<Account>(
        db, keys(db, QStringLiteral("select bbaccountid from account where invoiceto = ? order by bbaccountid"), oldKey),
        [newKey](Account& a) { a.InvoiceTo = newKey; });
    moveEach<ClientTran>(db,
                         keys(db,
                              QStringLiteral("select bbclienttranid from clienttran where bbclientid = ? "
                                             "order by bbclienttranid"),
                              oldKey),
                         [newKey](ClientTran& t) { t.BBClientID = newKey; });
    client old;
    if (old.fetch(db, oldKey)) {
        old.Active = QStringLiteral("N");
        old.update(db);
    }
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
