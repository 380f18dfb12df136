// The booking editor's Cancel Booking, Cancel Room and Split Booking.
#include "bookings/ViewBooking.h"

#include "app/AppContext.h"
#include "app/AuditNotes.h"
#include "app/MlStringModule.h"
#include "app/Password.h"
#include "app/Refusal.h"
#include "app/SecurityAudit.h"
#include "bookings/CancelLog.h"
#include "bookings/dlgDetails.h"
#include "platform/Clock.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/Booking.h"
#include "records/DailyRate.h"
#include "records/Guest.h"
#include "records/RecordStore.h"
#include "records/RoomAvailability.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace
{

struct RemovedLeg {
    qint32 guestID;
    qint32 roomID;
};

// Split Booking and Cancel Room take one leg away from a booking the window
// showed with several: the booking must keep another, or it would be left
// with no room at all (another PC split off or cancelled the others meanwhile).
void requireAnotherLeg(Database& db, qint32 bookingID, qint32 guestID)
{
    if (db.scalar(QStringLiteral("select 1 from guest where bbbookingid = ? and bbguestid <> ? limit 1"),
                  {bookingID, guestID})
            .isNull())
        throw Refusal(getString(65540, QStringLiteral("The other rooms of this booking were split off or cancelled "
                                                      "on another PC, so this room is now its only one and was left "
                                                      "as it is. Close the window and open it again to see the "
                                                      "booking as it is now.")),
                      getString(65500, QStringLiteral("Changed on another PC")));
}

} // namespace

void ViewBooking::deleteCalendarEntries(qint32 BBRoomID, const QDate& firstDate, const QDate& leavingDate)
{
    for (QDate night = firstDate; night < leavingDate; night = night.addDays(1))
        mFrmMain->deleteCalEntry(BBRoomID, night);
}

