#include "bookings/LegChanges.h"

#include "app/AppContext.h"
#include "app/AuditNotes.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/RowAsRead.h"
#include "app/SecurityAudit.h"
#include "bookings/CancelLog.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/Transaction.h"
#include "rates/NoGuests.h"
#include "rates/RatesCalculator.h"
#include "records/BookingLegs.h"
#include "records/DailyRate.h"
#include "records/DbLog.h"
#include "records/ListCells.h"
#include "records/RecordStore.h"
#include "records/RoomAvailability.h"

#include <QSet>

namespace
{

// Split Booking and Cancel Room take one leg away from a booking the window
// showed with several: the booking must keep another, or it would be left
// with no room at all (another PC split off or cancelled the others meanwhile).
void requireAnotherLeg(Database& db, qint32 bookingID, qint32 guestID)
{
    if (!hasOtherLeg(db, bookingID, guestID))
        throw Refusal(getString(65540, QStringLiteral("The other rooms of this booking were split off or cancelled "
                                                      "on another PC, so this room is now its only one and was left "
                                                      "as it is. Close the window and open it again to see the "
                                                      "booking as it is now.")),
                      getString(65500, QStringLiteral("Changed on another PC")));
}

// The nights of one room of the booking stored with a date that can be read.
QSet<QDate> storedNights(Database& db, qint32 bookingID, qint32 roomID)
{
    QSet<QDate> nights;
    for (Recordset rs = db.query(QStringLiteral("select caldate from dailyrate where bbbookingid = ? and bbroomid = ?"),
                                 {bookingID, roomID});
         !rs.eof(); rs.moveNext())
        if (const std::optional<QDate> night = ListCells(rs).day(QStringLiteral("caldate")))
            nights.insert(*night);
    return nights;
}

// What keeps a leg's nights from being priced: the first of its party's
// values that cannot be read, naming them all.
DbError partyUnreadable(const LegParty& leg)
{
    return DbError::unreadable(QStringLiteral("The %1 of leg %2 cannot be read")
                                   .arg(leg.unread.join(QStringLiteral(", ")))
                                   .arg(leg.guestID),
                               {QStringLiteral("guest"), leg.unread.first(), QStringLiteral("BBGuestID"), leg.guestID});
}

} // namespace

void requireLegWhereShown(Database& db, qint32 guestID, qint32 bookingID, qint32 roomID)
{
    RowAsRead(QStringLiteral("guest"), QStringLiteral("bbguestid"), guestID)
        .shown(QStringLiteral("bbbookingid"), bookingID)
        .shown(QStringLiteral("bbroomid"), roomID)
        .require(db);
}

Refusal extrasInTheWay(bool wholeBooking)
{
    return wholeBooking ? Refusal(QStringLiteral("Cannot cancel booking while a room has extras. Delete these first."),
                                  QStringLiteral("Extras exist for booking"))
                        : Refusal(QStringLiteral("Cannot cancel room while it has extras. Delete these first."),
                                  QStringLiteral("Extras exist for this room"));
}

CancelledBooking cancelBookingRows(Database& db, qint32 bookingID, qint32 guestID, SecurityAudit& audit)
{
    CancelledBooking cancelled;
    ImmediateTransaction transaction(db);
    // Cancelled on another PC already: said so, and its copy is not made again.
    Recordset booking = bookingRow(db, bookingID);
    if (booking.eof())
        throw changedElsewhere();
    // The leg the editor shows still of it, wherever it stands: split off on
    // another PC, its room would stay booked under a booking never shown.
    RowAsRead(QStringLiteral("guest"), QStringLiteral("bbguestid"), guestID)
        .shown(QStringLiteral("bbbookingid"), bookingID)
        .require(db);
    // An extra added on another PC since the window looked would be left on no booking.
    if (bookingHasExtras(db, bookingID))
        throw extrasInTheWay(true);
    // A stay another program damaged does not keep the booking from being
    // cancelled: its rows are copied as stored, and no nights are named.
    ListCells stay(booking);
    cancelled.arrival = stay.day(QStringLiteral("fromdate")).value_or(QDate());
    cancelled.leaving = stay.day(QStringLiteral("todate")).value_or(QDate());
    audit.AuditNote = AuditNotes::bookingCancelled(bookingID);
    audit.addAudit(db);
    CancelLog::deleteRecord(db, booking, QStringLiteral("B"), audit.UserName);
    booking = Recordset();
    Booking::remove(db, bookingID);

    QList<qint32> legs;
    for (Recordset guests = legRows(db, bookingID); !guests.eof(); guests.moveNext()) {
        CancelLog::deleteRecord(db, guests, QStringLiteral("G"), audit.UserName);
        legs << qint32(guests.getInt(QStringLiteral("bbguestid")));
        // A room another program damaged has no cells the calendar can name.
        if (const std::optional<qint32> room = ListCells(guests).whole(QStringLiteral("bbroomid")))
            cancelled.rooms << *room;
        else
            cancelled.roomsRead = false;
    }
    for (qint32 leg : legs)
        Guest::remove(db, leg);
    transaction.commit();
    return cancelled;
}

