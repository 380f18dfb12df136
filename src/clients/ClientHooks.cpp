#include "clients/ClientHooks.h"

#include "accounts/AccountWindows.h"
#include "platform/Database.h"
#include "platform/Transaction.h"
#include "records/Account.h"

#include <QList>

ClientHooks& clientHooks()
{
    static ClientHooks hooks = [] {
        ClientHooks h;
        h.closeEmptyAccountsForClient = closeEmptyClientAccounts;
        registerAccountWindows(h);
        return h;
    }();
    return hooks;
}

void closeEmptyClientAccounts(Database& db, qint32 clientID)
{
    QList<qint32> empty;
    Recordset rs = db.query(
        QStringLiteral("select a.bbaccountid from account a where a.invoiceto = ? and a.status = 'O' "
                       "and not exists (select 1 from booking b where b.bbaccountid = a.bbaccountid) "
                       "and not exists (select 1 from guest g where g.bbaccountid = a.bbaccountid) "
                       "and not exists (select 1 from extra e where e.bbaccountid = a.bbaccountid) "
                       "order by a.bbaccountid"),
        {clientID});
    for (; !rs.eof(); rs.moveNext())
        empty.append(qint32(rs.getInt(QStringLiteral("BBAccountID"))));
    if (empty.isEmpty())
        return;
    Transaction tx(db);
    for (const qint32 key : empty) {
        Account account;
        if (!account.fetch(db, key))
            continue;
        account.Status = QStringLiteral("C");
        account.update(db);
    }
    tx.commit();
}

void hookCacheGuest(AppContext& main, qint32 clientID, const QString& label)
{
    if (clientHooks().cacheGuest)
        clientHooks().cacheGuest(main, clientID, label);
}

void hookDrawCalendar(AppContext& main)
{
    if (clientHooks().drawCalendar)
        clientHooks().drawCalendar(main);
}

void hookInitCalendar(AppContext& main)
{
    if (clientHooks().initCalendar)
        clientHooks().initCalendar(main);
}
