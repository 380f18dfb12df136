/*
 * Rebuilds the upload journal for a full re-send inside one immediate transaction. The hourglass
 * is shown for the whole time and cleared on both the normal path and the throwing path.
 */
#include "synch/FullResend.h"

#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "synch/SynchTables.h"

void queueFullResend(Database& db)
{
    Ui::setHourglass(true);
    try {
        ImmediateTransaction t(db);
        const QDateTime now = Clock::now();
        // An earlier re-send's rows are queued again in this one's order; a
        // change or removal still pending keeps its own row.
        for (const QString& table : SynchTables::fullResend())
            db.execute(QStringLiteral("delete from dblog where logtype = 'I' and tablename = ?"), {table});
        // Each table's keys are queued in ascending order, skipping any key that still has a
        // journal row for that table.
        for (const QString& table : SynchTables::fullResend())
            db.execute(QStringLiteral("insert into dblog (logdate, logtype, tablename, bbtableid)"
                                      " select ?, 'I', ?, bb%1id from %1"
                                      " where bb%1id not in (select bbtableid from dblog where tablename = ?)"
                                      " order by bb%1id")
                           .arg(table),
                       {now, table, table});
        t.commit();
    } catch (...) {
        Ui::setHourglass(false);
        throw;
    }
    Ui::setHourglass(false);
}
