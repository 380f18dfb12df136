#pragma once

#include <QStringList>

// The one place where the parts of the program are connected: fills every
// hook table (the main window's entries, the client dialogs' neighbours, the
// client search behind selectClient, the ledger report's criteria window, the
// proxy log-in that the exchanges with the service ask).
// Start-up calls it once, before the main window exists; it throws when an
// entry is left empty, naming it.
void wireProgram();

// The names of the hooks that nothing has filled, in table order.
QStringList unwiredHooks();
