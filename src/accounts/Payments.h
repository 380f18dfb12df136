#pragma once

#include "app/LanguageSubscription.h"
#include "app/UnreadRows.h"

#include <QtGlobal>

class AppContext;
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
