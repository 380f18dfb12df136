// The booking editor's Save Changes and the checks in front of it.
#include "bookings/ViewBooking.h"

#include "app/AppContext.h"
#include "app/AuditNotes.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/SecurityAudit.h"
#include "app/StatusLists.h"
#include "app/WidgetHelpers.h"
#include "bookings/GuestCountBox.h"
#include "bookings/LegChanges.h"
#include "bookings/dlgDetails.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "rates/viewRates.h"
#include "records/BookingLegs.h"
#include "records/DailyRate.h"
#include "records/RecordStore.h"
#include "records/RoomAvailability.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStringList>

namespace
{

QString noAvailabilityText()
{
    return getString(2081, QStringLiteral("No availability for these dates"));
}

QString noAvailabilityTitle()
{
    return getString(2080, QStringLiteral("Incorrect dates."));
}

void noAvailability()
{
    Ui::msgBox(noAvailabilityText(), MsgButtons::OK, MsgIcon::Critical, noAvailabilityTitle());
}

} // namespace

// The columns a save writes back from the window, and the rate sheet it
// prices a moved stay's new nights by; what else the row holds (its online
// key, account, currency) the save keeps as stored. The stay and the leg's
// room are among them: the nights kept, moved and priced by the save are
// worked out from them.
RowAsRead ViewBooking::readBookingAsShown(qint32 bookingKey)
{
    return RowAsRead::read(m_context->DB(), QStringLiteral("booking"), QStringLiteral("bbbookingid"), bookingKey,
                           {QStringLiteral("status"), QStringLiteral("reserveduntil"), QStringLiteral("fromdate"),
                            QStringLiteral("todate"), QStringLiteral("madeby"), QStringLiteral("notes"),
                            QStringLiteral("source"), QStringLiteral("agentcomm"), QStringLiteral("deposit"),
                            QStringLiteral("bbratesheetid")});
}

RowAsRead ViewBooking::readLegAsShown(qint32 legKey)
{
    return RowAsRead::read(m_context->DB(), QStringLiteral("guest"), QStringLiteral("bbguestid"), legKey,
                           {QStringLiteral("bbbookingid"), QStringLiteral("bbroomid"), QStringLiteral("bbclientid"),
                            QStringLiteral("bbclient2id"), QStringLiteral("noadults"), QStringLiteral("child1"),
                            QStringLiteral("child2"), QStringLiteral("bbrateid"), QStringLiteral("checkinout"),
                            QStringLiteral("reference"), QStringLiteral("bbaccountid")});
}

void ViewBooking::markIfChanged(bool changed)
{
    if (changed)
        mChanged = true;
}

bool ViewBooking::roomsFreeAsShown(bool dates, bool room)
{
    Database& db = m_context->DB();
    const bool inOrder = formDetails->dpTo->date() > formDetails->dpFrom->date();
    qint32 taken = 0;
    // One transaction from the check to the rooms: a leg another PC split off
    // to a booking of its own, or moved, in between would count against itself.
    if (!storeOrRefuse(*m_context, [&] {
            ImmediateTransaction check(db);
            mBookingAsRead.require(db);
            mLegAsRead.require(db);
            if (dates && inOrder)
                taken = takenRoom(getBookingRoomIds());
            else if (room && !dates)
                taken = takenRoom({mBBRoomID});
        })) {
        afterRefusal();
        return false;
    }
    if (dates && !checkDateOrder())
        return false;
    if (taken != 0) {
        noAvailability();
        return false;
    }
    return true;
}

bool ViewBooking::checkDateOrder()
{
    const QDate from = formDetails->dpFrom->date();
    const QDate to = formDetails->dpTo->date();
    if (to > from)
        return true;
    Ui::msgBox(getString(2076, QStringLiteral("Leaving date is ")) +
                   (to == from ? getString(2077, QStringLiteral("the same as")) : getString(2078, QStringLiteral("before"))) +
                   getString(2079, QStringLiteral(" the Arrival date.")),
               MsgButtons::OK, MsgIcon::Critical, getString(2080, QStringLiteral("Incorrect dates.")));
    return false;
}

