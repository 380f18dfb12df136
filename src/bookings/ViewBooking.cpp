#include "bookings/ViewBooking.h"

#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "app/FailureText.h"
#include "app/LanguageSubscription.h"
#include "app/MlStringModule.h"
#include "app/NumericKeyFilter.h"
#include "app/Refusal.h"
#include "app/SharedLookups.h"
#include "app/StatusLists.h"
#include "app/WidgetHelpers.h"
#include "bookings/dlgDetails.h"
#include "documents/PrintBooking.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "rates/RateLists.h"
#include "records/BookingLegs.h"
#include "records/Extra.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>

namespace
{

// The window's own name of a column of the booking or of a leg.
QString valueNames(const QStringList& columns)
{
    static const ValueName names[] = {
        {"BookingID", 1434, "QVID:"},        {"BookingDate", 2260, "Entered:"},
        {"FromDate", 1373, "Arriving:"},     {"ToDate", 1372, "Leaving:"},
        {"MadeBy", 1415, "Made by:"},        {"Deposit", 1960, "Deposit"},
        {"BBRateSheetID", 2175, "Rate Sheet"}, {"BBAccountID", 1585, "Account"},
        {"AgentComm", 1431, "Commission:"},  {"ReservedUntil", 1421, "Until:"},
        {"ExchangeRate", 65972, "Exchange rate"}, {"GuestID", 65973, "Online number of the room"},
        {"BBBookingID", 2259, "Booking ID:"}, {"BBRoomID", 1711, "Room"},
        {"BBClientID", 2266, "Guest:"},      {"NoAdults", 1419, "Adults:"},
        {"Child1", 65974, "Children 0-11"},  {"Child2", 65975, "Children 12-17"},
        {"BBRateID", 2217, "Rate Code"},     {"BBClient2ID", 1404, "2nd Guest:"},
    };
    return ::valueNames(columns, names);
}

} // namespace

ViewBooking::ViewBooking() = default;
ViewBooking::~ViewBooking() = default;

void ViewBooking::initialise(AppContext& context, qint32 BBRoomID, qint32 BBBookingID)
{
    m_context = &context;
    mBBBookingID = BBBookingID;
    mBBRoomID = mOrigBBRoomID = BBRoomID;
    dlgDetails window;
    formDetails = &window;
    mChanged = false;
    mIgnoreClicks = false;
    m_unread = UnreadRows();
    ml_RuntimeSupport =
        std::make_unique<LanguageSubscription>([](int id, const QString& name) { changeLanguage(id, name); });
    connectWindow();
    applyChildPolicy(context, window);
    if (load(BBRoomID, BBBookingID))
        Ui::runModal(window);
    ml_RuntimeSupport.reset();
    formDetails = nullptr;
}

