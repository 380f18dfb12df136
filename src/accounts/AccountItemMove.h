#pragma once

#include <QString>
#include <functional>

class Account;
class AppContext;

// The dialog that moves one item of an account (kind "B" a booking, "X" an
// extra) to another account of the client, or to a new account when
// allowNewAccount: ClientAccounts, unless another mover is set here.
struct AccountItemMove {
    bool newAccountChosen = false;
    qint32 newAccountID = 0;
    bool refused = false;  // the item or an account had changed on another PC meanwhile
};

using AccountItemMover = std::function<AccountItemMove(AppContext& owner, const QString& itemKind, qint32 itemID,
                                                       const Account& account, bool allowNewAccount)>;

// nullptr puts ClientAccounts back.
void setAccountItemMover(AccountItemMover mover);
AccountItemMove moveAccountItem(AppContext& owner, const QString& itemKind, qint32 itemID, const Account& account,
                                bool allowNewAccount);