void ViewBooking::cmdDelete_Click()
{
    if (permissionDenied(*mFrmMain, 1))
        return;
    if (bookingHasExtras(mBBBookingID)) {
        Ui::msgBox(QStringLiteral("Cannot cancel booking while a room has extras. Delete these first."), MsgButtons::OK,
                   MsgIcon::Critical, QStringLiteral("Extras exist for booking"));
        return;
    }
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

bool ViewBooking::cancelBooking()
{
    SecurityAudit audit;
    audit.User(mFrmMain->getUser());
    if (!audit.enterReason())
        return false;
    Database& db = mFrmMain->DB();
    QDate from;
    QDate leaving;
    QList<RemovedLeg> legs;
    Ui::setHourglass(true);
    const bool removed = storeOrRefuse(*mFrmMain, [&] {
        ImmediateTransaction transaction(db);
        Recordset booking = db.query(QStringLiteral("select * from booking where bbbookingid = ?"), {mBBBookingID});
        if (booking.eof())
            throw Refusal(getString(2084, QStringLiteral("Error: Could not find booking data. Call quorvel")),
                          getString(2085, QStringLiteral("Data Error")));
        from = booking.getDate(QStringLiteral("fromdate")).date();
        leaving = booking.getDate(QStringLiteral("todate")).date();
        audit.AuditNote = AuditNotes::bookingCancelled(mBBBookingID);
        audit.addAudit(db);
        CancelLog::deleteRecord(db, booking, QStringLiteral("B"), audit.UserName);
        booking = Recordset();
        Booking::remove(db, mBBBookingID);

        Recordset guests =
            db.query(QStringLiteral("select * from guest where bbbookingid = ? order by bbguestid"), {mBBBookingID});
        for (; !guests.eof(); guests.moveNext()) {
            CancelLog::deleteRecord(db, guests, QStringLiteral("G"), audit.UserName);
            legs << RemovedLeg{qint32(guests.getInt(QStringLiteral("bbguestid"))),
                               qint32(guests.getInt(QStringLiteral("bbroomid")))};
        }
        guests = Recordset();
        for (const RemovedLeg& leg : legs)
            Guest::remove(db, leg.guestID);
        transaction.commit();
    });
    if (!removed)
        return false;
    // The cache follows only what was committed.
    for (const RemovedLeg& leg : legs)
        deleteCalendarEntries(leg.roomID, from, leaving);
    mFrmMain->drawCalendar();
    Ui::setHourglass(false);
    return true;
}

void ViewBooking::cmdDeleteRoom_Click()
{
    if (permissionDenied(*mFrmMain, 2))
        return;
    if (legHasExtras(mBBGuestID)) {
        Ui::msgBox(QStringLiteral("Cannot cancel room while it has extras. Delete these first."), MsgButtons::OK,
                   MsgIcon::Critical, QStringLiteral("Extras exist for this room"));
        return;
    }
    if (Ui::msgBox(getString(2048, QStringLiteral("Cancel this leg of the booking?")), MsgButtons::YesNoDefaultNo,
                   MsgIcon::Question, getString(2049, QStringLiteral("Cancel room?"))) != MsgAnswer::Yes)
        return;
    cancelRoom();
}

void ViewBooking::cancelRoom()
{
    SecurityAudit audit;
    audit.User(mFrmMain->getUser());
    if (!audit.enterReason())
        return;
    Database& db = mFrmMain->DB();
    const bool removed = storeOrRefuse(*mFrmMain, [&] {
        ImmediateTransaction transaction(db);
        Recordset leg = db.query(
            QStringLiteral("select * from guest where bbbookingid = ? and bbroomid = ? order by bbguestid limit 1"),
            {mBBBookingID, mBBRoomID});
        if (leg.eof())
            throw Refusal(getString(2097, QStringLiteral("Error: Could not fetch guest record. Please call quorvel")),
                          getString(2098, QStringLiteral("Error fetching guest record")));
        requireAnotherLeg(db, mBBBookingID, qint32(leg.getInt(QStringLiteral("bbguestid"))));
        audit.AuditNote = AuditNotes::roomCancelled(mBBBookingID, mFrmMain->RoomName(mBBRoomID), mBBRoomID);
        audit.addAudit(db);
        CancelLog::deleteRecord(db, leg, QStringLiteral("G"), audit.UserName);
        const qint32 guestID = qint32(leg.getInt(QStringLiteral("bbguestid")));
        leg = Recordset();
        Guest::remove(db, guestID);
        transaction.commit();
    });
    if (!removed)
        return;
    deleteCalendarEntries(mBBRoomID, mdtFrom, mdtLeaving);
    mFrmMain->drawCalendar();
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

bool ViewBooking::splitLeg()
{
    Database& db = mFrmMain->DB();
    Booking booking;
    Guest leg;
    const bool split = storeOrRefuse(*mFrmMain, [&] {
        ImmediateTransaction transaction(db);
        if (!booking.fetch(db, mBBBookingID) || !leg.fetch(db, mBBGuestID))
            throw Refusal(getString(2084, QStringLiteral("Error: Could not find booking data. Call quorvel")),
                          getString(2085, QStringLiteral("Data Error")));
        // The leg and the stay the editor shows: the nights moved below are theirs.
        if (leg.BBBookingID != mBBBookingID || leg.BBRoomID != mBBRoomID || booking.FromDate.date() != mdtFrom ||
            booking.ToDate.date() != mdtLeaving)
            throw RecordGone(QStringLiteral("guest"), mBBGuestID);
        requireAnotherLeg(db, mBBBookingID, mBBGuestID);
        if (!roomIsFree(db, mBBRoomID, mdtFrom, mdtLeaving, {0, mBBGuestID}))
            throw roomTaken(*mFrmMain, mBBRoomID, mdtFrom, mdtLeaving);
        booking.BBBookingID = 0;
        booking.BookingID = 0;
        booking.BookingDate = Clock::now();
        booking.BookingType = QStringLiteral("P");
        booking.update(db);
        leg.BBBookingID = booking.BBBookingID;
        leg.update(db);
        DailyRate::changeBookingID(db, booking.BBBookingID, mBBBookingID, mBBRoomID);
        transaction.commit();
    });
    if (!split)
        return false;
    dlgDetails& w = *formDetails;
    showSingleRoom();
    w.lblBBBookingID->setText(QString::number(booking.BBBookingID));
    w.lblBookingID->setText(QStringLiteral("0"));
    mBBBookingID = booking.BBBookingID;
    mReadLeg.BBBookingID = booking.BBBookingID;
    showAccomTotal();
    deleteCalendarEntries(mBBRoomID, w.dpFrom->date(), w.dpTo->date());
    addCalendarEntries(w.dpFrom->date(), w.dpTo->date(), mBBRoomID, booking.Status, mBBClientID, leg.NoAdults,
                       qint16(leg.Child1 + leg.Child2));
    return true;
}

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
        mFrmMain->addCalEntry(night, BBRoomID, entry);
}
