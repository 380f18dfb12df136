#pragma once

#include "app/RowAsRead.h"
#include "app/UnreadRows.h"
#include "records/Account.h"
#include "records/Booking.h"
#include "records/Guest.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class AppContext;
class dlgDetails;
class LanguageSubscription;
class QComboBox;
class QLabel;

// The booking editor on one room (leg) of a booking: loads the leg, shows it
// in dlgDetails, applies the status and account rules, and saves or cancels
// the booking and its rooms. Its state is its own: the window's controls
// reach the handlers through the connections made on loading, and its caller
// and the tests read what it holds through the const members below.
class ViewBooking
{
public:
    ViewBooking();
    ~ViewBooking();

    // Loads the leg of that room in that booking and shows the editor
    // modally; a leg that does not exist is reported and nothing is shown.
    void initialise(AppContext& context, qint32 BBRoomID, qint32 BBBookingID);

    // Save Changes: the checks, then one write-locked transaction that finds
    // the booking and the leg as loaded and the rooms still free, and writes
    // the booking, the leg, the nightly rates and the audit lines. True when
    // it was stored; a refused or failed save leaves the window's edits as
    // they were.
    bool cmdSave_Click();

    // The choices the editor's dialogs hand back, taken into the window: the
    // room chosen in Change Room, and the client editor's guest, second guest
    // or booker. Each is stored with the next save, which checks the room
    // again under the lock.
    void takeChosenRoom(qint32 BBRoomID);
    void setGuestClient(qint32 newClientID);
    void setSecondGuest(qint32 newClientID);
    void changeMadeBy(qint32 newClientID, qint32 clientRateSheetID);

    // An edit was made that only Save Changes stores.
    bool changed() const { return mChanged; }
    // The pickers' stay differs from the stored one.
    bool datesChanged() const;
    // The status code selected in cboStatus; empty when none.
    QString selectedStatus() const;
    qint32 bookingID() const { return mBBBookingID; }
    // The leg's room now: a room chosen in Change Room before it is saved.
    qint32 roomID() const { return mBBRoomID; }
    // The leg's own key (its guest row).
    qint32 legID() const { return mBBGuestID; }
    qint32 guestClientID() const { return mBBClientID; }
    // 0 when the leg has no second guest.
    qint32 secondGuestClientID() const { return mBBClient2ID; }
    // The stay as loaded or last saved.
    QDate storedArrival() const { return mdtFrom; }
    QDate storedLeaving() const { return mdtLeaving; }
    // The leg's account is the booking's very object when the leg has none.
    const Account& bookingAccount() const { return *mAccount; }
    const Account& legAccount() const { return *mGuestAccount; }

private:
    // Loading and showing (ViewBooking.cpp, ViewBookingShow.cpp). The leg is
    // the one of legKey, or without one the booking's leg on BBRoomID; the
    // window works on the room that leg stands on. False when the booking
    // has no such leg (the one message; nothing of the window changed), or
    // the booking went before it could be given an account.
    bool load(qint32 BBRoomID, qint32 BBBookingID, qint32 legKey = 0);
    void connectWindow();
    void showTexts();
    // "Staying: 3 nights", from the two date pickers.
    QString getNoNights() const;
    void showClient(qint32 clientID, QLabel* label, QString* shortName);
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
    std::shared_ptr<Account> fetchAccount(qint32 BBAccountID);
    void reloadBookingAccount();
    void reloadGuestAccount();
    void reloadAccounts();
    void showCheckInOut(const QString& code);
    void checkClicked(bool in);
    void cboRateCode_Click();
    void markIfChanged(bool changed);
    // The values of the booking and of the leg that could not be read (see
    // Booking::fetchShown), each named once while the window is open. What
    // would write the booking or the leg back whole, or price from them, is
    // off while there are any; Save, which writes only what was read or given
    // here, comes back on once every such value it writes holds what the
    // person gave (typed, picked, or worked out by Calc Deposit), and leaves
    // one the window shows no control for as stored.
    void noteUnread();
    void enableForUnread();
    // Save writes column from a control of the window, shown empty while its
    // stored value could not be read.
    bool writtenHere(const QString& column) const;
    // That control now holds what the person gave.
    bool givenHere(const QString& column) const;
    // The values that could not be read that Save writes and the person has
    // not given yet.
    QStringList stillToFill() const;
    // The values that could not be read that Save works from and nobody can
    // give here: the leg's room, and, when the stay moves, the rate sheet and
    // the party and rate code not given here.
    QStringList workedFromUnread() const;
    // The booking's other rooms whose room, party or rate code cannot be
    // read, each with what of it, while the stay is moved: their new nights
    // could be neither booked nor priced.
    QStringList otherLegsUnread() const;
    static const QStringList& partyColumns();
    // A value given in place of one that could not be read, not yet saved.
    bool mendsGiven() const;
    // Takes off unread the columns Save writes from what the person gave.
    void takeGiven(QStringList& unread) const;
    // Save's refusal while a value it writes or works from is still missing.
    bool refusedAsUnread();
    // A stay typed over one that could not be read: the rate codes that suit it.
    void listRatesForTypedStay();
    // After an action of the window was refused: the calendar reads the
    // bookings again and, unless a new stay was typed, the window takes the
    // booking's stay and rate sheet as stored, so that Add Room, the rates
    // window or Split opened again work from them.
    void afterRefusal();
    bool occupancyChanged() const;
    // The "Data was changed" guard of the commands that need stored data.
    bool warnUnsavedChanges();
    void cmdPrint_Click();
    void cmdExit_Click();

