/*
 * Fills the main window's seams with lambdas that open the other parts' windows for whichever
 * frmMain they receive, and sets up the transaction report's criteria prompt. Every
 * synchronisation entry goes through one SynchTimer per main window, found or created on demand.
 * Manual, full and automatic synchronisation therefore share that timer's state.
 */
#include "app/MainWindowEntries.h"

#include "accounts/AccountValidator.h"
#include "accounts/AccountsWindows.h"
#include "calendar/CalendarGrid.h"
#include "calendar/MainWindowSeams.h"
#include "calendar/frmMain.h"
#include "clients/ClientsMenu.h"
#include "rates/QuickQuote.h"
#include "reports/TransactionsCriteriaForm.h"
#include "reports/XLReport.h"
#include "synch/SynchTimer.h"
#include "synch/Upgrade.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace
{

// The synchronisation entries and the unattended rule of the timer belong to
// one object per main window, which lives as long as the window does.
SynchTimer& synchTimerOf(frmMain& m)
{
    // The timer is looked up by name among direct children only. The name set below must match
    // this one, or each call would build another timer.
    if (auto* t = m.findChild<SynchTimer*>(QStringLiteral("synchTimer"), Qt::FindDirectChildrenOnly))
        return *t;
    SynchTimer::Hooks hooks;
    // The main window's own timer asks only while it is active and has already
    // run the provisional check.
    hooks.mainWindowActive = [] { return true; };
    hooks.initCalendar = [&m] { m.initCalendar(); };
    hooks.drawCalendar = [&m] { m.drawCalendar(); };
    hooks.setSynchButtonEnabled = [&m](bool on) { m.cmdSynch->setEnabled(on); };
    hooks.focusExit = [&m] { m.cmdExit->setFocus(); };
    hooks.focusGrid = [&m] { m.gdCal->setFocus(); };
    // The timer is parented to m, so it is destroyed with the window. The hooks' references to m
    // therefore stay valid for as long as the timer lives.
    auto* t = new SynchTimer(m, std::move(hooks), &m);
    t->setObjectName(QStringLiteral("synchTimer"));
    return *t;
}

} // namespace

void registerMainWindowEntries()
{
    MainWindowSeams& s = mainWindowSeams();
    s.quickQuote = [](frmMain& m) {
        // The arrival date, the nights text and the room list are read when the entry is used, not
        // when it is registered.
        showQuickQuote(m, quoteRequest(m.dpInDate->date(), m.txtNights->text(), *m.lstRooms));
    };
    s.clientMaintenance = [](frmMain& m) { showClientMaintenance(m); };
    s.clientHistory = [](frmMain& m) { showClientHistory(m); };
    s.clientRetire = [](frmMain& m) { showClientRetire(m); };
    s.accountSearch = [](frmMain& m) { showAccountSearch(m); };
    s.closeAllEmptyAccounts = [](Database& db) { closeAllEmptyAccounts(db); };
    s.transactionSearch = [](frmMain& m) { showTransactionSearch(m); };
    s.xlReport = [](frmMain& m, int report) { runReportFromMenu(m, report); };
    // The upgrade window is given a way to end the main window properly.
    s.upgrade = [](frmMain& m) { showUpgrade(m, [&m] { m.endNicely(); }); };
    s.synch = [](frmMain& m, bool manual) { synchTimerOf(m).Synch(manual); };
    s.fullResend = [](frmMain& m) { synchTimerOf(m).m2SynchFullClick(); };
    s.autoSynch = [](frmMain& m) { synchTimerOf(m).tick(); };
    // The report asks for its criteria through this function, which is set once here, alongside
    // the seams.
    TransactionsReport::setCriteriaAsker(askTransactionCriteria);
}
