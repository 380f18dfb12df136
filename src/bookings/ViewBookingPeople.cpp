// The booking editor's guest, second guest and booker buttons, the e-mail
// copies, the rate-sheet notice, the deposit and the leg's extras.
#include "bookings/ViewBooking.h"

#include "accounts/AccountsWindows.h"
#include "app/AppContext.h"
#include "app/FailureText.h"
#include "app/MlStringModule.h"
#include "app/SharedLookups.h"
#include "app/WidgetHelpers.h"
#include "bookings/Deposit.h"
#include "bookings/dlgDetails.h"
#include "clients/ViewClient.h"
#include "fields/qvLib.h"
#include "platform/Clipboard.h"
#include "platform/DbError.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "records/RateSheet.h"
#include "records/client.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace
{

// Names the person a button acts on; the value is passed through choosePerson and editPerson as an
// int and compared back against these values.
enum class Person { Guest, SecondGuest, Booker };

} // namespace

// selectClient gives -1 when nothing was chosen. Picking the client already in the slot does
// nothing: for the guest only when the key is at least 1, for the second guest when it is above 0,
// and for the booker for any equal key, 0 included. Any other choice opens the client editor on
// it.
void ViewBooking::choosePerson(int person)
{
    const qint32 chosen = selectClient(*m_context);
    if (chosen == -1)
        return;
    if (person == int(Person::Guest) && chosen == mBBClientID && chosen >= 1)
        return;
    if (person == int(Person::SecondGuest) && chosen == mBBClient2ID && chosen > 0)
        return;
    if (person == int(Person::Booker) && chosen == mMadeBy)
        return;
    editPerson(person, chosen);
}

// Nothing changes unless the editor reports ChangesMade, and the key taken is the editor's
// NewClientID, which may differ from clientID. The booker also brings the client's rate sheet for
// the comparison in changeMadeBy.
void ViewBooking::editPerson(int person, qint32 clientID)
{
    ViewClient editor;
    editor.initialise(*m_context, clientID);
    if (!editor.ChangesMade)
        return;
    if (person == int(Person::Guest))
        setGuestClient(editor.NewClientID);
    else if (person == int(Person::SecondGuest))
        setSecondGuest(editor.NewClientID);
    else
        changeMadeBy(editor.NewClientID, editor.BBRateSheetID);
}

// A new key marks the window changed, disables View Rooms and is kept in mChosenClients, so
// saveBooking checks that it is still a client a booking may name. The column is marked given even
// when the key is unchanged, so a guest that could not be read is written at save.
void ViewBooking::setGuestClient(qint32 newClientID)
{
    if (newClientID != mBBClientID) {
        formDetails->cmdViewRooms->setEnabled(false);
        mChanged = true;
        mChosenClients.insert(newClientID);
    }
    mBBClientID = newClientID;
    mGiven.insert(QStringLiteral("BBClientID"));
    showNames();
    enableForUnread();
}

// Works as setGuestClient, with the account controls refreshed as well.
void ViewBooking::setSecondGuest(qint32 newClientID)
{
    if (newClientID != mBBClient2ID) {
        formDetails->cmdViewRooms->setEnabled(false);
        mChanged = true;
        mChosenClients.insert(newClientID);
    }
    mBBClient2ID = newClientID;
    mGiven.insert(QStringLiteral("BBClient2ID"));
    showNames();
    refreshAccountControls();
    enableForUnread();
}

// Only a changed booker is announced. The rate sheet is compared either way, and checkRateSheet
// runs only when the client's sheet differs from the booking's.
void ViewBooking::changeMadeBy(qint32 newClientID, qint32 clientRateSheetID)
{
    if (newClientID != mMadeBy) {
        mChanged = true;
        mChosenClients.insert(newClientID);
        Ui::msgBox(getString(2099, QStringLiteral("You have changed who 'made' this booking.")) +
                       QStringLiteral("\n\n") +
                       getString(2100, QStringLiteral("Check the Account information in case this also needs to "
                                                      "change.")),
                   MsgButtons::OK, MsgIcon::Information, getString(2101, QStringLiteral("'Made By' was changed.")));
    }
    mMadeBy = newClientID;
    mGiven.insert(QStringLiteral("MadeBy"));
    showNames();
    enableForUnread();
    if (clientRateSheetID != mBBRateSheetID)
        checkRateSheet(mBBRateSheetID, clientRateSheetID);
}

