/*
 * Each Clients menu entry builds its controller on the stack and calls initialise on it; nothing
 * is read back afterwards.
 */
#include "clients/ClientsMenu.h"

#include "clients/ClientDelete.h"
#include "clients/ClientHistory.h"
#include "clients/ClientSearch.h"

void showClientMaintenance(AppContext& main)
{
    ClientMaintenance maintenance;
    maintenance.initialise(main);
}

void showClientHistory(AppContext& main)
{
    ClientHistory history;
    history.initialise(main);
}

void showClientRetire(AppContext& main)
{
    ClientDelete retire;
    retire.initialise(main);
}
