/*
 * Connects the parts of the program by filling hook tables with lambdas that open the right
 * windows: the main window's seams, the client dialogs' hooks, the client search hook, the
 * transactions report's criteria asker and the proxy credentials asker. Most lambdas build a
 * dialog or controller on the stack and call its initialise. Where the caller needs an answer (a
 * refresh flag, a changed-data flag, a client id), it is read from that object after initialise.
 * wireProgram must run before any hook is called. It ends by asking unwiredHooks for empty entries
 * and throws a logic_error naming them, so an entry left out stops the start-up.
 */
#include "startup/Wiring.h"

#include "accounts/AccountForm.h"
#include "accounts/AccountValidator.h"
#include "accounts/AccountsWindows.h"
#include "accounts/ClientStatement.h"
#include "accounts/ClientTranForm.h"
#include "accounts/InvoiceView.h"
#include "accounts/PaymentTranEdit.h"
#include "app/SharedLookups.h"
#include "bookings/BookingsMenu.h"
#include "bookings/Cancellations.h"
#include "bookings/ConfirmBooking.h"
#include "bookings/DoubleBook.h"
#include "bookings/Provisional.h"
#include "bookings/RoomSwap.h"
#include "bookings/Search.h"
#include "bookings/SourceCodeMT.h"
#include "calendar/BookingPanel.h"
#include "calendar/CalendarEvent.h"
#include "calendar/CalendarView.h"
#include "calendar/CheckInOut.h"
#include "calendar/ColourPicker.h"
#include "calendar/MainWindowSeams.h"
#include "calendar/Occupancy.h"
#include "calendar/RemoteSupport.h"
#include "calendar/TemplateFolders.h"
#include "calendar/frmMain.h"
#include "clients/ClientHooks.h"
#include "clients/ClientSearch.h"
#include "clients/ClientsMenu.h"
#include "rates/QuickQuote.h"
#include "reports/TransactionsCriteriaForm.h"
#include "reports/TransactionsReport.h"
#include "reports/XLReport.h"
#include "synch/ProxyLogin.h"
#include "synch/ServiceExchange.h"
#include "synch/SynchTimer.h"
#include "synch/Upgrade.h"

#include <stdexcept>

