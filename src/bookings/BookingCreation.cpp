/*
 * Stores a new desk booking in two phases. The first phase writes nothing: it reads the booker's
 * rate sheet and the currency, prices every room for every night with rounded amounts, and works
 * out the deposit from their total. The second phase runs in one write-locked transaction. It
 * checks again that each room is free and the booker is as read, creates a new client when there
 * is none, and writes the booking, one guest leg per room, one daily rate per room and night, and
 * an audit line. Only after the commit are the calendar cache and the guest-name cache updated and
 * the caller's booker overwritten.
 */
#include "bookings/BookingCreation.h"

#include "app/AppContext.h"
#include "app/AuditNotes.h"
#include "app/DiaryLib.h"
#include "app/Refusal.h"
#include "app/RowAsRead.h"
#include "app/SecurityAudit.h"
#include "bookings/Deposit.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/Transaction.h"
#include "rates/RatesCalculator.h"
#include "records/Booking.h"
#include "records/DailyRate.h"
#include "records/Guest.h"
#include "records/RateSheet.h"
#include "records/RoomAvailability.h"
#include "records/client.h"

#include <vector>

namespace
{

// Each room with its nights priced before the transaction, so the rows written are exactly the
// amounts the deposit was worked out from.
struct PricedRoom {
    NewBookingRoom room;
    std::vector<double> nights; // rounded, arrival night first
};

// Inserts an active client built from the typed names, with rate sheet 0, and returns the key that
// update() leaves in BBClientID; it also sets booker.ShortName, which the caller later caches.
qint32 createClient(Database& db, NewBooker& booker)
{
    client c;
    c.ClientID = 0;
    c.DateCreated = Clock::now();
    c.CreatedOn = QStringLiteral("P");
    c.ClientType = booker.ClientType;
    c.FirstName = booker.FirstName;
    c.Surname = booker.Surname;
    c.Company = booker.Company;
    c.Active = QStringLiteral("Y");
    c.BBRateSheetID = 0;
    booker.ShortName = shortClientName(c.FirstName, c.Surname, c.Company);
    c.update(db);
    return c.BBClientID;
}

} // namespace

