#include "app/MainWindowEntries.h"

#include "accounts/AccountValidator.h"
#include "accounts/AccountsWindows.h"
#include "calendar/MainWindowSeams.h"
#include "calendar/frmMain.h"
#include "clients/ClientsMenu.h"
#include "rates/QuickQuote.h"
#include "reports/XLReport.h"
#include "synch/Upgrade.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>

void registerMainWindowEntries()
{
    MainWindowSeams& s = mainWindowSeams();
    s.quickQuote = [](frmMain& m) {
        showQuickQuote(m, quoteRequest(m.dpInDate->date(), m.txtNights->text(), *m.lstRooms));
    };
    s.clientMaintenance = [](frmMain& m) { showClientMaintenance(m); };
    s.clientHistory = [](frmMain& m) { showClientHistory(m); };
    s.clientRetire = [](frmMain& m) { showClientRetire(m); };
    s.accountSearch = [](frmMain& m) { showAccountSearch(m); };
    s.closeAllEmptyAccounts = [](Database& db) { closeAllEmptyAccounts(db); };
    s.transactionSearch = [](frmMain& m) { showTransactionSearch(m); };
    s.xlReport = [](frmMain& m, int report) { runReportFromMenu(m, report); };
    s.upgrade = [](frmMain& m) { showUpgrade(m, [&m] { m.endNicely(); }); };
}
