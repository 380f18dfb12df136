// The booking editor's display procedures, its accounts and its check boxes.
#include "bookings/ViewBooking.h"

#include "accounts/Payments.h"
#include "accounts/UnreadAccount.h"
#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "app/WorkedOut.h"
#include "bookings/dlgDetails.h"
#include "fields/qvLib.h"
#include "records/AccommodationTotal.h"
#include "records/BookingLegs.h"
#include "records/Extra.h"
#include "records/client.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

void ViewBooking::showClient(qint32 clientID, QLabel* label, QString* shortName)
{
    client c;
    if (c.fetch(m_context->DB(), clientID)) {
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
    account.fetch(m_context->DB(), mAccount->BBAccountID);
    // A client that cannot be read is shown as none, said once.
    showClient(account.InvoiceTo.value_or(0), formDetails->lblInvoiceTo, nullptr);
    noteUnreadAccount(m_unread, account, {QStringLiteral("InvoiceTo")});
    if (!mLoading)
        m_unread.tell();
}

void ViewBooking::showAccomTotal()
{
    // A night whose rate cannot be read leaves the total empty, said once.
    bool read = true;
    const std::optional<double> total = workedOut([&] {
        const std::optional<double> nights = listedBookingRoomTotal(m_context->DB(), mBBBookingID);
        read = nights.has_value();
        return nights.value_or(0);
    });
    // As shown, to the cent: Calc Deposit works from the figure the person sees.
    mAccomTotal = read && total ? std::optional(roundAmount(*total)) : std::nullopt;
    // In the notation of the deposit and commission boxes beside it.
    formDetails->lblTotal->setText(mAccomTotal ? formatTypedAmount(*mAccomTotal) : QString());
    m_unread.note(read, [&] {
        return getString(65950, QStringLiteral("The nightly rates of booking %1")).arg(mBBBookingID);
    });
    m_unread.tell();
}

void ViewBooking::showPaymentsTotal()
{
    // A payment whose amount cannot be read leaves the total empty, said once.
    formDetails->lblPayments->setText(cellOf(listedPaymentsTotal(m_context->DB(), mAccount->BBAccountID, m_unread),
                                             [](double t) { return formatTypedAmount(t); }));
    m_unread.tell();
}

void ViewBooking::showRoomCount()
{
    if (!hasLegOnOtherRoom(m_context->DB(), mBBBookingID, mBBRoomID))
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
    // A second guest that could not be read may be taken off as well as chosen.
    w.cmdGuest2del->setEnabled(second || stillToFill().contains(QStringLiteral("BBClient2ID")));
}

bool ViewBooking::checkDifferentExtras()
{
    return Extra::hasDifferentExtras(m_context->DB(), mBBGuestID);
}

std::shared_ptr<Account> ViewBooking::fetchAccount(qint32 BBAccountID)
{
    auto account = std::make_shared<Account>();
    if (BBAccountID > 0 && !account->fetch(m_context->DB(), BBAccountID))
        *account = Account();
    return account;
}

void ViewBooking::reloadBookingAccount()
{
    // An account that cannot be read is none, as on loading.
    Booking booking;
    booking.fetchShown(m_context->DB(), mBBBookingID);
    mAccount = fetchAccount(booking.BBAccountID);
}

void ViewBooking::reloadGuestAccount()
{
    Guest leg;
    // The account dialogs may have given the leg another account: the window
    // now shows, and a save writes back, the one read here.
    if (leg.fetchShown(m_context->DB(), mBBGuestID) && !leg.Unread.contains(QStringLiteral("BBAccountID")))
        mLegAsRead.shown(QStringLiteral("bbaccountid"), leg.BBAccountID);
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
    mGiven.insert(QStringLiteral("BBRateID"));
    if (mBBRateID != mOrigBBRateID)
        mChanged = true;
    enableForUnread();
}