void cancelLegRow(Database& db, qint32 bookingID, qint32 guestID, qint32 roomID, const QString& roomName,
                  SecurityAudit& audit)
{
    ImmediateTransaction transaction(db);
    // Cancelled or moved on another PC, the calendar cells and the audit line
    // would name the wrong room.
    requireLegWhereShown(db, guestID, bookingID, roomID);
    if (legHasExtras(db, guestID))
        throw extrasInTheWay(false);
    Recordset leg = legRow(db, guestID);
    requireAnotherLeg(db, bookingID, guestID);
    audit.AuditNote = AuditNotes::roomCancelled(bookingID, roomName, roomID);
    audit.addAudit(db);
    CancelLog::deleteRecord(db, leg, QStringLiteral("G"), audit.UserName);
    leg = Recordset();
    Guest::remove(db, guestID);
    transaction.commit();
}

SplitLeg splitLegOff(AppContext& context, qint32 bookingID, qint32 guestID, qint32 roomID, const QDate& arrival,
                     const QDate& leaving)
{
    Database& db = context.DB();
    SplitLeg split;
    Booking& booking = split.booking;
    Guest& leg = split.leg;
    ImmediateTransaction transaction(db);
    // The leg and the stay the editor shows: the nights moved below are
    // theirs. A booking or leg cancelled on another PC is gone.
    requireLegWhereShown(db, guestID, bookingID, roomID);
    RowAsRead(QStringLiteral("booking"), QStringLiteral("bbbookingid"), bookingID)
        .shown(QStringLiteral("fromdate"), arrival)
        .shown(QStringLiteral("todate"), leaving)
        .require(db);
    requireRow(booking.fetch(db, bookingID), QStringLiteral("booking"), bookingID);
    requireRow(leg.fetch(db, guestID), QStringLiteral("guest"), guestID);
    requireAnotherLeg(db, bookingID, guestID);
    if (!roomIsFree(db, roomID, arrival, leaving, {0, guestID}))
        throw roomTaken(context, roomID, arrival, leaving);
    booking.BBBookingID = 0;
    booking.BookingID = 0;
    booking.BookingDate = Clock::now();
    booking.BookingType = QStringLiteral("P");
    booking.update(db);
    leg.BBBookingID = booking.BBBookingID;
    leg.update(db);
    DailyRate::changeBookingID(db, booking.BBBookingID, bookingID, roomID);
    transaction.commit();
    return split;
}