QList<qint32> ViewBooking::getBookingRoomIds()
{
    QList<qint32> rooms;
    for (qint32 room : legRooms(m_context->DB(), mBBBookingID))
        if (room != mOrigBBRoomID)
            rooms << room;
    rooms << mBBRoomID;
    return rooms;
}

qint32 ViewBooking::takenRoom(const QList<qint32>& rooms)
{
    Database& db = m_context->DB();
    for (qint32 room : rooms) {
        // The booking's own legs take its new dates with it, so only other
        // bookings count against its rooms; but the room this leg moves to
        // must not be one another of its legs stands on.
        if (!roomIsFree(db, room, formDetails->dpFrom->date(), formDetails->dpTo->date(), {mBBBookingID, 0}) ||
            (room == mBBRoomID && mBBRoomID != mOrigBBRoomID &&
             roomHeldByOtherLeg(db, room, mBBBookingID, mBBGuestID)))
            return room;
    }
    return 0;
}

bool ViewBooking::checkReservedUntil(const QComboBox* statusList, const QDateTime& reserveDate)
{
    const int position = statusList->currentIndex();
    if (position != 2 && position != 3)
        return false;
    if (reserveDate >= Clock::now())
        return false;
    Ui::msgBox(getString(1238, QStringLiteral("The ")) + statusList->currentText().trimmed() +
                   getString(1239, QStringLiteral(" date is less than now. Must be a time in the future.")),
               MsgButtons::OK, MsgIcon::Critical,
               getString(1240, QStringLiteral("Reserve date cannot be less than now.")));
    return true;
}

void ViewBooking::changeLinkedStatus()
{
    mHasLinked = false;
    if (selectedStatus() == mOrigStatus)
        return;
    // Only to ask: which bookings take the status is read again under the
    // save's lock, as they are then.
    Database& db = m_context->DB();
    const qint32 account = bookingAccountID(db, mBBBookingID);
    if (account == 0)
        return;
    mHasLinked = !otherBookingsOnAccount(db, account, mBBBookingID).isEmpty() &&
                 Ui::msgBox(getString(2114, QStringLiteral("Would you like to change the status of all bookings linked "
                                                           "to this booking?")),
                            MsgButtons::YesNo, MsgIcon::Question,
                            getString(2115, QStringLiteral("Change status of linked bookings?"))) == MsgAnswer::Yes;
}