namespace {

void wireMainWindow(MainWindowSeams& s)
{
    // The quote starts from whatever request the booking panel holds at the moment of the call.
    s.quickQuote = [](frmMain& m) { showQuickQuote(m, m.bookingPanel().quoteRequest()); };

    s.clientMaintenance = [](frmMain& m) { showClientMaintenance(m); };
    s.clientHistory = [](frmMain& m) { showClientHistory(m); };
    s.clientRetire = [](frmMain& m) { showClientRetire(m); };

    // The arrival, nights text and chosen rooms are read from the panel at the time of the call.
    // Clearing the panel is handed over as a callback, so confirmBookingFromPanel decides whether
    // and when it happens.
    s.confirmBooking = [](frmMain& m) {
        BookingPanel& panel = m.bookingPanel();
        confirmBookingFromPanel(m, panel.arrival(), panel.nightsText(), panel.chosenRooms(),
                                [&panel] { panel.clear(); });
    };
    s.viewBooking = [](frmMain& m, qint32 roomID, qint32 bookingID) { openBookingEditor(m, roomID, bookingID); };
    // The program ends through the main window's own close, which closes the database.
    s.doubleBook = [](frmMain& m, bool silent) {
        DoubleBook check;
        check.initialise(m, silent, [&m] { m.endNicely(); });
    };
    // The callback receives the first day the search settles on and scrolls the calendar to it.
    s.bookingSearch = [](frmMain& m) {
        Search search;
        search.initialise(m, [&m](const QDate& firstDay) { m.calendarView().setFromDate(firstDay); });
    };
    s.roomSwap = [](frmMain& m) {
        RoomSwap swap;
        swap.initialise(m, m.bookingPanel().arrival());
        // The caller gets the swap's needsRefresh flag, read after initialise.
        return swap.needsRefresh();
    };
    s.cancellations = [](frmMain& m) {
        Cancellations list;
        list.initialise(m, [&m] { m.endNicely(); });
    };
    // The object is a temporary that is destroyed at the end of this statement, so everything it
    // does must happen inside initialise.
    s.replaceSource = [](frmMain& m) { SourceCodeMT().initialise(m); };
    s.checkExpired = [](frmMain& m) { Provisional().checkExpired(m, &m); };

    s.accountSearch = [](frmMain& m) { showAccountSearch(m); };
    s.closeAllEmptyAccounts = [](Database& db) { closeAllEmptyAccounts(db); };
    s.transactionSearch = [](frmMain& m) { showTransactionSearch(m); };
    // Passes through runReportFromMenu, which applies the report-right check described in
    // XLReport.h.
    s.xlReport = [](frmMain& m, int report) { runReportFromMenu(m, report); };

    s.dayNote = [](frmMain& m, const QDate& night, int line) {
        CalendarEvent editor;
        // The line number is narrowed to qint16, and the note already at that night and line goes
        // in as the editor's starting text.
        editor.initialise(m, night, qint16(line), m.calendarView().noteAt(night, line));
    };
    s.statusColours = [](frmMain& m) { ColourPicker().initialise(m); };
    s.occupancy = [](frmMain& m) { Occupancy().initialise(m); };
    s.checkInOut = [](frmMain& m, int list) {
        CheckInOut lists;
        // Goes through the seam table at the moment of the click instead of calling
        // openBookingEditor directly, so it uses whatever viewBooking holds then.
        lists.viewBooking = [&m](qint32 roomID, qint32 bookingID) {
            mainWindowSeams().viewBooking(m, roomID, bookingID);
        };
        lists.initialise(m, qint16(list));
    };
    s.invoiceFolder = [](frmMain& m) { openInvoiceFolder(m); };
    s.quorvelFolder = [](frmMain&) { openProgramFolder(); };
    s.excelTemplate = [](frmMain& m, const QString& kind) { openExcelTemplate(m, kind); };
    s.wordTemplate = [](frmMain& m, const QString& kind) { openWordTemplate(m, kind); };

    // All three synchronisation seams go to the main window's own synch timer: a run (manual or
    // not), a full resend and a timed tick.
    s.synch = [](frmMain& m, bool manual) { m.synchTimer().Synch(manual); };
    s.fullResend = [](frmMain& m) { m.synchTimer().m2SynchFullClick(); };
    s.autoSynch = [](frmMain& m) { m.synchTimer().tick(); };
    s.remoteSupport = [](frmMain&) { RemoteSupport::instance().start(); };
    s.upgrade = [](frmMain& m) { showUpgrade(m, [&m] { m.endNicely(); }); };
}

void wireClientDialogs(ClientHooks& h)
{
    // The client hooks receive an AppContext or a Database, never the main window type.
    h.viewBooking = [](AppContext& main, qint32 roomID, qint32 bookingID) {
        openBookingEditor(main, roomID, bookingID);
    };
    h.accountForm = [](AppContext& main, qint32 accountID, qint32 callerValue) {
        showAccountForm(main, accountID, callerValue);
    };
    h.invoiceView = [](AppContext& main, qint32 invoiceNo) { InvoiceView().initialise(main, invoiceNo); };
    h.creditNoteView = [](AppContext& main, qint32 number) { CreditNoteView().initialise(main, number); };
    // Returns the editor's dataChanged flag, and clientTranForm below returns NewData, so the
    // calling dialog learns whether the stored data changed.
    h.paymentTranEdit = [](AppContext& main, qint32 clientID, qint32 paymentID) {
        PaymentTranEdit editor;
        editor.initialise(main, clientID, paymentID);
        return editor.dataChanged();
    };
    h.clientTranForm = [](AppContext& main, qint32 clientID) {
        ClientTranForm form;
        form.initialise(main, clientID);
        return form.NewData();
    };
    h.clientStatement = [](Database& db, qint32 clientID) { showClientStatement(db, clientID); };
    h.closeEmptyAccountsForClient = [](Database& db, qint32 clientID, UnreadRows& leftOpen) {
        closeEmptyAccountsForClient(db, clientID, leftOpen);
    };
}

} // namespace

void wireProgram()
{
    wireMainWindow(mainWindowSeams());
    wireClientDialogs(clientHooks());
    // The id returned is the search's BBClientID, read after initialise has returned.
    clientSearchHook() = [](AppContext& main) {
        ClientSearch search;
        search.initialise(main);
        return search.BBClientID;
    };
    TransactionsReport::criteriaAsker() = askTransactionCriteria;
    ServiceExchange::proxyCredentialsAsker() = [] { return ProxyLogin().ask(); };

    // Checked only after every table above is filled, so an entry counts as missing only if no
    // line here sets it.
    const QStringList missing = unwiredHooks();
    if (!missing.isEmpty())
        throw std::logic_error("The start-up leaves these hooks empty: " +
                               missing.join(QStringLiteral(", ")).toStdString());
}

QStringList unwiredHooks()
{
    // Names come in this order: the main window's seams, then the client hooks, then the three
    // single hooks in the order of the tie. std::tie passes references to the hook objects
    // themselves, so emptyHooks sees their current contents.
    return emptyHooks(mainWindowSeams().entries()) + emptyHooks(clientHooks().entries()) +
           emptyHooks(std::tie(clientSearchHook(), TransactionsReport::criteriaAsker(),
                               ServiceExchange::proxyCredentialsAsker()));
}
