// The booking editor's Cancel Booking, Cancel Room and Split Booking.
#include "bookings/ViewBooking.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/Password.h"
#include "app/Refusal.h"
#include "app/SecurityAudit.h"
#include "bookings/LegChanges.h"
#include "bookings/dlgDetails.h"
#include "platform/Ui.h"
#include "records/BookingLegs.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

// Removes the cached calendar entry of each night from firstDate up to, but not including,
// leavingDate, as the leaving day is no night of the stay. Arriving on day 10 and leaving on day
// 13 takes off days 10, 11 and 12; when leavingDate is not after firstDate nothing is removed.
void ViewBooking::deleteCalendarEntries(qint32 BBRoomID, const QDate& firstDate, const QDate& leavingDate)
{
    for (QDate night = firstDate; night < leavingDate; night = night.addDays(1))
        m_context->deleteCalEntry(BBRoomID, night);
}

// Stops when permission is refused or while the booking has extras, then asks before cancelling.
// The window closes only once cancelBooking reports the rows removed, so a declined reason or a
// refused store leaves it open.
void ViewBooking::cmdDelete_Click()
{
    if (permissionDenied(*m_context, 1))
        return;
    if (bookingHasExtras(m_context->DB(), mBBBookingID)) {
        const Refusal refusal = extrasInTheWay(true);
        Ui::msgBox(refusal.text, MsgButtons::OK, MsgIcon::Critical, refusal.title);
        return;
    }
    // A visible View Rooms button is taken to mean the booking has more than one leg, which
    // changes only the wording of the question.
    const bool several = !formDetails->cmdViewRooms->isHidden();
    const QString question =
        several ? getString(2061, QStringLiteral("This booking has multiple rooms. Do you mean to delete the whole "
                                                 "booking?"))
                : getString(2063, QStringLiteral("Cancel this booking and free the room/date(s) ?"));
    const QString title = several ? getString(2062, QStringLiteral("Delete whole booking?"))
                                  : getString(2064, QStringLiteral("Cancel Booking?"));
    if (Ui::msgBox(question, MsgButtons::YesNoDefaultNo, MsgIcon::Question, title) != MsgAnswer::Yes)
        return;
    if (cancelBooking())
        formDetails->close();
}

// The reason is asked first, and a person who gives none cancels nothing. On a refused store the
// hourglass is cleared, afterRefusal runs and false is returned.
bool ViewBooking::cancelBooking()
{
    SecurityAudit audit;
    audit.User(m_context->getUser());
    if (!audit.enterReason())
        return false;
    CancelledBooking cancelled;
    Ui::setHourglass(true);
    const bool removed = storeOrRefuse(
        *m_context, [&] { cancelled = cancelBookingRows(m_context->DB(), mBBBookingID, mBBGuestID, audit); });
    if (!removed) {
        Ui::setHourglass(false);
        afterRefusal();
        return false;
    }
    // The cache follows only what was committed; a stay or a room that could
    // not be read has no nights to take off, so the calendar reads the diary again.
    if (cancelled.arrival.isValid() && cancelled.leaving.isValid() && cancelled.roomsRead)
        for (qint32 room : cancelled.rooms)
            deleteCalendarEntries(room, cancelled.arrival, cancelled.leaving);
    else
        m_context->initCalendar();
    m_context->drawCalendar();
    Ui::setHourglass(false);
    return true;
}

void ViewBooking::cmdDeleteRoom_Click()
{
    if (permissionDenied(*m_context, 2))
        return;
    if (legHasExtras(m_context->DB(), mBBGuestID)) {
        const Refusal refusal = extrasInTheWay(false);
        Ui::msgBox(refusal.text, MsgButtons::OK, MsgIcon::Critical, refusal.title);
        return;
    }
    if (Ui::msgBox(getString(2048, QStringLiteral("Cancel this leg of the booking?")), MsgButtons::YesNoDefaultNo,
                   MsgIcon::Question, getString(2049, QStringLiteral("Cancel room?"))) != MsgAnswer::Yes)
        return;
    cancelRoom();
}