void ViewBooking::saveBooking(bool datesChanged, bool roomChanged)
{
    dlgDetails& w = *formDetails;
    Database& db = m_context->DB();
    // Every column written back is as the window read it, or another PC's
    // change would be undone; a booking or room cancelled there is gone. The
    // leg stands where the window shows it (its booking and room are among
    // the columns kept as read), or writing it back by the window would put
    // it on the room or booking of another leg.
    mBookingAsRead.require(db);
    mLegAsRead.require(db);
    // A client chosen here must still be one a booking may name: retired on
    // another PC meanwhile, its bookings have been handed to another client.
    for (const qint32 chosen : std::as_const(mChosenClients))
        if (chosen == mMadeBy || chosen == mBBClientID || chosen == mBBClient2ID)
            activeClientAsShown(chosen).require(db);
    // Read as the window read them: a value that cannot be read is written
    // only once the person has given it here, else left as stored.
    Booking booking;
    requireRow(booking.fetchShown(db, mBBBookingID), QStringLiteral("booking"), mBBBookingID);
    Guest leg;
    requireRow(leg.fetchShown(db, mBBGuestID), QStringLiteral("guest"), mBBGuestID);
    const QList<qint32> rooms = datesChanged ? getBookingRoomIds() : roomChanged ? QList<qint32>{mBBRoomID}
                                                                                 : QList<qint32>{};
    if (const qint32 taken = takenRoom(rooms))
        throw roomTaken(*m_context, taken, w.dpFrom->date(), w.dpTo->date(), noAvailabilityText(),
                        noAvailabilityTitle());

    const QString status = selectedStatus();
    booking.Status = status;
    booking.ReservedUntil = (status == QLatin1String("R") || status == QLatin1String("P"))
                                ? w.dpReserved->dateTime()
                                : DbDate::at(QDate(1899, 12, 31));
    booking.FromDate = DbDate::at(w.dpFrom->date());
    booking.ToDate = DbDate::at(w.dpTo->date());
    booking.MadeBy = mMadeBy;
    booking.Notes = w.txtNotes->toPlainText().trimmed();
    booking.Source = w.lblSource->text().trimmed();
    booking.AgentComm = typedAmountOf(w.txtAgentComm).value_or(0);
    booking.Deposit = typedAmountOf(w.txtDeposit).value_or(0);
    takeGiven(booking.Unread);
    booking.updateReadValues(db);

    // The bookings on the account take the status alone: a value another
    // program damaged in one of them neither stops the save nor is written over.
    if (mHasLinked && booking.BBAccountID != 0)
        for (qint32 key : otherBookingsOnAccount(db, booking.BBAccountID, mBBBookingID))
            Booking::setStatus(db, key, booking.Status, booking.ReservedUntil);

    if (mOrigBBRoomID != mBBRoomID)
        DailyRate::changeRoom(db, mBBRoomID, mBBBookingID, mOrigBBRoomID);
    leg.BBRoomID = mBBRoomID;
    leg.BBClientID = mBBClientID;
    leg.BBClient2ID = mBBClient2ID;
    leg.NoAdults = guestCountOf(w.txtnoadults);
    leg.Child1 = guestCountOf(w.txtchild1);
    leg.Child2 = guestCountOf(w.txtChild2);
    leg.BBRateID = mBBRateID;
    leg.CheckInOut = w.ckCheckedIn->isChecked()    ? QStringLiteral("I")
                     : w.ckCheckedOut->isChecked() ? QStringLiteral("K")
                                                   : QString();
    leg.Reference = w.txtReference->text();
    leg.BBAccountID = mGuestAccount->BBAccountID == mAccount->BBAccountID ? 0 : mGuestAccount->BBAccountID;
    takeGiven(leg.Unread);
    leg.updateReadValues(db);

    rebuildDailyRates(db, mBBBookingID, mBBRateSheetID, mdtFrom, mdtLeaving, w.dpFrom->date(), w.dpTo->date());
    if (status == QLatin1String("U"))
        DailyRate::deleteBooking(db, mBBBookingID);
}

