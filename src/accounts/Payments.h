#pragma once

#include "app/LanguageSubscription.h"
#include "app/UnreadRows.h"
#include "records/Account.h"
#include "records/Payment.h"

#include <QtGlobal>
#include <optional>

class AppContext;
class Database;
class dlgPayments;

// The payments received on one account, by payment date and key, with their
// total; adding a payment and changing a payment's reference go through the
// payment editor, after which the list is read again.
class Payments
{
public:
    Payments();
    // account: as the account editor shows it; a payment is added only while
    // the account is still so.
    void initialise(AppContext& owner, const Account& account);

    // A payment was refused because the account had changed on another PC:
    // the list took the account as it is then, and so should its caller.
    bool accountChanged() const { return m_accountChanged; }

private:
    // The window's controls run these, during initialise.
    void fillGrid();
    void addPayment();
    void paymentDoubleClicked(int row);

    void setupGrid();
    void showTotal();

    AppContext* m_owner = nullptr;
    Account m_account;  // as the account editor showed it, or as read after a refusal
    bool m_accountChanged = false;
    dlgPayments* m_window = nullptr;
    LanguageSubscription m_language;
    // The rows of the list not read in full, each told once while the window is open.
    UnreadRows m_unread;
};

// The payments total of a window that shows it beside other figures (the
// account editor, the booking editor): the payments on the account as their
// list reads them, added up exactly and not rounded, or nothing when an
// amount cannot be read or the sum cannot be worked out (workedOut). Each
// payment not read in full is gathered in unread, named by its ID, date, type
// and reference.
std::optional<double> listedPaymentsTotal(Database& db, qint32 accountKey, UnreadRows& unread);

// What listedPaymentsTotal names a payment not read in full by: its ID,
// date, type and reference.
QString listedPaymentName(const Payment::Listed& p);
// What the booking editor, the account editor and the balances name a booking
// by whose nightly rates cannot all be read.
QString listedNightsName(qint32 bookingKey);

// The balance of an account as a window shows it beside other figures (the
// payment editor's accounts): its nights, its extras (quantity times price)
// less its payments, added up exactly and not rounded, as
// Account::getBalanceOnAccount works it out, or nothing when a value in it
// cannot be read or the sum cannot be worked out (workedOut). What could not
// be read is gathered in unread: a booking's nightly rates, an extra by its
// ID, date and stock name, a payment as listedPaymentsTotal names it.
std::optional<double> listedBalanceOnAccount(Database& db, qint32 accountKey, UnreadRows& unread);
