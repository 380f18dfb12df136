#include "bookings/ViewBooking.h"

#include "app/AppContext.h"
#include "app/ChildPolicy.h"
#include "app/DiaryLib.h"
#include "app/LanguageSubscription.h"
#include "app/MlStringModule.h"
#include "app/NumericKeyFilter.h"
#include "app/Refusal.h"
#include "app/SharedLookups.h"
#include "app/StatusLists.h"
#include "bookings/AddRoom.h"
#include "bookings/ChangeRooms.h"
#include "bookings/SourceList.h"
#include "bookings/ViewRooms.h"
#include "bookings/dlgDetails.h"
#include "documents/PrintBooking.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/DbDate.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "rates/RateLists.h"
#include "app/WidgetHelpers.h"
#include "records/AccommodationTotal.h"
#include "records/Booking.h"
#include "records/Extra.h"
#include "records/Guest.h"
#include "records/client.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

ViewBooking::ViewBooking() = default;
ViewBooking::~ViewBooking() = default;

void ViewBooking::initialise(AppContext& main, qint32 BBRoomID, qint32 BBBookingID)
{
    mFrmMain = &main;
    mBBBookingID = BBBookingID;
    mBBRoomID = mOrigBBRoomID = BBRoomID;
    dlgDetails window;
    formDetails = &window;
    mChanged = false;
    mIgnoreClicks = false;
    ml_RuntimeSupport =
        std::make_unique<LanguageSubscription>([](int id, const QString& name) { changeLanguage(id, name); });
    connectWindow();
    applyChildPolicy(main, window);
    if (load(BBRoomID, BBBookingID))
        Ui::runModal(window);
    ml_RuntimeSupport.reset();
    formDetails = nullptr;
}

