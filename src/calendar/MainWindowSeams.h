#pragma once

#include <QDate>
#include <QString>
#include <functional>

class Database;
class frmMain;

// What the main window opens in other parts of the program: one hook per menu
// entry or button. An entry whose hook is empty is disabled (its part is not
// built yet); filling the hook before the main window is initialised enables
// it, e.g. mainWindowSeams().clientMaintenance = [](frmMain& m) { ClientMaintenance().initialise(m); };
struct MainWindowSeams {
    // Rates and quotes
    std::function<void(frmMain&)> quickQuote;           // cmdQuote
    // Clients
    std::function<void(frmMain&)> clientMaintenance;    // Clients, Client Search
    std::function<void(frmMain&)> clientHistory;        // Clients, Client History
    std::function<void(frmMain&)> clientRetire;         // Clients, Client Retire
    // Bookings
    std::function<void(frmMain&)> confirmBooking;       // cmdBook
    std::function<void(frmMain&, qint32 roomID, qint32 bookingID)> viewBooking;  // grid double click, cmdView
    // The double-booking check; silent at start-up, with its messages from the Tools menu.
    std::function<void(frmMain&, bool silent)> doubleBook;
    std::function<void(frmMain&)> bookingSearch;        // cmdSearch
    // cmdSwapRoom; answers whether two rooms were swapped (the calendar is then refreshed).
    std::function<bool(frmMain&)> roomSwap;
    std::function<void(frmMain&)> cancellations;        // Tools, Cancellations
    std::function<void(frmMain&)> replaceSource;        // Tools, Replace Marketing Source
    std::function<void(frmMain&)> checkExpired;         // every timer tick while the window is active
    std::function<void(frmMain&)> autoSynch;            // after checkExpired: the unattended synchronisation rule
    // Accounts and billing
    std::function<void(frmMain&)> accountSearch;        // Accounts, Search
    std::function<void(Database&)> closeAllEmptyAccounts;  // Accounts, Close empty (after its question)
    std::function<void(frmMain&)> transactionSearch;    // Transactions
    // Spreadsheet reports 1 to 12 (Reports menu, Clients, Client Report)
    std::function<void(frmMain&, int report)> xlReport;
    // Later parts of the main window, and the online service
    std::function<void(frmMain&, const QDate& night, int line)> dayNote;  // header double click
    std::function<void(frmMain&)> statusColours;        // Ctrl+P on the grid
    std::function<void(frmMain&)> occupancy;            // Tools, Occupancy
    std::function<void(frmMain&, int list)> checkInOut; // cmdCheckIn (1), cmdCheckOut (2)
    std::function<void(frmMain&)> invoiceFolder;        // File, Open Invoice Folder
    std::function<void(frmMain&)> quorvelFolder;        // File, Open Quorvel Folder
    std::function<void(frmMain&, const QString& kind)> excelTemplate;  // Templates: "I", "P", "C"
    std::function<void(frmMain&, const QString& kind)> wordTemplate;   // Templates: "R", "C"
    // One synchronisation run: manual from cmdSynch and Latest Data, unattended from the timer.
    std::function<void(frmMain&, bool manual)> synch;
    std::function<void(frmMain&)> fullResend;           // Synchronisation, Emergency Synch
    std::function<void(frmMain&)> remoteSupport;        // Help, TeamViewer
    std::function<void(frmMain&)> upgrade;              // Help, Upgrade
};

// The one set of hooks of the program.
MainWindowSeams& mainWindowSeams();
