// The main window's side of the calendar and the booking panel: what their
// signals open, and the summary of the selected booking below them.
#include "calendar/frmMain.h"

#include "app/MlStringModule.h"
#include "calendar/BookingPanel.h"
#include "calendar/CalendarView.h"
#include "calendar/MainWindowSeams.h"
#include "fields/qvLib.h"
#include "platform/Ui.h"

#include <QPlainTextEdit>

void frmMain::connectCalendar()
{
    CalendarView* view = m_calendarView;
    // The booking panel follows the selection first (it listens from its making).
    connect(view, &CalendarView::selectionChanged, this, &frmMain::showBookingSummary);
    connect(view, &CalendarView::dayNoteAsked, this, [this](const QDate& night, int line) {
        if (mainWindowSeams().dayNote)
            mainWindowSeams().dayNote(*this, night, line);
    });
    connect(view, &CalendarView::bookingAsked, this, [this](qint32 roomID, qint32 bookingID) {
        if (!mainWindowSeams().viewBooking)
            return;
        mainWindowSeams().viewBooking(*this, roomID, bookingID);
        showBookingSummary();
    });
    connect(view, &CalendarView::statusColoursAsked, this, [this] {
        if (mainWindowSeams().statusColours)
            mainWindowSeams().statusColours(*this);
    });
    connect(view, &CalendarView::endAsked, this, &frmMain::endNicely);
}

void frmMain::connectBookingPanel()
{
    BookingPanel* panel = m_bookingPanel;
    connect(panel, &BookingPanel::openChanged, this, &frmMain::layoutBookingPanel);
    connect(panel, &BookingPanel::bookAsked, this, [this] {
        if (mainWindowSeams().confirmBooking)
            mainWindowSeams().confirmBooking(*this);
        else
            Ui::msgBox(QStringLiteral("Making a booking is not available in this version."), MsgButtons::OK,
                       MsgIcon::Information, QStringLiteral("Not available"));
    });
    connect(panel, &BookingPanel::quoteAsked, this, [this] {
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
    const std::optional<CalendarSelection::Booked> booked = m_calendarView->selection().booked;
    if (!booked) {
        txtDetails->clear();
        return;
    }
    const Recordset rs = DB().query(
        QStringLiteral("select client.title, client.firstname, client.surname, client.company, client.phoneno, "
                       "guest.noadults, guest.child1, guest.child2, booking.notes, booking.source "
                       "from booking inner join guest on booking.bbbookingid = guest.bbbookingid "
                       "left join client on guest.bbclientid = client.bbclientid "
                       "where booking.bbbookingid = ? and guest.bbroomid = ? order by guest.bbguestid"),
        {booked->bookingID, booked->roomID});
    if (rs.eof()) {
        // Changed or removed elsewhere: the calendar catches up.
        m_calendarView->refreshCalendar();
        return;
    }
    const auto text = [&rs](const char* column) { return fieldText(rs, QLatin1String(column)); };
    const int adults = static_cast<int>(rs.getInt(QStringLiteral("noadults")));
    const int children = static_cast<int>(rs.getInt(QStringLiteral("child1")) + rs.getInt(QStringLiteral("child2")));
    QString details = formatClientName(text("title"), text("firstname"), text("surname"), text("company"));
    if (!text("phoneno").isEmpty())
        details += QStringLiteral(" / ") + text("phoneno");
    details += QStringLiteral(" (") + QString::number(adults) + QStringLiteral(" adult");
    if (adults >= 2)
        details += QLatin1Char('s');
    if (children == 1)
        details += QStringLiteral(", 1 Child");
    else if (children >= 2)
        details += QStringLiteral(", ") + QString::number(children) + QStringLiteral(" children");
    details += QLatin1Char(')');
    if (!text("notes").isEmpty())
        details += QStringLiteral("\r\n") + text("notes");
    if (!text("source").isEmpty())
        details += QStringLiteral("\r\n") + getString(1907, QStringLiteral("Source: ")) + text("source");
    txtDetails->setPlainText(details);
}

void frmMain::retellBookingPanel()
{
    m_bookingPanel->retell();
    if (!txtDetails->toPlainText().isEmpty())
        showBookingSummary();
}
