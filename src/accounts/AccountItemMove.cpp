/*
 * Lets the item-move dialog be replaced. A function-local static holds the mover; moveAccountItem
 * calls it when one is set, and otherwise runs ClientAccounts and copies its three results.
 */
#include "accounts/AccountItemMove.h"

#include "accounts/ClientAccounts.h"

namespace
{

AccountItemMover& mover()
{
    static AccountItemMover m;
    return m;
}

} // namespace

void setAccountItemMover(AccountItemMover m)
{
    mover() = std::move(m);
}

AccountItemMove moveAccountItem(AppContext& owner, const QString& itemKind, qint32 itemID, const Account& account,
                                bool allowNewAccount)
{
    if (mover())
        return mover()(owner, itemKind, itemID, account, allowNewAccount);
    ClientAccounts dialog;
    dialog.initialise(owner, itemKind, itemID, account, allowNewAccount);
    return {dialog.newAccountChosen(), dialog.newAccountID(), dialog.refused()};
}