bool ViewBooking::load(qint32 BBRoomID, qint32 BBBookingID, qint32 legKey)
{
    Database& db = m_context->DB();
    dlgDetails& w = *formDetails;
    Booking booking;
    Guest leg;
    RowAsRead bookingAsRead;
    RowAsRead legAsRead;
    bool found = false;
    {
        // The leg, the room it stands on and its booking as one state: legs
        // swapped on another PC between two of these reads would leave the
        // window on a leg it believes stands where its partner now is.
        Transaction read(db);
        if (legKey == 0)
            legKey = legOnRoom(db, BBBookingID, BBRoomID);
        bookingAsRead = readBookingAsShown(BBBookingID);
        legAsRead = readLegAsShown(legKey);
        // A value another program damaged is shown empty, not refused: the
        // window opens over it, and is the way to the booking's payments and rooms.
        found = legKey != 0 && booking.fetchShown(db, BBBookingID) && leg.fetchShown(db, legKey) &&
                leg.BBBookingID == BBBookingID;
        read.commit();
    }
    if (!found) {
        // Listed a moment ago (the calendar, a search, a list): cancelled or
        // moved on another PC since. The calendar shows the diary as it is.
        m_context->initCalendar();
        m_context->drawCalendar();
        showChangedElsewhere();
        return false;
    }
    mChosenClients.clear();
    mBookingAsRead = bookingAsRead;
    mLegAsRead = legAsRead;
    mBBGuestID = leg.BBGuestID;
    mBBRoomID = mOrigBBRoomID = leg.BBRoomID;
    mBookingUnread = booking.Unread;
    mLegUnread = leg.Unread;
    mGiven.clear();
    auto read = [&](const char* column) {
        return !booking.Unread.contains(QLatin1String(column)) && !leg.Unread.contains(QLatin1String(column));
    };
    mOrigStatus = booking.Status;
    showDateTime(w.dpReserved, DbDate::at(Clock::today()), true);
    fillStatusList(w.cboStatus, booking.Status);
    if (booking.Status == QLatin1String("P") || booking.Status == QLatin1String("R"))
        showDateTime(w.dpReserved, booking.ReservedUntil, read("ReservedUntil"));
    else
        showDateTime(w.dpReserved, DbDate::at(Clock::today()), true);

    const bool stayRead = read("FromDate") && read("ToDate");
    mdtFrom = read("FromDate") ? booking.FromDate.date() : QDate();
    mdtLeaving = read("ToDate") ? booking.ToDate.date() : QDate();
    showDateTime(w.dpFrom, booking.FromDate, read("FromDate"));
    showDateTime(w.dpTo, booking.ToDate, read("ToDate"));
    mMadeBy = booking.MadeBy;
    w.lblRoom->setText(m_context->RoomName(mBBRoomID));
    mNoAdults = leg.NoAdults;
    mChild1 = leg.Child1;
    mChild2 = leg.Child2;
    w.txtnoadults->setText(read("NoAdults") ? QString::number(mNoAdults) : QString());
    w.txtchild1->setText(read("Child1") ? QString::number(mChild1) : QString());
    w.txtChild2->setText(read("Child2") ? QString::number(mChild2) : QString());
    mBBRateID = mOrigBBRateID = leg.BBRateID;
    {
        const QSignalBlocker blocker(w.cboRateCode);
        // The rates that suit a stay that cannot be read are not worked out.
        if (stayRead)
            fillRateList(db, mdtFrom, mdtLeaving, *w.cboRateCode, mBBRoomID, mBBRateID, m_unread);
        else
            w.cboRateCode->clear();
        if (!read("BBRateID"))
            w.cboRateCode->setCurrentIndex(-1);
    }
    mBBClientID = leg.BBClientID;
    mBBClient2ID = leg.BBClient2ID;
    showCheckInOut(leg.CheckInOut.trimmed());
    w.lblBBBookingID->setText(QString::number(booking.BBBookingID));
    w.lblBookingID->setText(read("BookingID") ? QString::number(booking.BookingID) : QString());
    w.lblBookingDate->setText(
        read("BookingDate") ? booking.BookingDate.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString());
    mBookingType = booking.BookingType;
    w.lblSource->setText(booking.Source.trimmed());
    if (booking.BookingType == QLatin1String("N") && booking.Source != getString(2045, QStringLiteral("WebView")))
        w.cmdSources->hide();
    if (read("AgentComm"))
        showTypedAmount(w.txtAgentComm, booking.AgentComm);
    else
        w.txtAgentComm->clear();
    mBBRateSheetID = booking.BBRateSheetID;
    if (read("Deposit"))
        showTypedAmount(w.txtDeposit, booking.Deposit);
    else
        w.txtDeposit->clear();
    w.txtNotes->setPlainText(booking.Notes);

    // A booking without a (still existing) account gets the booker's open
    // account before the user sees it; the extras without one follow.
    // Write-locked from the start: the booking's account is read and, when
    // missing, given here, so two PCs opening it at once give it one account.
    const bool stored = storeOrRefuse(*m_context, [&] {
        ImmediateTransaction transaction(db);
        Booking current;
        // Read a moment ago: gone now, it was cancelled on another PC.
        if (!current.fetchShown(db, mBBBookingID))
            throw changedElsewhere();
        mAccount = fetchAccount(current.BBAccountID);
        // A booking that cannot be written back whole is given no account here.
        if (mAccount->BBAccountID == 0 && current.Unread.isEmpty()) {
            mAccount = fetchAccount(getOpenAccount(*m_context, mMadeBy));
            current.BBAccountID = mAccount->BBAccountID;
            current.update(db);
        }
        mGuestAccount = leg.BBAccountID == 0 ? mAccount : fetchAccount(leg.BBAccountID);
        // The extras follow only accounts that were read.
        const QString account = QStringLiteral("BBAccountID");
        if (mAccount->BBAccountID != 0 && !current.Unread.contains(account) && !leg.Unread.contains(account))
            Extra::updateExtraWithAccount(db, mBBBookingID, mAccount->BBAccountID, mBBGuestID,
                                          mGuestAccount->BBAccountID);
        transaction.commit();
    });
    if (!stored)
        return false;
    noteUnread();
    {
        const QScopedValueRollback loading(mLoading, true);
        showNames();
    }
    showAccomTotal();  // tells, in one box, what the booking, its room and account could not read
    showPaymentsTotal();
    w.txtReference->setText(leg.Reference.trimmed());
    refreshAccountControls();
    showTexts();
    mChanged = false;
    return true;
}

