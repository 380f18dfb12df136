/*
 * Fills the main window's seams with lambdas. Each one builds the matching booking tool as a local
 * object and runs its initialise against the main window. Tools that may end the program are given
 * a hook that calls the main window's endNicely.
 */
#include "bookings/BookingTools.h"

#include "bookings/Cancellations.h"
#include "bookings/DoubleBook.h"
#include "bookings/RoomSwap.h"
#include "bookings/Search.h"
#include "bookings/SourceCodeMT.h"
#include "calendar/MainWindowSeams.h"
#include "calendar/frmMain.h"

#include <QDateEdit>

void registerBookingTools()
{
    MainWindowSeams& seams = mainWindowSeams();
    // The program ends through the main window's own close, which closes the database.
    seams.doubleBook = [](frmMain& main, bool silent) {
        DoubleBook check;
        check.initialise(main, silent, [&main] { main.endNicely(); });
    };
    // The search hands back a first day, and the main window moves its calendar to start there.
    seams.bookingSearch = [](frmMain& main) {
        Search search;
        search.initialise(main, [&main](const QDate& firstDay) { main.setFromDate(firstDay); });
    };
    seams.roomSwap = [](frmMain& main) {
        RoomSwap swap;
        // The swap starts from the date in the main window's date picker, and the seam returns
        // needsRefresh() to its caller.
        swap.initialise(main, main.dpInDate->date());
        return swap.needsRefresh();
    };
    seams.cancellations = [](frmMain& main) {
        Cancellations list;
        list.initialise(main, [&main] { main.endNicely(); });
    };
    // The source rename runs on a temporary that lasts only for this call.
    seams.replaceSource = [](frmMain& main) { SourceCodeMT().initialise(main); };
}