bool ViewBooking::load(qint32 BBRoomID, qint32 BBBookingID)
{
    Database& db = mFrmMain->DB();
    dlgDetails& w = *formDetails;
    const QVariant guestKey = db.scalar(QStringLiteral("select g.bbguestid from booking b join guest g on "
                                                       "g.bbbookingid = b.bbbookingid where b.bbbookingid = ? and "
                                                       "g.bbroomid = ? order by g.bbguestid"),
                                        {BBBookingID, BBRoomID});
    Booking booking;
    Guest leg;
    if (guestKey.isNull() || !booking.fetch(db, BBBookingID) || !leg.fetch(db, guestKey.toInt())) {
        Ui::msgBox(getString(2035, QStringLiteral("Error: Could not fetch booking details.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(2036, QStringLiteral("Could not find booking details")));
        return false;
    }
    mReadBooking = booking;
    mReadLeg = leg;
    mBBGuestID = leg.BBGuestID;
    mOrigStatus = booking.Status;
    w.dpReserved->setDateTime(DbDate::at(Clock::today()));
    fillStatusList(w.cboStatus, booking.Status);
    if (booking.Status == QLatin1String("P") || booking.Status == QLatin1String("R"))
        w.dpReserved->setDateTime(booking.ReservedUntil);
    else
        w.dpReserved->setDateTime(DbDate::at(Clock::today()));

    mdtFrom = booking.FromDate.date();
    mdtLeaving = booking.ToDate.date();
    w.dpFrom->setDate(mdtFrom);
    w.dpTo->setDate(mdtLeaving);
    mMadeBy = booking.MadeBy;
    w.lblRoom->setText(mFrmMain->RoomName(mBBRoomID));
    mNoAdults = leg.NoAdults;
    mChild1 = leg.Child1;
    mChild2 = leg.Child2;
    w.txtnoadults->setText(QString::number(mNoAdults));
    w.txtchild1->setText(QString::number(mChild1));
    w.txtChild2->setText(QString::number(mChild2));
    mBBRateID = mOrigBBRateID = leg.BBRateID;
    {
        const QSignalBlocker blocker(w.cboRateCode);
        fillRateList(db, mdtFrom, mdtLeaving, *w.cboRateCode, mBBRoomID, mBBRateID);
    }
    mBBClientID = leg.BBClientID;
    mBBClient2ID = leg.BBClient2ID;
    showCheckInOut(leg.CheckInOut.trimmed());
    w.lblBBBookingID->setText(QString::number(booking.BBBookingID));
    w.lblBookingID->setText(QString::number(booking.BookingID));
    w.lblBookingDate->setText(booking.BookingDate.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    mBookingType = booking.BookingType;
    w.lblSource->setText(booking.Source.trimmed());
    if (booking.BookingType == QLatin1String("N") && booking.Source != getString(2045, QStringLiteral("WebView")))
        w.cmdSources->hide();
    w.txtAgentComm->setText(formatTypedAmount(booking.AgentComm));
    mBBRateSheetID = booking.BBRateSheetID;
    w.txtDeposit->setText(formatTypedAmount(booking.Deposit));
    w.txtNotes->setPlainText(booking.Notes);

    // A booking without a (still existing) account gets the booker's open
    // account before the user sees it; the extras without one follow.
    // Write-locked from the start: the booking's account is read and, when
    // missing, given here, so two PCs opening it at once give it one account.
    const bool stored = storeOrRefuse(*mFrmMain, [&] {
        ImmediateTransaction transaction(db);
        Booking current;
        if (!current.fetch(db, mBBBookingID))
            throw Refusal(getString(2035, QStringLiteral("Error: Could not fetch booking details.")),
                          getString(2036, QStringLiteral("Could not find booking details")));
        mAccount = fetchAccount(current.BBAccountID);
        if (mAccount->BBAccountID == 0) {
            mAccount = fetchAccount(getOpenAccount(*mFrmMain, mMadeBy));
            current.BBAccountID = mAccount->BBAccountID;
            current.update(db);
        }
        mGuestAccount = leg.BBAccountID == 0 ? mAccount : fetchAccount(leg.BBAccountID);
        Extra().updateExtraWithAccount(db, mBBBookingID, mAccount->BBAccountID, mBBGuestID, mGuestAccount->BBAccountID);
        transaction.commit();
    });
    if (!stored)
        return false;
    showNames();
    showAccomTotal();
    showPaymentsTotal();
    w.txtReference->setText(leg.Reference.trimmed());
    refreshAccountControls();
    showTexts();
    mChanged = false;
    return true;
}

void ViewBooking::connectWindow()
{
    dlgDetails& w = *formDetails;
    QObject::connect(&w, &dlgDetails::languageChanged, &w, [this] {
        applyChildPolicy(*mFrmMain, *formDetails);
        const QString status = selectedStatus();
        {
            const QSignalBlocker blocker(formDetails->cboStatus);
            fillStatusList(formDetails->cboStatus, status);
        }
        showTexts();
    });
    QObject::connect(w.cboStatus, &QComboBox::currentIndexChanged, &w, [this] { cboStatus_Click(); });
    QObject::connect(w.cboRateCode, &QComboBox::activated, &w, [this] { cboRateCode_Click(); });
    QObject::connect(w.ckCheckedIn, &QCheckBox::clicked, &w, [this] { checkClicked(true); });
    QObject::connect(w.ckCheckedOut, &QCheckBox::clicked, &w, [this] { checkClicked(false); });
    QObject::connect(w.dpFrom, &QDateEdit::dateChanged, &w, [this](const QDate& date) {
        formDetails->lblNoNights->setText(getNoNights());
        markIfChanged(date != mdtFrom);
    });
    QObject::connect(w.dpTo, &QDateEdit::dateChanged, &w, [this](const QDate& date) {
        formDetails->lblNoNights->setText(getNoNights());
        markIfChanged(date != mdtLeaving);
    });
    QObject::connect(w.txtnoadults, &QLineEdit::textChanged, &w,
                     [this](const QString& text) { markIfChanged(leadingNumber(text) != mNoAdults); });
    QObject::connect(w.txtchild1, &QLineEdit::textChanged, &w,
                     [this](const QString& text) { markIfChanged(leadingNumber(text) != mChild1); });
    QObject::connect(w.txtChild2, &QLineEdit::textChanged, &w,
                     [this](const QString& text) { markIfChanged(leadingNumber(text) != mChild2); });
    connectPeopleButtons();
    for (QLineEdit* box : {w.txtnoadults, w.txtchild1, w.txtChild2, w.txtDeposit, w.txtAgentComm})
        NumericKeyFilter::install(box);
    for (QLineEdit* box : {w.txtnoadults, w.txtchild1, w.txtChild2, w.txtDeposit})
        SelectAllOnFocus::install(box);
    for (QLineEdit* box : {w.txtDeposit, w.txtAgentComm})
        QObject::connect(box, &QLineEdit::editingFinished, &w,
                         [box] { box->setText(formatTypedAmount(readTypedAmount(box->text()))); });
    QObject::connect(w.cmdSplit, &QPushButton::clicked, &w, [this] { cmdSplit_Click(); });
    QObject::connect(w.cmdViewRooms, &QPushButton::clicked, &w, [this] { cmdViewRooms_Click(); });
    QObject::connect(w.cmdChangeRooms, &QPushButton::clicked, &w, [this] { cmdChangeRooms_Click(); });
    QObject::connect(w.cmdAddRoom, &QPushButton::clicked, &w, [this] { cmdAddRoom_Click(); });
    QObject::connect(w.cmdSave, &QPushButton::clicked, &w, [this] { cmdSave_Click(); });
    QObject::connect(w.cmdViewRates, &QPushButton::clicked, &w, [this] { cmdViewRates_Click(); });
    QObject::connect(w.cmdDelete, &QPushButton::clicked, &w, [this] { cmdDelete_Click(); });
    QObject::connect(w.cmdDeleteRoom, &QPushButton::clicked, &w, [this] { cmdDeleteRoom_Click(); });
    QObject::connect(w.cmdAccount, &QPushButton::clicked, &w, [this] { cmdAccount_Click(); });
    QObject::connect(w.cmdGuestAccount, &QPushButton::clicked, &w, [this] { cmdGuestAccount_Click(); });
    QObject::connect(w.cmdSources, &QToolButton::clicked, &w, [this] { cmdSources_Click(); });
    QObject::connect(w.cmdPrint, &QPushButton::clicked, &w, [this] { cmdPrint_Click(); });
    QObject::connect(w.cmdExit, &QPushButton::clicked, &w, [this] { cmdExit_Click(); });
}

void ViewBooking::showTexts()
{
    dlgDetails& w = *formDetails;
    if (mBookingType == QLatin1String("N"))
        w.lblType->setText(getString(2041, QStringLiteral("quorvel booking")));
    else if (mBookingType == QLatin1String("P"))
        w.lblType->setText(getString(2042, QStringLiteral("PC Booking")));
    else if (mBookingType == QLatin1String("C"))
        w.lblType->setText(getString(2043, QStringLiteral("Cell Phone Booking")));
    else
        w.lblType->setText(getString(2044, QStringLiteral("Unknown booking type")));
    w.lblNoNights->setText(getNoNights());
    showRoomCount();
}

QString ViewBooking::selectedStatus() const
{
    const int index = formDetails->cboStatus->currentIndex();
    return index < 0 ? QString() : getStatusCodeAt(qint16(index));
}

QString ViewBooking::getNoNights() const
{
    const qint64 nights = formDetails->dpFrom->date().daysTo(formDetails->dpTo->date());
    return getString(1919, QStringLiteral("Staying: ")) + QString::number(nights) +
           (nights == 1 ? getString(1855, QStringLiteral(" night")) : getString(1856, QStringLiteral(" nights")));
}

void ViewBooking::showClient(qint32 clientID, QLabel* label, QString* shortName)
{
    client c;
    if (c.fetch(mFrmMain->DB(), clientID)) {
        label->setText(c.FullName());
        label->setToolTip(singleLine(c.Notes));
        if (shortName)
            *shortName = shortClientName(c.FirstName, c.Surname, c.Company);
    } else {
        label->clear();
        label->setToolTip(QString());
        if (shortName)
            *shortName = shortClientName({}, {}, {});
    }
}

void ViewBooking::showNames()
{
    showMadeBy();
    showGuest();
    showGuest2();
    showInvoiceTo();
}

void ViewBooking::showMadeBy()
{
    showClient(mMadeBy, formDetails->lblMadeBy, nullptr);
}

void ViewBooking::showGuest()
{
    showClient(mBBClientID, formDetails->lblGuest, &mGuestShortName);
}

void ViewBooking::showGuest2()
{
    if (mBBClient2ID != 0) {
        showClient(mBBClient2ID, formDetails->lblGuest2, nullptr);
    } else {
        formDetails->lblGuest2->clear();
        formDetails->lblGuest2->setToolTip(QString());
    }
}

void ViewBooking::showInvoiceTo()
{
    Account account;
    account.fetch(mFrmMain->DB(), mAccount->BBAccountID);
    showClient(account.InvoiceTo, formDetails->lblInvoiceTo, nullptr);
}

void ViewBooking::showAccomTotal()
{
    formDetails->lblTotal->setText(formatAmount(getBookingRoomTotal(mFrmMain->DB(), mBBBookingID)));
}

void ViewBooking::showPaymentsTotal()
{
    const QVariant total = mFrmMain->DB().scalar(
        QStringLiteral("select sum(amount) from payment where bbaccountid = ?"), {mAccount->BBAccountID});
    formDetails->lblPayments->setText(formatAmount(total.isNull() ? 0 : total.toDouble()));
}

void ViewBooking::showRoomCount()
{
    const qint64 others =
        mFrmMain->DB()
            .scalar(QStringLiteral("select count(*) from guest where bbbookingid = ? and bbroomid <> ?"),
                    {mBBBookingID, mBBRoomID})
            .toLongLong();
    if (others == 0)
        formDetails->lblSingleMulti->setText(getString(2046, QStringLiteral("* Single Room Booking")));
    else
        showMultiRoom();
}

void ViewBooking::showMultiRoom()
{
    dlgDetails& w = *formDetails;
    w.lblSingleMulti->setText(getString(2047, QStringLiteral("* Multi Room Booking")));
    w.lblSingleMulti->setStyleSheet(QStringLiteral("color: rgb(140, 0, 0);"));
    w.cmdViewRooms->show();
    w.cmdDeleteRoom->show();
    w.cmdSplit->show();
}

void ViewBooking::showSingleRoom()
{
    dlgDetails& w = *formDetails;
    w.lblSingleMulti->clear();
    w.cmdViewRooms->hide();
    w.cmdDeleteRoom->hide();
    w.cmdSplit->hide();
}

void ViewBooking::refreshAccountControls()
{
    dlgDetails& w = *formDetails;
    const bool different = mAccount->BBAccountID != mGuestAccount->BBAccountID;
    w.cmdGuestAccount->setEnabled(different);
    w.lblDifferentAccount->setVisible(different || checkDifferentExtras());
    const bool second = mBBClient2ID >= 1;
    w.cmdGuest2->setEnabled(second);
    w.cmdGuest2Email->setEnabled(second);
    w.cmdGuest2del->setEnabled(second);
}

bool ViewBooking::checkDifferentExtras()
{
    return Extra::hasDifferentExtras(mFrmMain->DB(), mBBGuestID);
}

std::shared_ptr<Account> ViewBooking::fetchAccount(qint32 BBAccountID)
{
    auto account = std::make_shared<Account>();
    if (BBAccountID > 0 && !account->fetch(mFrmMain->DB(), BBAccountID))
        *account = Account();
    return account;
}

void ViewBooking::reloadBookingAccount()
{
    Booking booking;
    booking.fetch(mFrmMain->DB(), mBBBookingID);
    mAccount = fetchAccount(booking.BBAccountID);
}

void ViewBooking::reloadGuestAccount()
{
    Guest leg;
    // The account dialogs may have given the leg another account: the window
    // now shows, and a save writes back, the one read here.
    if (leg.fetch(mFrmMain->DB(), mBBGuestID))
        mReadLeg.BBAccountID = leg.BBAccountID;
    mGuestAccount = leg.BBAccountID != 0 ? fetchAccount(leg.BBAccountID) : mAccount;
}

void ViewBooking::reloadAccounts()
{
    reloadBookingAccount();
    reloadGuestAccount();
}

void ViewBooking::showCheckInOut(const QString& code)
{
    mIgnoreClicks = true;
    formDetails->ckCheckedIn->setChecked(code == QLatin1String("I"));
    formDetails->ckCheckedOut->setChecked(!code.isEmpty() && code != QLatin1String("I"));
    mIgnoreClicks = false;
}

void ViewBooking::checkClicked(bool in)
{
    if (mIgnoreClicks)
        return;
    QCheckBox* clicked = in ? formDetails->ckCheckedIn : formDetails->ckCheckedOut;
    QCheckBox* other = in ? formDetails->ckCheckedOut : formDetails->ckCheckedIn;
    if (clicked->isChecked() && other->isChecked()) {
        mIgnoreClicks = true;
        other->setChecked(false);
        mIgnoreClicks = false;
    }
}

void ViewBooking::cboRateCode_Click()
{
    if (mIgnoreClicks)
        return;
    mBBRateID = formDetails->cboRateCode->currentData().toInt();
    if (mBBRateID != mOrigBBRateID)
        mChanged = true;
}

bool ViewBooking::warnUnsavedChanges()
{
    if (!mChanged)
        return false;
    Ui::msgBox(getString(2090, QStringLiteral("You changed important booking data. Click 'Save Changes' first.")),
               MsgButtons::OK, MsgIcon::Critical, getString(2091, QStringLiteral("Data was changed")));
    return true;
}

bool ViewBooking::bookingHasExtras(qint32 BBBookingID)
{
    Recordset rs = mFrmMain->DB().query(
        QStringLiteral("select bbguestid from guest where bbbookingid = ? order by bbguestid"), {BBBookingID});
    for (; !rs.eof(); rs.moveNext())
        if (legHasExtras(qint32(rs.getInt(QStringLiteral("bbguestid")))))
            return true;
    return false;
}

bool ViewBooking::legHasExtras(qint32 BBGuestID)
{
    return !mFrmMain->DB()
                .scalar(QStringLiteral("select 1 from extra where bbguestid = ? limit 1"), {BBGuestID})
                .isNull();
}

bool ViewBooking::datesChanged() const
{
    return formDetails->dpFrom->date() != mdtFrom || formDetails->dpTo->date() != mdtLeaving;
}

bool ViewBooking::occupancyChanged() const
{
    auto count = [](const QLineEdit* box) { return leadingNumber(box->text()); };
    return count(formDetails->txtnoadults) != mNoAdults || count(formDetails->txtchild1) != mChild1 ||
           count(formDetails->txtChild2) != mChild2;
}

void ViewBooking::cmdPrint_Click()
{
    if (warnUnsavedChanges())
        return;
    PrintBooking().initialise(*mFrmMain, mBBBookingID, mBBRoomID);
}

void ViewBooking::cmdExit_Click()
{
    if (mChanged && Ui::msgBox(getString(2065, QStringLiteral("Do you want to save your changes?")), MsgButtons::YesNo,
                               MsgIcon::Question, getString(2066, QStringLiteral("Save changes?"))) == MsgAnswer::Yes) {
        cmdSave_Click();
    }
    formDetails->close();
}

void ViewBooking::cmdChangeRooms_Click()
{
    dlgDetails& w = *formDetails;
    if (!checkDateOrder())
        return;
    ChangeRooms dialog;
    dialog.initialise(*mFrmMain, w.lblRoom->text(), mBBBookingID, mOrigBBRoomID, w.dpFrom->date(), w.dpTo->date());
    // Leaving the dialog without a choice keeps whatever room the editor shows.
    if (!dialog.Chosen || dialog.NewBBRoomid == mBBRoomID)
        return;
    mChanged = true;
    mBBRoomID = dialog.NewBBRoomid;
    {
        const QSignalBlocker blocker(w.cboRateCode);
        fillRateList(mFrmMain->DB(), mdtFrom, mdtLeaving, *w.cboRateCode, mBBRoomID, mBBRateID);
    }
    w.lblRoom->setText(mFrmMain->RoomName(mBBRoomID));
    w.cmdViewRooms->setEnabled(false);
    w.cmdSave->setFocus();
}

void ViewBooking::cmdAddRoom_Click()
{
    if (warnUnsavedChanges())
        return;
    dlgDetails& w = *formDetails;
    AddRoom dialog;
    dialog.initialise(*mFrmMain, mBBBookingID, mBBRateSheetID, mBBRoomID, selectedStatus(), mMadeBy, w.dpFrom->date(),
                      w.dpTo->date());
    if (!dialog.RoomAdded)
        return;
    // The new leg is read whole, so nothing of the previous leg (second
    // guest, reference, check-in mark, own account) is carried over to it.
    mBBRoomID = mOrigBBRoomID = dialog.NewBBRoomid;
    load(mBBRoomID, mBBBookingID);
    showMultiRoom();
}

void ViewBooking::cmdViewRooms_Click()
{
    ViewRooms list;
    list.initialise(*mFrmMain, mBBBookingID, mBBRoomID);
    if (list.selectedRoomid() != mBBRoomID)
        switchToLeg(list.selectedRoomid());
}

void ViewBooking::switchToLeg(qint32 BBRoomID)
{
    dlgDetails& w = *formDetails;
    Database& db = mFrmMain->DB();
    const QVariant guestKey = db.scalar(
        QStringLiteral("select g.bbguestid from guest g join client c on g.bbclientid = c.bbclientid where "
                       "g.bbbookingid = ? and g.bbroomid = ? order by g.bbguestid"),
        {mBBBookingID, BBRoomID});
    Guest leg;
    if (guestKey.isNull() || !leg.fetch(db, guestKey.toInt())) {
        Ui::msgBox(getString(2092, QStringLiteral("Error: Could not fetch guest record. Please call quorvel")),
                   MsgButtons::OK, MsgIcon::Critical, getString(2093, QStringLiteral("Could not fetch guest record.")));
        return;
    }
    mBBRoomID = mOrigBBRoomID = BBRoomID;
    w.lblRoom->setText(mFrmMain->RoomName(mBBRoomID));
    mReadLeg = leg;
    mBBGuestID = leg.BBGuestID;
    mBBClientID = leg.BBClientID;
    mGuestAccount = leg.BBAccountID == 0 ? mAccount : fetchAccount(leg.BBAccountID);
    mNoAdults = leg.NoAdults;
    mChild1 = leg.Child1;
    mChild2 = leg.Child2;
    {
        // The occupancy shown is the new leg's as loaded, not an edit.
        const bool changed = mChanged;
        w.txtnoadults->setText(QString::number(mNoAdults));
        w.txtchild1->setText(QString::number(mChild1));
        w.txtChild2->setText(QString::number(mChild2));
        mChanged = changed;
    }
    mBBRateID = mOrigBBRateID = leg.BBRateID;
    {
        const QSignalBlocker blocker(w.cboRateCode);
        fillRateList(db, mdtFrom, mdtLeaving, *w.cboRateCode, mBBRoomID, mBBRateID);
    }
    mBBClient2ID = 0;
    w.lblGuest2->clear();
    client second;
    if (leg.BBClient2ID > 0 && second.fetch(db, leg.BBClient2ID)) {
        mBBClient2ID = leg.BBClient2ID;
        w.lblGuest2->setText(second.FullName());
    }
    showCheckInOut(leg.CheckInOut.trimmed());
    w.txtReference->setText(leg.Reference.trimmed());
    showNames();
    refreshAccountControls();
}