void ViewBooking::noteUnread()
{
    m_unread.note(mBookingUnread.isEmpty(), [&] {
        return getString(66015, QStringLiteral("Booking %1: %2 (Save stores the booking once what is shown empty is "
                                               "filled in; what the window does not show is left as stored)"))
            .arg(mBBBookingID)
            .arg(valueNames(mBookingUnread));
    });
    m_unread.note(mLegUnread.isEmpty(), [&] {
        return getString(66016, QStringLiteral("%1 of booking %2: %3 (Save stores the room once what is shown "
                                               "empty is filled in; what the window does not show is left as stored)"))
            .arg(roomWording(m_context->RoomName(mBBRoomID)))
            .arg(mBBBookingID)
            .arg(valueNames(mLegUnread));
    });
    enableForUnread();
}

bool ViewBooking::writtenHere(const QString& column) const
{
    const dlgDetails& w = *formDetails;
    static const QStringList fromControls = {
        QStringLiteral("FromDate"), QStringLiteral("ToDate"),     QStringLiteral("MadeBy"),
        QStringLiteral("Deposit"),  QStringLiteral("AgentComm"),  QStringLiteral("NoAdults"),
        QStringLiteral("BBRateID"), QStringLiteral("BBClientID"), QStringLiteral("BBClient2ID")};
    if (fromControls.contains(column))
        return true;
    // The reserve-until time is shown, and so written, for a provisional or reserved booking only.
    if (column == QLatin1String("ReservedUntil"))
        return !w.dpReserved->isHidden();
    // A band of children the establishment does not take has no box.
    if (column == QLatin1String("Child1"))
        return !w.txtchild1->isHidden();
    if (column == QLatin1String("Child2"))
        return !w.txtChild2->isHidden();
    return false;
}

bool ViewBooking::givenHere(const QString& column) const
{
    const dlgDetails& w = *formDetails;
    // Shown empty over the value that could not be read: anything there now
    // was typed, picked or worked out by Calc Deposit.
    const QHash<QString, const QWidget*> shown = {
        {QStringLiteral("FromDate"), w.dpFrom},          {QStringLiteral("ToDate"), w.dpTo},
        {QStringLiteral("ReservedUntil"), w.dpReserved}, {QStringLiteral("Deposit"), w.txtDeposit},
        {QStringLiteral("AgentComm"), w.txtAgentComm},   {QStringLiteral("NoAdults"), w.txtnoadults},
        {QStringLiteral("Child1"), w.txtchild1},         {QStringLiteral("Child2"), w.txtChild2}};
    const QWidget* control = shown.value(column);
    if (const auto* picker = qobject_cast<const QDateTimeEdit*>(control))
        return showsDate(picker);
    if (const auto* box = qobject_cast<const QLineEdit*>(control))
        return !box->text().trimmed().isEmpty();
    // The people and the rate code, chosen in their dialogs and list.
    return mGiven.contains(column);
}

QStringList ViewBooking::stillToFill() const
{
    QStringList missing;
    for (const QString& column : mBookingUnread + mLegUnread)
        if (writtenHere(column) && !givenHere(column))
            missing << column;
    return missing;
}

QStringList ViewBooking::workedFromUnread() const
{
    QStringList needed;
    // The leg's room is where the window stands and what its nights are
    // kept on: Change Room, off while a value of the leg cannot be read, is
    // the only control that would move it.
    if (mLegUnread.contains(QStringLiteral("BBRoomID")))
        needed << QStringLiteral("BBRoomID");
    // A stay moved prices its new nights by the booking's rate sheet and
    // this room's party and rate code: one the window shows no box for (a
    // band of children it does not take) cannot be given here.
    if (datesChanged())
        for (const QString& column : mBookingUnread + mLegUnread)
            if ((column == QLatin1String("BBRateSheetID") || partyColumns().contains(column)) &&
                !writtenHere(column) && !needed.contains(column))
                needed << column;
    return needed;
}