    // Status rules, account questions and the source (ViewBookingStatus.cpp).
    void cboStatus_Click();
    void setStatusConfirmed();
    void setStatusPaid();
    void cmdAccount_Click();
    void cmdGuestAccount_Click();
    void cmdSources_Click();
    void setDefaultAgentComm();

    // The checks in front of Save Changes and its writes (ViewBookingSave.cpp).
    // The booking and the leg still as the window read them, then, in the
    // same write-locked read, the stay's rooms (dates) or the leg's new room
    // free; else the one "changed on another PC" refusal or the dates' own
    // message, told.
    bool roomsFreeAsShown(bool dates, bool room);
    bool checkDateOrder();
    // The first of rooms that another booking occupies on a night of the
    // pickers' stay, or that is the leg's new room and holds another leg of
    // this booking; 0 when all are free.
    qint32 takenRoom(const QList<qint32>& rooms);
    // The booking's other legs' rooms and the leg's current room.
    QList<qint32> getBookingRoomIds();
    bool checkReservedUntil(const QComboBox* statusList, const QDateTime& reserveDate);
    void changeLinkedStatus();
    // The columns of the booking and of a leg that a save writes back, as
    // stored now (read before the window reads what it shows).
    RowAsRead readBookingAsShown(qint32 bookingKey);
    RowAsRead readLegAsShown(qint32 legKey);
    // The writes of Save Changes, inside its transaction; throws a Refusal
    // (or RecordGone) when the booking, the leg or a room is not as read.
    void saveBooking(bool datesChanged, bool roomChanged);
    void showRates();
    void cmdViewRates_Click();

    // The rooms of the booking (ViewBookingRooms.cpp): Change Room (stored
    // with the next save), Add Room (stored at once; the editor then shows
    // the new room's leg as loaded) and View all rooms (switches the editor
    // to the leg chosen in the list, on the room it stands on as read).
    void cmdChangeRooms_Click();
    void cmdAddRoom_Click();
    void cmdViewRooms_Click();
    void switchToLeg(qint32 legKey);

    // Cancel Booking and Cancel Room, which close the editor when done, and
    // Split Booking: the leg becomes a booking of its own, and the editor
    // goes on with it (ViewBookingCancel.cpp).
    void cmdDelete_Click();
    bool cancelBooking();
    void cmdDeleteRoom_Click();
    void cancelRoom();
    void cmdSplit_Click();
    bool splitLeg();
    void deleteCalendarEntries(qint32 BBRoomID, const QDate& firstDate, const QDate& leavingDate);
    void addCalendarEntries(const QDate& firstDate, const QDate& leavingDate, qint32 BBRoomID, const QString& status,
                            qint32 BBClientID, qint16 adults, qint16 children);

    // Guests, booker, e-mail copies, deposit and extras (ViewBookingPeople.cpp).
    // person: 0 guest, 1 second guest, 2 booker.
    void choosePerson(int person);
    void editPerson(int person, qint32 clientID);
    void connectPeopleButtons();
    void removeSecondGuest();
    void copyEmailToClipboard(qint32 BBClientID);
    void checkRateSheet(qint32 bookingRateSheetID, qint32 clientRateSheetID);
    void cmdCalcDeposit_Click();
    void cmdExtra_Click();

    AppContext* m_context = nullptr;
    dlgDetails* formDetails = nullptr;
    std::unique_ptr<LanguageSubscription> ml_RuntimeSupport;

    // The booking and the leg the editor is on, and who they name.
    qint32 mBBBookingID = 0;
    qint32 mBBGuestID = 0;
    qint32 mBBRoomID = 0;
    qint32 mBBRateID = 0;
    qint32 mBBRateSheetID = 0;
    qint32 mMadeBy = 0;
    qint32 mBBClientID = 0;
    qint32 mBBClient2ID = 0;
    QString mGuestShortName;
    QString mBookingType;
    // The leg's own account is the booking's one object when the leg has none.
    std::shared_ptr<Account> mAccount;
    std::shared_ptr<Account> mGuestAccount;

    // The values as loaded or last saved, which the edits are compared with.
    QDate mdtFrom;
    QDate mdtLeaving;
    qint32 mOrigBBRoomID = 0;
    qint32 mOrigBBRateID = 0;
    QString mOrigStatus;
    qint16 mNoAdults = 0;
    qint16 mChild1 = 0;
    qint16 mChild2 = 0;
    // The booking and the leg as this window read them, or last stored them:
    // a save finds every column it writes back still so, or writes nothing.
    RowAsRead mBookingAsRead;
    RowAsRead mLegAsRead;

    // The clients chosen in this window since it was loaded or last saved:
    // the save finds those it names still active.
    QSet<qint32> mChosenClients;

    // The totals' values that could not be read, each told once while the window is open.
    UnreadRows m_unread;
    // The accommodation total as shown (to the cent), which Calc Deposit works from; none
    // while it could not be read or worked out (shown empty).
    std::optional<double> mAccomTotal;
    // The columns of the booking and of the leg shown that could not be read,
    // and those of them the person has chosen in a dialog or list since (the
    // people and the rate code).
    QStringList mBookingUnread;
    QStringList mLegUnread;
    QSet<QString> mGiven;

    bool mChanged = false;
    bool mIgnoreClicks = false;
    // While the booking loads, what its parts could not read is told in one box.
    bool mLoading = false;
    // The other bookings on the account take this one's status with the save.
    bool mHasLinked = false;
};
