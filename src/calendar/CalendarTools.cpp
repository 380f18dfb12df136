/*
 * Fills each hook of the shared main-window seams with a lambda that takes the main window. The
 * day-note, status-colour, occupancy and check-in/out hooks build their tool as a local and
 * initialise it, so each opening gets a new one. The folder, template and remote-support hooks
 * pass straight on to functions.
 */
#include "calendar/CalendarTools.h"

#include "calendar/CalendarEvent.h"
#include "calendar/CheckInOut.h"
#include "calendar/ColourPicker.h"
#include "calendar/MainWindowSeams.h"
#include "calendar/Occupancy.h"
#include "calendar/RemoteSupport.h"
#include "calendar/TemplateFolders.h"
#include "calendar/frmMain.h"

void registerCalendarTools()
{
    MainWindowSeams& s = mainWindowSeams();
    s.dayNote = [](frmMain& main, const QDate& night, int line) {
        CalendarEvent editor;
        editor.initialise(main, night, qint16(line), main.eventAt(night, line));
    };
    s.statusColours = [](frmMain& main) { ColourPicker().initialise(main); };
    s.occupancy = [](frmMain& main) { Occupancy().initialise(main); };
    s.checkInOut = [](frmMain& main, int list) {
        CheckInOut lists;
        // The viewBooking hook is looked up when the list asks, not when this lambda is made, so
        // the request does nothing while that hook is empty.
        lists.viewBooking = [&main](qint32 roomID, qint32 bookingID) {
            if (mainWindowSeams().viewBooking)
                mainWindowSeams().viewBooking(main, roomID, bookingID);
        };
        lists.initialise(main, qint16(list));
    };
    s.invoiceFolder = [](frmMain& main) { openInvoiceFolder(main); };
    s.quorvelFolder = [](frmMain&) { openProgramFolder(); };
    s.excelTemplate = [](frmMain& main, const QString& kind) { openExcelTemplate(main, kind); };
    s.wordTemplate = [](frmMain& main, const QString& kind) { openWordTemplate(main, kind); };
    s.remoteSupport = [](frmMain&) { RemoteSupport::instance().start(); };
}