const QStringList& ViewBooking::partyColumns()
{
    static const QStringList columns = {QStringLiteral("NoAdults"), QStringLiteral("Child1"), QStringLiteral("Child2"),
                                        QStringLiteral("BBRateID")};
    return columns;
}

QStringList ViewBooking::otherLegsUnread() const
{
    QStringList legs;
    if (!datesChanged())
        return legs;
    // The booking's other rooms take the new stay too: their new nights are
    // booked on their room and priced from their party and rate code.
    for (const LegParty& leg : legParties(m_context->DB(), mBBBookingID))
        if (leg.guestID != mBBGuestID && !leg.unread.isEmpty())
            legs << (leg.roomID ? m_context->RoomName(*leg.roomID)
                                : getString(66074, QStringLiteral("a room whose number cannot be read"))) +
                        QStringLiteral(": ") + valueNames(leg.unread);
    return legs;
}

bool ViewBooking::mendsGiven() const
{
    for (const QString& column : mBookingUnread + mLegUnread)
        if (writtenHere(column) && givenHere(column))
            return true;
    return false;
}

void ViewBooking::takeGiven(QStringList& unread) const
{
    unread.removeIf([this](const QString& column) { return writtenHere(column) && givenHere(column); });
}

void ViewBooking::enableForUnread()
{
    dlgDetails& w = *formDetails;
    const bool bookingRead = mBookingUnread.isEmpty();
    const bool read = bookingRead && mLegUnread.isEmpty();
    // Save writes only what was read or what the person gave in place of a
    // value that could not be read; the others write the booking or the leg
    // back whole, or price from its stay, its rate sheet or the rooms' guests.
    w.cmdSave->setEnabled(stillToFill().isEmpty() && workedFromUnread().isEmpty() && otherLegsUnread().isEmpty());
    w.cmdChangeRooms->setEnabled(read);
    w.cmdSplit->setEnabled(read);
    w.cmdAddRoom->setEnabled(bookingRead);
    // The rates window reads the rooms and nights itself, naming what it cannot
    // read, and writes of the booking only its pricing: it is opened on the
    // stay and rate sheet alone.
    w.cmdViewRates->setEnabled(!mBookingUnread.contains(QStringLiteral("FromDate")) &&
                               !mBookingUnread.contains(QStringLiteral("ToDate")) &&
                               !mBookingUnread.contains(QStringLiteral("BBRateSheetID")));
    w.cmdCalcDeposit->setEnabled(!mBookingUnread.contains(QStringLiteral("FromDate")) &&
                                 !mBookingUnread.contains(QStringLiteral("ToDate")));
}

void ViewBooking::listRatesForTypedStay()
{
    dlgDetails& w = *formDetails;
    // Only a stay the window could not read left the list empty; a stay read
    // keeps the rates listed for it, as ever.
    if ((mdtFrom.isValid() && mdtLeaving.isValid()) || !showsDate(w.dpFrom) || !showsDate(w.dpTo) ||
        w.dpTo->date() <= w.dpFrom->date())
        return;
    const QSignalBlocker blocker(w.cboRateCode);
    fillRateList(m_context->DB(), w.dpFrom->date(), w.dpTo->date(), *w.cboRateCode, mBBRoomID, mBBRateID, m_unread);
    m_unread.tell();
    if (stillToFill().contains(QStringLiteral("BBRateID")))
        w.cboRateCode->setCurrentIndex(-1);
}

