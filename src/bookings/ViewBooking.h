#pragma once

#include "records/Account.h"
#include "records/Booking.h"
#include "records/Guest.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

class AppContext;
class dlgDetails;
class LanguageSubscription;

// The booking editor on one room (leg) of a booking: loads the leg, shows it
// in dlgDetails, applies the status and account rules, and saves or cancels
// the booking and its rooms.
class ViewBooking
{
public:
    ViewBooking();
    ~ViewBooking();

    // Loads the leg of that room in that booking and shows the editor
    // modally; a leg that does not exist is reported and nothing is shown.
    void initialise(AppContext& main, qint32 BBRoomID, qint32 BBBookingID);

    // "Staying: 3 nights", from the two date pickers.
    QString getNoNights() const;

    void showNames();
    void showMadeBy();
    void showGuest();
    void showGuest2();
    void showInvoiceTo();
    void showAccomTotal();
    void showPaymentsTotal();
    void showRoomCount();
    void showMultiRoom();
    void showSingleRoom();
    void refreshAccountControls();
    bool checkDifferentExtras();
    void showCheckInOut(const QString& code);
    void reloadBookingAccount();
    void reloadGuestAccount();
    void reloadAccounts();
    // The "Data was changed" guard of the commands that need stored data.
    bool warnUnsavedChanges();
    bool bookingHasExtras(qint32 BBBookingID);
    bool legHasExtras(qint32 BBGuestID);
    bool datesChanged() const;
    bool occupancyChanged() const;

    // Status rules and account questions.
    void cboStatus_Click();
    void setStatusConfirmed();
    void setStatusPaid();
    void cmdAccount_Click();
    void cmdGuestAccount_Click();
    void cmdSources_Click();
    void setDefaultAgentComm();
    void cmdPrint_Click();
    void cmdExit_Click();

    // Save Changes: the checks, then one write-locked transaction that finds
    // the booking and the leg as loaded and the rooms still free, and writes
    // the booking, the leg, the nightly rates and the audit lines. True when
    // it was stored; a refused or failed save leaves the window's edits as
    // they were.
    bool cmdSave_Click();
    bool checkDateOrder();
    bool checkAvailabilityAllRooms();
    bool checkRoomAvailability();
    // The first of rooms that another booking occupies on a night of the
    // pickers' stay, or that is the leg's new room and holds another leg of
    // this booking; 0 when all are free.
    qint32 takenRoom(const QList<qint32>& rooms);
    // The booking's other legs' rooms and the leg's current room.
    QList<qint32> getBookingRoomIds();
    bool checkReservedUntil(const class QComboBox* statusList, const QDateTime& reserveDate);
    void changeLinkedStatus();
    void rebuildDailyRates();
    void showRates();
    void cmdViewRates_Click();

    // Cancel Booking and Cancel Room; both close the editor when done.
    void cmdDelete_Click();
    bool cancelBooking();
    void cmdDeleteRoom_Click();
    void cancelRoom();
    void deleteCalendarEntries(qint32 BBRoomID, const QDate& firstDate, const QDate& leavingDate);
    // Split Booking: the leg becomes a booking of its own, and the editor
    // goes on with it.
    void cmdSplit_Click();
    bool splitLeg();
    void addCalendarEntries(const QDate& firstDate, const QDate& leavingDate, qint32 BBRoomID, const QString& status,
                            qint32 BBClientID, qint16 adults, qint16 children);
    // View all rooms: switches the editor to the leg chosen in the list.
    void cmdViewRooms_Click();
    void switchToLeg(qint32 BBRoomID);

    // Guests, booker, e-mail copies, deposit and extras.
    void setGuestClient(qint32 newClientID);
    void setSecondGuest(qint32 newClientID);
    void changeMadeBy(qint32 newClientID, qint32 clientRateSheetID);
    void removeSecondGuest();
    void copyEmailToClipboard(qint32 BBClientID);
    void checkRateSheet(qint32 bookingRateSheetID, qint32 clientRateSheetID);
    void cmdCalcDeposit_Click();
    void cmdExtra_Click();

    // Change Room (stored with the next save) and Add Room (stored at once;
    // the editor then shows the new room's leg as loaded).
    void cmdChangeRooms_Click();
    void cmdAddRoom_Click();

    // The status code selected in cboStatus; empty when none.
    QString selectedStatus() const;

    // Editor state, read by the parts of the editor that follow.
    QDate mdtFrom;
    QDate mdtLeaving;
    AppContext* mFrmMain = nullptr;
    qint32 mBBBookingID = 0;
    qint32 mBBGuestID = 0;
    qint32 mBBRateSheetID = 0;
    qint32 mBBRoomID = 0;
    qint32 mOrigBBRoomID = 0;
    qint32 mBBRateID = 0;
    qint32 mOrigBBRateID = 0;
    qint32 mMadeBy = 0;
    qint32 mBBClientID = 0;
    qint32 mBBClient2ID = 0;
    // The leg's own account is the booking's one object when the leg has none.
    std::shared_ptr<Account> mAccount;
    std::shared_ptr<Account> mGuestAccount;
    QString mGuestShortName;
    bool mChanged = false;
    bool mIgnoreClicks = false;
    QString mOrigStatus;
    QList<qint32> mColLinkedBookings;
    qint16 mNoAdults = 0;
    qint16 mChild1 = 0;
    qint16 mChild2 = 0;
    dlgDetails* formDetails = nullptr;

private:
    bool load(qint32 BBRoomID, qint32 BBBookingID);
    void connectWindow();
    void showTexts();
    std::shared_ptr<Account> fetchAccount(qint32 BBAccountID);
    void showClient(qint32 clientID, class QLabel* label, QString* shortName);
    void checkClicked(bool in);
    void cboRateCode_Click();
    // The writes of Save Changes, inside its transaction; throws a Refusal
    // (or RecordGone) when the booking, the leg or a room is not as read.
    void saveBooking(bool datesChanged, bool roomChanged);
    void markIfChanged(bool changed);
    // person: 0 guest, 1 second guest, 2 booker.
    void choosePerson(int person);
    void editPerson(int person, qint32 clientID);
    void connectPeopleButtons();
    bool mHasLinked = false;
    // The booking and the leg as this window read them, or last stored them:
    // a save finds every column it writes back still so, or writes nothing.
    Booking mReadBooking;
    Guest mReadLeg;

    QString mBookingType;
    std::unique_ptr<LanguageSubscription> ml_RuntimeSupport;
};
