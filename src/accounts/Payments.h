#pragma once

#include "app/LanguageSubscription.h"
#include "app/UnreadRows.h"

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
    void initialise(AppContext& owner, qint32 BBAccountID);

private:
    // The window's controls run these, during initialise.
    void fillGrid();
    void addPayment();
    void paymentDoubleClicked(int row);

    void setupGrid();
    void showTotal();

    AppContext* m_owner = nullptr;
    qint32 m_accountID = 0;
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