bool ViewBooking::refusedAsUnread()
{
    const QStringList missing = stillToFill();
    const QStringList needed = workedFromUnread();
    const QStringList otherLegs = otherLegsUnread();
    if (missing.isEmpty() && needed.isEmpty() && otherLegs.isEmpty())
        return false;
    QString notDone =
        getString(65170, QStringLiteral("The changes could not be saved; they are still in the window. "));
    if (!missing.isEmpty())
        notDone += getString(66017, QStringLiteral("Still to be filled in: %1.")).arg(valueNames(missing));
    if (!needed.isEmpty())
        notDone += QLatin1Char(' ') +
                   getString(66018, QStringLiteral("Saving works from these, which cannot be filled in here: %1."))
                       .arg(valueNames(needed));
    if (!otherLegs.isEmpty())
        notDone += QLatin1Char(' ') +
                   getString(66073, QStringLiteral("The new stay's nights of the other rooms are booked and priced "
                                                   "from these, which cannot be read: %1. Open that room from View "
                                                   "all rooms and fill them in first."))
                       .arg(otherLegs.join(QStringLiteral("; ")));
    const DbError unread = DbError::unreadable(QStringLiteral("Booking %1, leg %2: %3")
                                                   .arg(mBBBookingID)
                                                   .arg(mBBGuestID)
                                                   .arg((missing + needed + otherLegs).join(QStringLiteral(", "))));
    Ui::msgBox(dbFailureText(unread, notDone.trimmed()), MsgButtons::OK, MsgIcon::Critical,
               getString(2085, QStringLiteral("Data Error")));
    return true;
}

void ViewBooking::connectWindow()
{
    dlgDetails& w = *formDetails;
    connectGuarded(&w, &dlgDetails::languageChanged, &w, [this] {
        applyChildPolicy(*m_context, *formDetails);
        const QString status = selectedStatus();
        {
            const QSignalBlocker blocker(formDetails->cboStatus);
            fillStatusList(formDetails->cboStatus, status);
        }
        showTexts();
    });
    connectGuarded(w.cboStatus, &QComboBox::currentIndexChanged, &w, [this] {
        cboStatus_Click();
        // A provisional or reserved booking's reserve-until time is written.
        enableForUnread();
    });
    connectGuarded(w.cboRateCode, &QComboBox::activated, &w, [this] { cboRateCode_Click(); });
    connectGuarded(w.ckCheckedIn, &QCheckBox::clicked, &w, [this] { checkClicked(true); });
    connectGuarded(w.ckCheckedOut, &QCheckBox::clicked, &w, [this] { checkClicked(false); });
    connectGuarded(w.dpFrom, &QDateEdit::dateChanged, &w, [this](const QDate& date) {
        formDetails->lblNoNights->setText(getNoNights());
        markIfChanged(date != mdtFrom);
        listRatesForTypedStay();
        enableForUnread();
    });
    connectGuarded(w.dpTo, &QDateEdit::dateChanged, &w, [this](const QDate& date) {
        formDetails->lblNoNights->setText(getNoNights());
        markIfChanged(date != mdtLeaving);
        listRatesForTypedStay();
        enableForUnread();
    });
    connectGuarded(w.dpReserved, &QDateTimeEdit::dateTimeChanged, &w, [this] { enableForUnread(); });
    connectGuarded(w.txtnoadults, &QLineEdit::textChanged, &w, [this](const QString& text) {
        markIfChanged(leadingNumber(text) != mNoAdults);
        enableForUnread();
    });
    connectGuarded(w.txtchild1, &QLineEdit::textChanged, &w, [this](const QString& text) {
        markIfChanged(leadingNumber(text) != mChild1);
        enableForUnread();
    });
    connectGuarded(w.txtChild2, &QLineEdit::textChanged, &w, [this](const QString& text) {
        markIfChanged(leadingNumber(text) != mChild2);
        enableForUnread();
    });
    // Typed, or worked out by Calc Deposit, over a value that could not be read.
    for (QLineEdit* box : {w.txtDeposit, w.txtAgentComm})
        connectGuarded(box, &QLineEdit::textChanged, &w, [this] { enableForUnread(); });
    connectPeopleButtons();
    for (QLineEdit* box : {w.txtnoadults, w.txtchild1, w.txtChild2, w.txtDeposit, w.txtAgentComm})
        NumericKeyFilter::install(box);
    for (QLineEdit* box : {w.txtnoadults, w.txtchild1, w.txtChild2, w.txtDeposit})
        SelectAllOnFocus::install(box);
    for (QLineEdit* box : {w.txtDeposit, w.txtAgentComm})
        connectGuarded(box, &QLineEdit::editingFinished, &w, [box] { rewriteTypedAmount(box); });
    connectGuarded(w.cmdSplit, &QPushButton::clicked, &w, [this] { cmdSplit_Click(); });
    connectGuarded(w.cmdViewRooms, &QPushButton::clicked, &w, [this] { cmdViewRooms_Click(); });
    connectGuarded(w.cmdChangeRooms, &QPushButton::clicked, &w, [this] { cmdChangeRooms_Click(); });
    connectGuarded(w.cmdAddRoom, &QPushButton::clicked, &w, [this] { cmdAddRoom_Click(); });
    connectGuarded(w.cmdSave, &QPushButton::clicked, &w, [this] { cmdSave_Click(); });
    connectGuarded(w.cmdViewRates, &QPushButton::clicked, &w, [this] { cmdViewRates_Click(); });
    connectGuarded(w.cmdDelete, &QPushButton::clicked, &w, [this] { cmdDelete_Click(); });
    connectGuarded(w.cmdDeleteRoom, &QPushButton::clicked, &w, [this] { cmdDeleteRoom_Click(); });
    connectGuarded(w.cmdAccount, &QPushButton::clicked, &w, [this] { cmdAccount_Click(); });
    connectGuarded(w.cmdGuestAccount, &QPushButton::clicked, &w, [this] { cmdGuestAccount_Click(); });
    connectGuarded(w.cmdSources, &QToolButton::clicked, &w, [this] { cmdSources_Click(); });
    connectGuarded(w.cmdPrint, &QPushButton::clicked, &w, [this] { cmdPrint_Click(); });
    connectGuarded(w.cmdExit, &QPushButton::clicked, &w, [this] { cmdExit_Click(); });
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
    // A stay a picker shows empty (it could not be read) has no number of nights.
    for (const QDateTimeEdit* picker : {formDetails->dpFrom, formDetails->dpTo})
        if (!showsDate(picker))
            return QString();
    const qint64 nights = formDetails->dpFrom->date().daysTo(formDetails->dpTo->date());
    return getString(1919, QStringLiteral("Staying: ")) + QString::number(nights) +
           (nights == 1 ? getString(1855, QStringLiteral(" night")) : getString(1856, QStringLiteral(" nights")));
}

