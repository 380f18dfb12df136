// The main window's side of the calendar and the booking panel: what their
// signals open, and the summary of the selected booking below them.
#include "calendar/frmMain.h"

#include "app/MlStringModule.h"
#include "calendar/BookingPanel.h"
#include "calendar/CalendarView.h"
#include "calendar/MainWindowSeams.h"
#include "fields/qvLib.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "records/BookingLegs.h"

#include <QPlainTextEdit>

// Wires the calendar's requests to this window; each optional part is looked up in mainWindowSeams
// when the signal arrives, so a request whose seam is absent does nothing.
void frmMain::connectCalendar()
{
    CalendarView* view = m_calendarView;
    // The booking panel follows the selection first (it listens from its making).
    connectGuarded(view, &CalendarView::selectionChanged, this, &frmMain::showBookingSummary);
    connectGuarded(view, &CalendarView::dayNoteAsked, this, [this](const QDate& night, int line) {
        if (mainWindowSeams().dayNote)
            mainWindowSeams().dayNote(*this, night, line);
    });
    // The summary is rebuilt after viewBooking returns, so the text below shows whatever state the
    // booking dialog left the booking in.
    connectGuarded(view, &CalendarView::bookingAsked, this, [this](qint32 roomID, qint32 bookingID) {
        if (!mainWindowSeams().viewBooking)
            return;
        mainWindowSeams().viewBooking(*this, roomID, bookingID);
        showBookingSummary();
    });
    connectGuarded(view, &CalendarView::statusColoursAsked, this, [this] {
        if (mainWindowSeams().statusColours)
            mainWindowSeams().statusColours(*this);
    });
    // The calendar's end request closes the window without the exit question.
    connectGuarded(view, &CalendarView::endAsked, this, &frmMain::endNicely);
}

// Opening or closing the panel lays the window out again; booking and quoting fall back to an
// information box when their seam is absent.
void frmMain::connectBookingPanel()
{
    BookingPanel* panel = m_bookingPanel;
    connectGuarded(panel, &BookingPanel::openChanged, this, &frmMain::layoutBookingPanel);
    connectGuarded(panel, &BookingPanel::bookAsked, this, [this] {
        if (mainWindowSeams().confirmBooking)
            mainWindowSeams().confirmBooking(*this);
        else
            Ui::msgBox(QStringLiteral("Making a booking is not available in this version."), MsgButtons::OK,
                       MsgIcon::Information, QStringLiteral("Not available"));
    });
    connectGuarded(panel, &BookingPanel::quoteAsked, this, [this] {
        if (mainWindowSeams().quickQuote)
            mainWindowSeams().quickQuote(*this);
        else
            Ui::msgBox(QStringLiteral("Quick quotes are not available in this version."), MsgButtons::OK,
                       MsgIcon::Information, QStringLiteral("Not available"));
    });
}

void frmMain::showBookingSummary()
{
    // A dialog opened from here may have ended the program (a failed drawing).
    if (m_closing || !hasDB())
        return;
    // Only a cell holding a booking has a summary; an empty cell or no selection leaves the
    // details box blank.
    const std::optional<CalendarSelection::Booked> booked = m_calendarView->selection().booked;
    if (!booked) {
        txtDetails->clear();
        return;
    }
    // No summary means the booking and room pair no longer matches a stored leg.
    const std::optional<LegSummary> leg = legSummary(DB(), booked->bookingID, booked->roomID);
    if (!leg) {
        // Changed or removed elsewhere: the calendar catches up.
        m_calendarView->refreshCalendar();
        return;
    }
    QString details = formatClientName(leg->title, leg->firstName, leg->surname, leg->company);
    if (!leg->phone.isEmpty())
        details += QStringLiteral(" / ") + leg->phone;
    // Counts that cannot be read are left out, never shown as 0.
    if (leg->adults && leg->children) {
        const int adults = *leg->adults;
        const int children = *leg->children;
        details += QStringLiteral(" (") + QString::number(adults) + QStringLiteral(" adult");
        if (adults >= 2)
            details += QLatin1Char('s');
        if (children == 1)
            details += QStringLiteral(", 1 Child");
        else if (children >= 2)
            details += QStringLiteral(", ") + QString::number(children) + QStringLiteral(" children");
        details += QLatin1Char(')');
    }
    // Notes and source each start on a new line, with CRLF breaks.
    if (!leg->notes.isEmpty())
        details += QStringLiteral("\r\n") + leg->notes;
    if (!leg->source.isEmpty())
        details += QStringLiteral("\r\n") + getString(1907, QStringLiteral("Source: ")) + leg->source;
    txtDetails->setPlainText(details);
}

void frmMain::retellBookingPanel()
{
    m_bookingPanel->retell();
    // The summary is rebuilt only while one is shown, so its Source label follows the new language
    // and an empty box stays empty.
    if (!txtDetails->toPlainText().isEmpty())
        showBookingSummary();
}
