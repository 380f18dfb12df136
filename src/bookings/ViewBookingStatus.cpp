// The booking editor's status rules, account questions and source choice.
#include "bookings/ViewBooking.h"

#include "app/AppContext.h"
#include "app/FailureText.h"
#include "app/MlStringModule.h"
#include "app/StatusLists.h"
#include "app/WidgetHelpers.h"
#include "bookings/SourceList.h"
#include "bookings/dlgDetails.h"
#include "clients/ClientHooks.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/Ui.h"
#include "records/BookingLegs.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>

// Applies the status just picked in the list. Moving to "R" from another loaded status
// (mOrigStatus) is refused, and the list put back to mOrigStatus, in two cases: a signed-in user
// (UserID above 0) without the CancelBooking right, or a booking that has extras. "R" and "P" then
// show the until date, other statuses hide it, and "U" zeroes the accommodation total.
void ViewBooking::cboStatus_Click()
{
    dlgDetails& w = *formDetails;
    const QString status = selectedStatus();
    if (status == QLatin1String("R") && mOrigStatus != QLatin1String("R")) {
        const UserStruct& user = m_context->getUser();
        // A UserID of 0 or less skips the rights check entirely, so only the extras check can
        // refuse "R" then.
        if (user.UserID > 0 && !user.CancelBooking) {
            Ui::msgBox(QStringLiteral("Your user rights do not allow you to change the booking status to 'Reserved'."),
                       MsgButtons::OK, MsgIcon::Critical, QStringLiteral("User not authorised"));
            selectStatusInList(w.cboStatus, mOrigStatus);
            return;
        }
        if (bookingHasExtras(m_context->DB(), mBBBookingID)) {
            Ui::msgBox(QStringLiteral("This booking has extras on it. You can't set the status to 'Reserved', which "
                                      "may cancel this booking, while it has extras."),
                       MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Booking has extras"));
            selectStatusInList(w.cboStatus, mOrigStatus);
            return;
        }
    }
    // When the until date still sits at today's midnight it is moved to two days later at 16:00.
    // For example, opened on a Monday it becomes Wednesday 16:00. Any other date already chosen is
    // kept.
    if (status == QLatin1String("R") || status == QLatin1String("P")) {
        w.lblUntil->show();
        w.dpReserved->show();
        const QDateTime midnight = DbDate::at(Clock::today());
        if (w.dpReserved->dateTime() == midnight)
            w.dpReserved->setDateTime(midnight.addDays(2).addSecs(16 * 3600));
    } else {
        w.lblUntil->hide();
        w.dpReserved->hide();
    }
    // Both the stored total and its label are set to zero, so a later Calc Deposit works from 0.
    if (status == QLatin1String("U")) {
        mAccomTotal = 0;
        w.lblTotal->setText(QStringLiteral("0"));
    }
}

void ViewBooking::setStatusConfirmed()
{
    // Only the list and the changed flag are touched here; the status is written when the booking
    // is saved.
    selectStatusInList(formDetails->cboStatus, QStringLiteral("C"));
    mChanged = true;
}

void ViewBooking::setStatusPaid()
{
    selectStatusInList(formDetails->cboStatus, QStringLiteral("S"));
    mChanged = true;
}

// Opens the booking's account form, then reads both accounts again and redraws names, invoice-to
// and payments before checking the balance. The form may have changed either account, so the
// checks below look at the one now in mAccount.
void ViewBooking::cmdAccount_Click()
{
    // A true result from warnUnsavedChanges stops here, before any form opens.
    if (warnUnsavedChanges())
        return;
    // The booking's account that could not be read (named as the window
    // opened) is no account to open, and no balance of it settles the booking.
    if (mBookingUnread.contains(QStringLiteral("BBAccountID"))) {
        const DbError unread = DbError::unreadable(
            QStringLiteral("The BBAccountID of booking %1 cannot be read").arg(mBBBookingID),
            {QStringLiteral("booking"), QStringLiteral("BBAccountID"), QStringLiteral("BBBookingID"), mBBBookingID});
        Ui::msgBox(dbFailureText(unread, getString(66076, QStringLiteral("The booking's account was not opened."))),
                   MsgButtons::OK, MsgIcon::Critical, getString(2085, QStringLiteral("Data Error")));
        return;
    }
    // The account form runs with the booking's account and the guest leg's key; everything after
    // it depends on what that form left in the database.
    clientHooks().accountForm(*m_context, mAccount->BBAccountID, mBBGuestID);
    reloadAccounts();
    showInvoiceTo();
    refreshAccountControls();
    showNames();
    showPaymentsTotal();

    Database& db = m_context->DB();
    // Settled means less than half a cent either way; the sum is first
    // rounded to nine places so that 100.005 - 100 counts as the half cent it is.
    // A balance over a value that cannot be read (named with the totals) settles nothing.
    std::optional<double> balance;
    // Only an unreadable value or an out-of-range amount leaves the balance empty and skips the
    // Paid question. Any other database error goes on to the caller.
    try {
        balance = Account::getBalanceOnAccount(db, mAccount->BBAccountID);
    } catch (const DbError& e) {
        if (e.cause() != DbError::Cause::Unreadable)
            throw;
    } catch (const ExactMoney::OutOfRange&) {
    }
    // Worked example: a balance of 0.004 gives 4e6, below 5e6, so it counts as settled; 0.005
    // gives 5e6 and does not. The question is not asked when the status is already "S".
    if (balance && std::round(std::fabs(*balance) * 1e9) < 5e6 && selectedStatus() != QLatin1String("S") &&
        Ui::msgBox(QStringLiteral("This account has been settled in full. Would you like to mark this booking as "
                                  "'Paid'?"),
                   MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Mark booking as paid?")) == MsgAnswer::Yes)
        setStatusPaid();
    // The status is read again because answering Yes above sets it to "S". That rules out the
    // Confirmed question, which only asks for "W", "R" or "P".
    const QString status = selectedStatus();
    if ((status == QLatin1String("W") || status == QLatin1String("R") || status == QLatin1String("P")) &&
        Account::hasPayments(db, mAccount->BBAccountID) &&
        Ui::msgBox(QStringLiteral("This account contains a payment. Would you like to mark this booking as "
                                  "'Confirmed'?"),
                   MsgButtons::YesNo, MsgIcon::Question,
                   QStringLiteral("Mark booking as confirmed?")) == MsgAnswer::Yes)
        setStatusConfirmed();
}

// Opens the guest leg's account form and then reads only the guest account again; the booking's
// own account stays as it was loaded.
void ViewBooking::cmdGuestAccount_Click()
{
    if (warnUnsavedChanges())
        return;
    clientHooks().accountForm(*m_context, mGuestAccount->BBAccountID, mBBGuestID);
    reloadGuestAccount();
    showNames();
    showPaymentsTotal();
    refreshAccountControls();
}

// An empty pick, or the source already shown, changes nothing. A new source marks the booking
// changed and may fill in the agent commission.
void ViewBooking::cmdSources_Click()
{
    SourceList picker;
    picker.initialise(*m_context);
    const QString source = picker.getSource();
    if (source.isEmpty() || source == formDetails->lblSource->text())
        return;
    formDetails->lblSource->setText(source);
    mChanged = true;
    setDefaultAgentComm();
}

// Fills the commission only when three things hold: a source is shown, the source button is
// enabled, and the commission box is zero. A box whose text gives no amount counts as zero through
// value_or(0), so a typed commission is never overwritten.
void ViewBooking::setDefaultAgentComm()
{
    dlgDetails& w = *formDetails;
    if (w.lblSource->text().isEmpty() || !w.cmdSources->isEnabled() || typedAmountOf(w.txtAgentComm).value_or(0) != 0)
        return;
    const std::optional<QVariant> commission = Booking::newestAgentComm(m_context->DB(), w.lblSource->text());
    // No commission on record for the source leaves the box untouched; a commission recorded as
    // null empties it.
    if (!commission)
        return;
    // In the notation the save reads it back in: "1.125" is no 1125 in Spanish.
    // Then settled as leaving the box settles it, so that it shows what Save stores.
    w.txtAgentComm->setText(commission->isNull() ? QString() : typedNumberText(commission->toDouble()));
    rewriteTypedAmount(w.txtAgentComm);
    mChanged = true;
}
