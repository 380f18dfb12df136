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
        for (const QString& table : SynchTables::fullResend())
            db.execute(QStringLiteral("delete from dblog where logtype <> 'D' and tablename = ?"), {table});
        for (const QString& table : SynchTables::fullResend())
            db.execute(QStringLiteral("insert into dblog (logdate, logtype, tablename, bbtableid)"
                                      " select ?, 'I', ?, bb%1id from %1 order by bb%1id").arg(table),
                       {now, table});
        t.commit();
    } catch (...) {
        Ui::setHourglass(false);
        throw;
    }
    Ui::setHourglass(false);
}
