#include "clients/ClientHooks.h"

#include "accounts/AccountWindows.h"

ClientHooks& clientHooks()
{
    static ClientHooks hooks = [] {
        ClientHooks h;
        registerAccountWindows(h);
        return h;
    }();
    return hooks;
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
