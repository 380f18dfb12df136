#include "accounts/AccountItemMove.h"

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
    if (!mover())
        return {};
    return mover()(owner, itemKind, itemID, account, allowNewAccount);
}