CreatedBooking createDeskBooking(AppContext& main, const QDate& fromDate, const QDate& toDate, NewBooker& bookerInOut,
                                 const QList<NewBookingRoom>& rooms)
{
    Database& db = main.DB();
    // The caller's booker changes only once everything is stored.
    NewBooker booker = bookerInOut;

    // Reading first: the booker's rate sheet, the currency and every price,
    // so that the deposit question comes before anything is written.
    qint32 rateSheet = 0;
    // For an existing booker, this records the client as shown plus the rate sheet that priced the
    // nights, so require() inside the transaction refuses if either has changed since.
    RowAsRead bookerAsRead;
    if (booker.MadeBy != 0) {
        bookerAsRead = activeClientAsShown(booker.MadeBy);
        client c;
        // A client that cannot be fetched leaves rateSheet at 0, and every room is then priced
        // against sheet 0.
        if (c.fetch(db, booker.MadeBy)) {
            // Never priced at a sheet made up for one that cannot be read.
            if (!c.BBRateSheetID)
                throw DbError::unreadable(
                    QStringLiteral("The rate sheet of client %1 cannot be read").arg(booker.MadeBy));
            rateSheet = *c.BBRateSheetID;
            bookerAsRead.shown(QStringLiteral("bbratesheetid"), rateSheet);
        }
    }
    // The setup's currency is used unless the rate sheet fetches, in which case the sheet's own
    // code replaces it.
    QString currency = main.getBBSetup().CurrencyCode;
    {
        RateSheet sheet;
        if (sheet.fetch(db, rateSheet))
            currency = sheet.CurrencyCode;
    }
    // The day count is the number of nights: arrival on the 1st and leaving on the 4th gives 3,
    // priced as DailyRate(1) to DailyRate(3).
    const int nights = int(fromDate.daysTo(toDate));
    std::vector<PricedRoom> priced;
    double total = 0;
    for (const NewBookingRoom& room : rooms) {
        NoGuests guests;
        guests.BBRoomID = room.BBRoomID;
        guests.NoAdults = room.NoAdults;
        guests.Child1 = room.Child1;
        guests.Child2 = room.Child2;
        RatesCalculator calculator;
        calculator.initialise(db, room.BBRateID, fromDate, toDate, guests, rateSheet);
        PricedRoom p{room, {}};
        for (int n = 1; n <= nights; ++n) {
            // Each night is rounded before it is added, so the total equals the sum of the amounts
            // stored below, to the cent.
            const double rate = roundAmount(calculator.DailyRate(n));
            p.nights.push_back(rate);
            total = ExactMoney::add(total, rate);
        }
        priced.push_back(std::move(p));
    }
    const double deposit = calculateDeposit(main, total, nights);

    // Write-locked: the rooms found free here stay free until the booking lands.
    ImmediateTransaction transaction(db);
    // The first room found taken throws before any write, so the transaction is never committed.
    for (const PricedRoom& p : priced)
        if (!roomIsFree(db, p.room.BBRoomID, fromDate, toDate))
            throw roomTaken(main, p.room.BBRoomID, fromDate, toDate);
    // The booker chosen, still active (one retired on another PC has handed
    // its bookings on), on the rate sheet the nights were priced by.
    bookerAsRead.require(db);
    // The new client is created inside the same transaction, so it is stored only if the commit
    // goes through.
    if (booker.MadeBy == 0)
        booker.MadeBy = createClient(db, booker);

    Booking booking;
    booking.BookingID = 0;
    booking.BookingType = QStringLiteral("P");
    booking.BookingDate = Clock::now();
    booking.FromDate = DbDate::at(fromDate);
    booking.ToDate = DbDate::at(toDate);
    booking.Status = QStringLiteral("W");
    booking.MadeBy = booker.MadeBy;
    booking.BBRateSheetID = rateSheet;
    booking.BBAccountID = 0;
    booking.AgentComm = 0;
    booking.CurrencyCode = currency;
    booking.ExchangeRate = 0;
    booking.Deposit = deposit;
    // update() assigns BBBookingID, and every leg and night below is keyed by it.
    booking.update(db);

    CreatedBooking created;
    created.BBBookingID = booking.BBBookingID;
    for (const PricedRoom& p : priced) {
        Guest leg;
        leg.BBBookingID = booking.BBBookingID;
        leg.BBRoomID = p.room.BBRoomID;
        leg.BBClientID = booker.MadeBy;
        leg.BBRateID = p.room.BBRateID;
        leg.NoAdults = p.room.NoAdults;
        leg.Child1 = p.room.Child1;
        leg.Child2 = p.room.Child2;
        leg.update(db);
        // The first room in list order becomes the one the editor opens on; an empty list leaves
        // it 0.
        if (created.BBRoomID == 0)
            created.BBRoomID = p.room.BBRoomID;
    }
    for (const PricedRoom& p : priced) {
        // Night n falls on fromDate plus n days, so index 0 is the arrival night and holds
        // DailyRate(1).
        for (int n = 0; n < int(p.nights.size()); ++n) {
            DailyRate night;
            night.CalDate = DbDate::at(fromDate.addDays(n));
            night.BBBookingID = booking.BBBookingID;
            night.BBRoomID = p.room.BBRoomID;
            night.RoomRate = p.nights[n];
            night.update(db);
        }
    }

    SecurityAudit audit;
    audit.User(main.getUser());
    audit.addAudit(db, AuditNotes::newBooking(booking.BBBookingID));
    // The commit comes before any cache change, so a failure above leaves the calendar untouched.
    transaction.commit();

    // One calendar entry per room, shared by its nights.
    for (const PricedRoom& p : priced) {
        // All nights of a room point to one shared entry; Children is the sum, so 1 and 2 give 3.
        auto entry = std::make_shared<CalendarCache>();
        entry->BBBookingID = booking.BBBookingID;
        entry->Status = QStringLiteral("W");
        entry->Arrival = fromDate;
        entry->BBClientID = booker.MadeBy;
        entry->NoAdults = p.room.NoAdults;
        entry->Children = qint16(p.room.Child1 + p.room.Child2);
        for (QDate night = fromDate; night < toDate; night = night.addDays(1))
            main.addCalEntry(night, p.room.BBRoomID, entry);
    }
    // The name is cached only when some room was booked.
    if (!rooms.isEmpty())
        main.cacheGuest(booker.MadeBy, booker.ShortName);
    // The caller now sees the new client's key in MadeBy and the ShortName that createClient set.
    bookerInOut = booker;
    return created;
}
