#pragma once

#include "app/Hook.h"

#include <QDate>
#include <QString>

class Database;
class frmMain;

// What the main window opens in other parts of the program: one hook per menu
// entry or button. The program's start-up fills every one before the main
// window is initialised. An entry whose hook is empty is disabled (a test may
// leave it so); one that is called empty all the same throws HookNotSet.
struct MainWindowSeams {
    // Rates and quotes: cmdQuote
    Hook<void(frmMain&)> quickQuote{"MainWindowSeams::quickQuote"};
    // Clients: Client Search, Client History, Client Retire
    Hook<void(frmMain&)> clientMaintenance{"MainWindowSeams::clientMaintenance"};
    Hook<void(frmMain&)> clientHistory{"MainWindowSeams::clientHistory"};
    Hook<void(frmMain&)> clientRetire{"MainWindowSeams::clientRetire"};
    // Bookings: cmdBook; the grid's double click and cmdView
    Hook<void(frmMain&)> confirmBooking{"MainWindowSeams::confirmBooking"};
    Hook<void(frmMain&, qint32 roomID, qint32 bookingID)> viewBooking{"MainWindowSeams::viewBooking"};
    // The double-booking check; silent at start-up, with its messages from the Tools menu.
    Hook<void(frmMain&, bool silent)> doubleBook{"MainWindowSeams::doubleBook"};
    Hook<void(frmMain&)> bookingSearch{"MainWindowSeams::bookingSearch"};  // cmdSearch
    // cmdSwapRoom; answers whether two rooms were swapped (the calendar is then refreshed).
    Hook<bool(frmMain&)> roomSwap{"MainWindowSeams::roomSwap"};
    // Tools: Cancellations, Replace Marketing Source
    Hook<void(frmMain&)> cancellations{"MainWindowSeams::cancellations"};
    Hook<void(frmMain&)> replaceSource{"MainWindowSeams::replaceSource"};
    // Every timer tick while the window is active, then the unattended synchronisation rule.
    Hook<void(frmMain&)> checkExpired{"MainWindowSeams::checkExpired"};
    Hook<void(frmMain&)> autoSynch{"MainWindowSeams::autoSynch"};
    // Accounts and billing: Accounts, Search; Accounts, Close empty (after its question); Transactions
    Hook<void(frmMain&)> accountSearch{"MainWindowSeams::accountSearch"};
    Hook<void(Database&)> closeAllEmptyAccounts{"MainWindowSeams::closeAllEmptyAccounts"};
    Hook<void(frmMain&)> transactionSearch{"MainWindowSeams::transactionSearch"};
    // Spreadsheet reports 1 to 12 (Reports menu, Clients, Client Report)
    Hook<void(frmMain&, int report)> xlReport{"MainWindowSeams::xlReport"};
    // Later parts of the main window: the header's double click, Ctrl+P on the grid, Tools, Occupancy,
    // cmdCheckIn (1) and cmdCheckOut (2), File, Open Invoice Folder and Open Quorvel Folder,
    // Templates ("I", "P", "C" for workbooks; "R", "C" for documents)
    Hook<void(frmMain&, const QDate& night, int line)> dayNote{"MainWindowSeams::dayNote"};
    Hook<void(frmMain&)> statusColours{"MainWindowSeams::statusColours"};
    Hook<void(frmMain&)> occupancy{"MainWindowSeams::occupancy"};
    Hook<void(frmMain&, int list)> checkInOut{"MainWindowSeams::checkInOut"};
    Hook<void(frmMain&)> invoiceFolder{"MainWindowSeams::invoiceFolder"};
    Hook<void(frmMain&)> quorvelFolder{"MainWindowSeams::quorvelFolder"};
    Hook<void(frmMain&, const QString& kind)> excelTemplate{"MainWindowSeams::excelTemplate"};
    Hook<void(frmMain&, const QString& kind)> wordTemplate{"MainWindowSeams::wordTemplate"};
    // The online service. One synchronisation run: manual from cmdSynch and Latest Data, unattended
    // from the timer; Synchronisation, Emergency Synch; Help, TeamViewer; Help, Upgrade.
    Hook<void(frmMain&, bool manual)> synch{"MainWindowSeams::synch"};
    Hook<void(frmMain&)> fullResend{"MainWindowSeams::fullResend"};
    Hook<void(frmMain&)> remoteSupport{"MainWindowSeams::remoteSupport"};
    Hook<void(frmMain&)> upgrade{"MainWindowSeams::upgrade"};

    auto entries()
    {
        return std::tie(quickQuote, clientMaintenance, clientHistory, clientRetire, confirmBooking, viewBooking,
                        doubleBook, bookingSearch, roomSwap, cancellations, replaceSource, checkExpired, autoSynch,
                        accountSearch, closeAllEmptyAccounts, transactionSearch, xlReport, dayNote, statusColours,
                        occupancy, checkInOut, invoiceFolder, quorvelFolder, excelTemplate, wordTemplate, synch,
                        fullResend, remoteSupport, upgrade);
    }
};
static_assert(entriesListEveryHook<MainWindowSeams>(), "MainWindowSeams::entries() must list every hook");

// The one set of hooks of the program.
MainWindowSeams& mainWindowSeams();