// Works as cancelBooking for one leg, without an hourglass or a result. The row and the calendar
// nights are those of mOrigBBRoomID and mdtFrom to mdtLeaving, which are the stored room and stay,
// not a room or dates picked in the editor and not yet saved.
void ViewBooking::cancelRoom()
{
    SecurityAudit audit;
    audit.User(m_context->getUser());
    if (!audit.enterReason())
        return;
    const bool removed = storeOrRefuse(*m_context, [&] {
        cancelLegRow(m_context->DB(), mBBBookingID, mBBGuestID, mOrigBBRoomID, m_context->RoomName(mOrigBBRoomID),
                     audit);
    });
    if (!removed) {
        afterRefusal();
        return;
    }
    // A stay that could not be read has no nights to take off: the calendar reads the diary again.
    if (mdtFrom.isValid() && mdtLeaving.isValid())
        deleteCalendarEntries(mOrigBBRoomID, mdtFrom, mdtLeaving);
    else
        m_context->initCalendar();
    m_context->drawCalendar();
    formDetails->close();
}

void ViewBooking::cmdSplit_Click()
{
    if (warnUnsavedChanges())
        return;
    if (Ui::msgBox(getString(2088, QStringLiteral("Are you sure you want to split this leg into a booking of its own?")),
                   MsgButtons::YesNo, MsgIcon::Question, getString(2089, QStringLiteral("Split Booking?"))) !=
        MsgAnswer::Yes)
        return;
    splitLeg();
}

// Moves the leg onto a booking of its own and turns the window onto it, with the new key shown.
// mBBBookingID is set before the calendar is rebuilt because addCalendarEntries stamps each entry
// with it. The nights are taken off and put back so the cache lists them under the new booking,
// with its status and the leg's occupancy.
bool ViewBooking::splitLeg()
{
    SplitLeg split;
    const bool done = storeOrRefuse(*m_context, [&] {
        split = splitLegOff(*m_context, mBBBookingID, mBBGuestID, mBBRoomID, mdtFrom, mdtLeaving);
    });
    if (!done) {
        afterRefusal();
        return false;
    }
    const Booking& booking = split.booking;
    const Guest& leg = split.leg;
    dlgDetails& w = *formDetails;
    showSingleRoom();
    w.lblBBBookingID->setText(QString::number(booking.BBBookingID));
    w.lblBookingID->setText(QStringLiteral("0"));
    mBBBookingID = booking.BBBookingID;
    // The new booking is the window's own copy of the old one, and the leg moved onto it.
    mBookingAsRead = mBookingAsRead.forKey(booking.BBBookingID);
    mLegAsRead.shown(QStringLiteral("bbbookingid"), booking.BBBookingID);
    showAccomTotal();
    deleteCalendarEntries(mBBRoomID, w.dpFrom->date(), w.dpTo->date());
    addCalendarEntries(w.dpFrom->date(), w.dpTo->date(), mBBRoomID, booking.Status, mBBClientID, leg.NoAdults,
                       qint16(leg.Child1 + leg.Child2));
    return true;
}

// Builds one CalendarCache entry and shares it across every night from firstDate up to, but not
// including, leavingDate, so all those nights point to the same object. Its booking key is
// whatever mBBBookingID holds at the time of the call.
void ViewBooking::addCalendarEntries(const QDate& firstDate, const QDate& leavingDate, qint32 BBRoomID,
                                     const QString& status, qint32 BBClientID, qint16 adults, qint16 children)
{
    auto entry = std::make_shared<CalendarCache>();
    entry->BBBookingID = mBBBookingID;
    entry->Status = status;
    entry->Arrival = firstDate;
    entry->BBClientID = BBClientID;
    entry->NoAdults = adults;
    entry->Children = children;
    for (QDate night = firstDate; night < leavingDate; night = night.addDays(1))
        m_context->addCalEntry(night, BBRoomID, entry);
}