bool ViewBooking::cmdSave_Click()
{
    dlgDetails& w = *formDetails;
    if (refusedAsUnread())
        return false;
    // A typed figure the reader refuses stops the save before anything is
    // asked; saveBooking reads the two boxes once they pass.
    if (!typedAmountOrRefuse(w.txtDeposit) || !typedAmountOrRefuse(w.txtAgentComm))
        return false;
    const bool dates = datesChanged();
    const bool room = mBBRoomID != mOrigBBRoomID;
    // The rooms are looked at for the booking and the leg as shown.
    // Changed on another PC, the one message says so.
    if ((dates || room) && !roomsFreeAsShown(dates, room))
        return false;
    if (dates && !w.cmdSplit->isHidden()) {
        const QString question = getString(2067, QStringLiteral("Warning: You have changed the dates on a multi-room "
                                                                "booking.")) +
                                 QStringLiteral("\n\n") +
                                 getString(2068, QStringLiteral("Did you mean to change all the rooms?"));
        if (Ui::msgBox(question, MsgButtons::YesNo, MsgIcon::Question,
                       getString(2069, QStringLiteral("Multi-room booking. Change dates for all legs?"))) !=
            MsgAnswer::Yes) {
            w.dpFrom->setDate(mdtFrom);
            w.dpTo->setDate(mdtLeaving);
            Ui::msgBox(getString(2070, QStringLiteral("Use 'Split Booking' to break off this room from the booking. "
                                                      "Then change the dates.")),
                       MsgButtons::OK, MsgIcon::Information, getString(2071, QStringLiteral("Split booking?")));
            return false;
        }
    }
    if ((w.ckCheckedIn->isChecked() || w.ckCheckedOut->isChecked()) && w.dpFrom->date() > Clock::today()) {
        Ui::msgBox(getString(2072, QStringLiteral("You cannot set the Checked In/Out as the guest hasn't arrived yet.")),
                   MsgButtons::OK, MsgIcon::Critical,
                   getString(2073, QStringLiteral("Cannot Check In/Out before Arrival")));
        w.cboStatus->setFocus();
        return false;
    }
    if (checkReservedUntil(w.cboStatus, w.dpReserved->dateTime()))
        return false;
    changeLinkedStatus();
    const QString status = selectedStatus();

    Database& db = m_context->DB();
    Ui::setHourglass(true);
    bool saved = false;
    RowAsRead stored;
    RowAsRead storedLeg;
    try {
        // The checks above were made without a lock, to ask before anything
        // is written; they are made again here, under it, with the writes.
        saved = storeOrRefuse(*m_context, [&] {
            ImmediateTransaction transaction(db);
            saveBooking(dates, room);
            stored = mBookingAsRead.reread(db);
            storedLeg = mLegAsRead.reread(db);
            SecurityAudit audit;
            audit.User(m_context->getUser());
            if (dates)
                audit.addAudit(db, AuditNotes::dateChange(mBBBookingID, mdtFrom, mdtLeaving, w.dpFrom->date(),
                                                          w.dpTo->date()));
            if (room)
                audit.addAudit(db, AuditNotes::roomChange(mBBBookingID, m_context->RoomName(mOrigBBRoomID),
                                                          m_context->RoomName(mBBRoomID), mOrigBBRoomID, mBBRoomID));
            transaction.commit();
        });
    } catch (const std::exception& e) {
        Ui::setHourglass(false);
        Ui::msgBox(getString(65170, QStringLiteral("The changes could not be saved; they are still in the window. ")) +
                       errorText(e),
                   MsgButtons::OK, MsgIcon::Critical, getString(2085, QStringLiteral("Data Error")));
        return false;
    }
    if (!saved) {
        Ui::setHourglass(false);
        afterRefusal();
        return false;
    }
    mBookingAsRead = stored;
    mLegAsRead = storedLeg;
    mChosenClients.clear();
    // What the person gave is stored now, and reads as any value; what the
    // window shows no control for is as it was.
    takeGiven(mBookingUnread);
    takeGiven(mLegUnread);
    mGiven.clear();
    m_context->cacheGuest(mBBClientID, mGuestShortName);
    m_context->initCalendar();
    m_context->drawCalendar();
    showAccomTotal();
    Ui::setHourglass(false);
    mOrigStatus = status;
    w.cmdViewRooms->setEnabled(true);
    w.cmdExit->setFocus();

    const bool ratesMayChange =
        (status != QLatin1String("U") && dates) || mBBRateID != mOrigBBRateID || room || occupancyChanged();
    // What was stored is what the window now holds, before the rates window
    // is opened on it.
    mdtFrom = w.dpFrom->date();
    mdtLeaving = w.dpTo->date();
    mNoAdults = guestCountOf(w.txtnoadults);
    mChild1 = guestCountOf(w.txtchild1);
    mChild2 = guestCountOf(w.txtChild2);
    mOrigBBRateID = mBBRateID;
    mOrigBBRoomID = mBBRoomID;
    mChanged = false;
    refreshAccountControls();
    enableForUnread();
    if (ratesMayChange &&
        Ui::msgBox(getString(2074, QStringLiteral("Important booking data relating to rates was changed. Would you "
                                                  "like to check the rates?")),
                   MsgButtons::YesNo, MsgIcon::Question,
                   getString(2075, QStringLiteral("Make changes to rates?"))) == MsgAnswer::Yes)
        showRates();
    return true;
}

void ViewBooking::showRates()
{
    viewRates rates;
    rates.initialise(*m_context, mBBBookingID, formDetails->dpFrom->date(), formDetails->dpTo->date().addDays(-1),
                     mBBRateSheetID);
    if (rates.OK) {
        // Stored by the rates window: the booking as this window knows it now.
        mBBRateSheetID = rates.BBRateSheetID;
        mBookingAsRead.shown(QStringLiteral("bbratesheetid"), mBBRateSheetID);
    }
    if (rates.Refused) {
        // The stay and rate sheet it was opened on are this window's: they
        // are read again, or the rates window would be refused once more.
        afterRefusal();
        return;
    }
    showAccomTotal();
}

void ViewBooking::cmdViewRates_Click()
{
    if (!warnUnsavedChanges())
        showRates();
}