// A zero key means either no second guest or one that could not be read. In the second case,
// taking it off marks the column given, so the save writes it as none; in the first case nothing
// happens. A named guest is removed only after a confirmation that defaults to No.
void ViewBooking::removeSecondGuest()
{
    if (mBBClient2ID == 0) {
        // A second guest that could not be read, taken off: the room has none.
        if (stillToFill().contains(QStringLiteral("BBClient2ID"))) {
            mGiven.insert(QStringLiteral("BBClient2ID"));
            mChanged = true;
            refreshAccountControls();
            enableForUnread();
        }
        return;
    }
    if (Ui::msgBox(getString(2050, QStringLiteral("Are you sure you want to remove ")) +
                       formDetails->lblGuest2->text() + getString(2051, QStringLiteral(" from this booking?")),
                   MsgButtons::YesNoDefaultNo, MsgIcon::Question,
                   getString(2052, QStringLiteral("Remove guest from booking?"))) != MsgAnswer::Yes)
        return;
    mBBClient2ID = 0;
    mGiven.insert(QStringLiteral("BBClient2ID"));
    formDetails->lblGuest2->clear();
    mChanged = true;
    refreshAccountControls();
    enableForUnread();
}

// A zero key, as for a missing second guest, is ignored without a message. A client with no
// address gets an error, and the clipboard is left as it was.
void ViewBooking::copyEmailToClipboard(qint32 BBClientID)
{
    if (BBClientID == 0)
        return;
    const QString address = client::emailOf(m_context->DB(), BBClientID);
    if (address.isEmpty()) {
        Ui::msgBox(getString(2109, QStringLiteral("No email address for this client.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(2110, QStringLiteral("No email address.")));
        return;
    }
    Clipboard::setText(address);
    Ui::msgBox(address + getString(2111, QStringLiteral(" is now on the clipboard.")) + QStringLiteral("\n\n") +
                   getString(2113, QStringLiteral("Go to any windows application and click Paste.")),
               MsgButtons::OK, MsgIcon::Information, getString(2112, QStringLiteral("Email on clipboard")));
}

// The name lambda shows key 0 as DEFAULT and shows a key with no rate sheet code as its number
// with a not-found note: 7 becomes "7 Ratesheet not found!". Focus moves to View Rates before the
// message, ready for the adjustment it suggests.
void ViewBooking::checkRateSheet(qint32 bookingRateSheetID, qint32 clientRateSheetID)
{
    auto name = [this](qint32 key) {
        if (key == 0)
            return QStringLiteral("DEFAULT");
        const std::optional<QString> code = RateSheet::codeOf(m_context->DB(), key);
        return code ? *code : QString::number(key) + QStringLiteral(" Ratesheet not found!");
    };
    formDetails->cmdViewRates->setFocus();
    Ui::msgBox(getString(2102, QStringLiteral("The selected client uses the ")) + name(clientRateSheetID) +
                   getString(2103, QStringLiteral(" rate sheet.")) + QLatin1Char('\n') +
                   getString(2104, QStringLiteral("The current rate sheet for this booking is ")) +
                   name(bookingRateSheetID) + QStringLiteral(".\n\n") +
                   getString(2105, QStringLiteral("Click View Rates if you want to adjust.")),
               MsgButtons::OK, MsgIcon::Information,
               getString(2106, QStringLiteral("Different rate sheet may apply.")));
}

// Unsaved edits stop the calculation first. The nights are counted between the two pickers, so
// arriving on day 10 and leaving on day 13 gives 3. The result is put in txtDeposit, and focus
// moves to Save.
void ViewBooking::cmdCalcDeposit_Click()
{
    if (warnUnsavedChanges())
        return;
    // A total that could not be read (shown empty) is no base for a deposit.
    if (!mAccomTotal) {
        const DbError unread = DbError::unreadable(
            QStringLiteral("The accommodation total of booking %1 cannot be read").arg(mBBBookingID));
        Ui::msgBox(dbFailureText(unread, getString(66019, QStringLiteral("The deposit was not worked out."))),
                   MsgButtons::OK, MsgIcon::Critical, getString(2085, QStringLiteral("Data Error")));
        return;
    }
    const int nights = int(formDetails->dpFrom->date().daysTo(formDetails->dpTo->date()));
    showWorkedOutAmount(formDetails->txtDeposit, calculateDeposit(*m_context, *mAccomTotal, nights));
    formDetails->cmdSave->setFocus();
}

// Bookings whose selected status is R get no extras. From showExtras only an unreadable-data
// DbError is caught and reported; any other error is thrown on. After the extras window the guest
// account is read again and the account controls are refreshed.
void ViewBooking::cmdExtra_Click()
{
    if (selectedStatus() == QLatin1String("R")) {
        Ui::msgBox(QStringLiteral("Extras are not allowed on bookings that have status 'Reserved'. Change the status "
                                  "of the booking if this is no longer required."),
                   MsgButtons::OK, MsgIcon::Information, QStringLiteral("Cannot add extra"));
        return;
    }
    try {
        showExtras(*m_context, mBBGuestID);
    } catch (const DbError& e) {
        // The account the room's extras go to cannot be read (the room's, or
        // the booking's when the room has none): named, and nothing opened.
        if (e.cause() != DbError::Cause::Unreadable)
            throw;
        Ui::msgBox(dbFailureText(e, getString(66124, QStringLiteral("The room's extras were not opened."))),
                   MsgButtons::OK, MsgIcon::Critical, getString(2085, QStringLiteral("Data Error")));
        return;
    }
    reloadGuestAccount();
    refreshAccountControls();
}

// Each Change button picks a client through choosePerson. Each name button opens the editor on the
// client now in that slot, and the second guest's button does so only when one is set. The email
// buttons pass the current key, which copyEmailToClipboard ignores when it is 0.
void ViewBooking::connectPeopleButtons()
{
    dlgDetails& w = *formDetails;
    connectGuarded(w.cmdGuest1Change, &QToolButton::clicked, &w, [this] { choosePerson(int(Person::Guest)); });
    connectGuarded(w.cmdGuest2Change, &QToolButton::clicked, &w, [this] { choosePerson(int(Person::SecondGuest)); });
    connectGuarded(w.cmdMadeByChange, &QToolButton::clicked, &w, [this] { choosePerson(int(Person::Booker)); });
    connectGuarded(w.cmdGuest1, &QToolButton::clicked, &w, [this] { editPerson(int(Person::Guest), mBBClientID); });
    connectGuarded(w.cmdGuest2, &QToolButton::clicked, &w, [this] {
        if (mBBClient2ID != 0)
            editPerson(int(Person::SecondGuest), mBBClient2ID);
    });
    connectGuarded(w.cmdMadeBy, &QToolButton::clicked, &w, [this] { editPerson(int(Person::Booker), mMadeBy); });
    connectGuarded(w.cmdGuest2del, &QToolButton::clicked, &w, [this] { removeSecondGuest(); });
    connectGuarded(w.cmdGuest1Email, &QToolButton::clicked, &w, [this] { copyEmailToClipboard(mBBClientID); });
    connectGuarded(w.cmdGuest2Email, &QToolButton::clicked, &w, [this] { copyEmailToClipboard(mBBClient2ID); });
    connectGuarded(w.cmdMadeByEmail, &QToolButton::clicked, &w, [this] { copyEmailToClipboard(mMadeBy); });
    connectGuarded(w.cmdCalcDeposit, &QPushButton::clicked, &w, [this] { cmdCalcDeposit_Click(); });
    connectGuarded(w.cmdExtra, &QPushButton::clicked, &w, [this] { cmdExtra_Click(); });
}