void rebuildDailyRates(Database& db, qint32 bookingID, qint32 rateSheetID, const QDate& oldArrival,
                       const QDate& oldLeaving, const QDate& arrival, const QDate& leaving)
{
    if (arrival == oldArrival && leaving == oldLeaving)
        return;
    const bool oldKnown = oldArrival.isValid() && oldLeaving.isValid();
    if (!oldKnown || oldArrival < arrival)
        DailyRate::deleteBeforeDate(db, bookingID, DbDate::at(arrival));
    if (!oldKnown || leaving < oldLeaving)
        DailyRate::deleteAfterDate(db, bookingID, DbDate::at(leaving));

    RatesCalculator calculator;
    // Only what the nights are priced by is read: a value of a leg another
    // program damaged elsewhere in its row keeps nothing from being priced.
    for (const LegParty& leg : legParties(db, bookingID)) {
        if (!leg.unread.isEmpty())
            throw partyUnreadable(leg);
        const NoGuests guests{*leg.roomID, *leg.adults, *leg.child1, *leg.child2};
        calculator.initialise(db, *leg.rateID, arrival, leaving, guests, rateSheetID);
        const QSet<QDate> kept = oldKnown ? QSet<QDate>() : storedNights(db, bookingID, *leg.roomID);
        for (QDate night = arrival; night < leaving; night = night.addDays(1)) {
            if (oldKnown ? night >= oldArrival && night < oldLeaving : kept.contains(night))
                continue;
            DailyRate rate;
            rate.CalDate = DbDate::at(night);
            rate.BBBookingID = bookingID;
            rate.BBRoomID = *leg.roomID;
            rate.RoomRate = roundAmount(calculator.DailyRate(int(arrival.daysTo(night)) + 1));
            rate.update(db);
        }
    }
}

RestoredNights priceRestoredLeg(Database& db, qint32 bookingID, qint32 guestID)
{
    RestoredNights result;
    const Recordset booking = db.query(QStringLiteral("select fromdate, todate, bbratesheetid, status from booking "
                                                      "where bbbookingid = ?"),
                                       {bookingID});
    const Recordset leg = db.query(QStringLiteral("select bbguestid, bbroomid, noadults, child1, child2, bbrateid "
                                                  "from guest where bbguestid = ?"),
                                   {guestID});
    if (booking.eof() || leg.eof())
        return result;
    ListCells stay(booking);
    const std::optional<QDate> arrival = stay.day(QStringLiteral("fromdate"));
    const std::optional<QDate> leaving = stay.day(QStringLiteral("todate"));
    const std::optional<qint32> sheet = stay.whole(QStringLiteral("bbratesheetid"));
    const LegParty party = legParty(leg);
    if (!arrival || !leaving || !party.roomID || stay.text(QStringLiteral("status")) == QLatin1String("U"))
        return result;
    const QSet<QDate> stored = storedNights(db, bookingID, *party.roomID);
    QList<QDate> missing;
    for (QDate night = *arrival; night < *leaving; night = night.addDays(1))
        if (!stored.contains(night))
            missing << night;
    if (missing.isEmpty())
        return result;
    if (!party.unread.isEmpty()) {
        result.unread = partyUnreadable(party);
        return result;
    }
    if (!sheet) {
        result.unread = DbError::unreadable(QStringLiteral("The rate sheet of booking %1 cannot be read").arg(bookingID),
                                            {QStringLiteral("booking"), QStringLiteral("BBRateSheetID"),
                                             QStringLiteral("BBBookingID"), bookingID});
        return result;
    }

    const NoGuests guests{*party.roomID, *party.adults, *party.child1, *party.child2};
    // Every price is worked out before one is written: a rate that cannot be
    // read leaves the nights as they were and the room restored all the same.
    QList<std::pair<double, bool>> prices;
    try {
        RatesCalculator calculator;
        calculator.initialise(db, *party.rateID, *arrival, *leaving, guests, *sheet);
        for (const QDate& night : std::as_const(missing)) {
            const int n = int(arrival->daysTo(night)) + 1;
            prices.append({roundAmount(calculator.DailyRate(n)), calculator.priced(n)});
        }
    } catch (const DbError& error) {
        if (error.cause() != DbError::Cause::Unreadable)
            throw;
        result.unread = error;
        return result;
    }
    ExactMoney::Sum total;
    for (qsizetype i = 0; i < missing.size(); ++i) {
        DailyRate rate;
        rate.CalDate = DbDate::at(missing.at(i));
        rate.BBBookingID = bookingID;
        rate.BBRoomID = *party.roomID;
        rate.RoomRate = prices.at(i).first;
        rate.update(db);
        if (prices.at(i).second) {
            ++result.priced;
            total += rate.RoomRate;
        } else {
            result.unrated << missing.at(i);
        }
    }
    result.total = total.value();
    // The service learns a leg's prices through its booking.
    logUpdate(db, QStringLiteral("booking"), bookingID);
    return result;
}