void ViewBooking::afterRefusal()
{
    m_context->initCalendar();
    m_context->drawCalendar();
    // A stay typed here stays as typed; everything else typed stays anyway.
    Booking booking;
    if (mChanged || !booking.fetchShown(m_context->DB(), mBBBookingID) || !booking.Unread.isEmpty())
        return;
    // The stay and rate sheet that Add Room, the rates window and Split are
    // opened on, as stored now: the window shows them, and compares them so.
    dlgDetails& w = *formDetails;
    mdtFrom = booking.FromDate.date();
    mdtLeaving = booking.ToDate.date();
    mBBRateSheetID = booking.BBRateSheetID;
    w.dpFrom->setDate(mdtFrom);
    w.dpTo->setDate(mdtLeaving);
    mBookingAsRead.shown(QStringLiteral("fromdate"), mdtFrom)
        .shown(QStringLiteral("todate"), mdtLeaving)
        .shown(QStringLiteral("bbratesheetid"), mBBRateSheetID);
    {
        const QSignalBlocker blocker(w.cboRateCode);
        fillRateList(m_context->DB(), mdtFrom, mdtLeaving, *w.cboRateCode, mBBRoomID, mBBRateID, m_unread);
    }
    m_unread.tell();
    showAccomTotal();
    mChanged = false;
}

bool ViewBooking::warnUnsavedChanges()
{
    if (!mChanged)
        return false;
    Ui::msgBox(getString(2090, QStringLiteral("You changed important booking data. Click 'Save Changes' first.")),
               MsgButtons::OK, MsgIcon::Critical, getString(2091, QStringLiteral("Data was changed")));
    return true;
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
    PrintBooking().initialise(*m_context, mBBBookingID, mBBGuestID);
}

void ViewBooking::cmdExit_Click()
{
    // A value given over one that could not be read is never dropped unasked,
    // even while another is still to be filled in: Yes then says which, and
    // keeps the window.
    if ((mChanged || mendsGiven()) &&
        Ui::msgBox(getString(2065, QStringLiteral("Do you want to save your changes?")), MsgButtons::YesNo,
                   MsgIcon::Question, getString(2066, QStringLiteral("Save changes?"))) == MsgAnswer::Yes) {
        // A save refused keeps the window and what was typed in it, as the refusal says.
        if (!cmdSave_Click())
            return;
    }
    formDetails->close();
}
