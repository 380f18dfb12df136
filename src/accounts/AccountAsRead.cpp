#include "accounts/AccountAsRead.h"

#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "records/Account.h"

void requireAccountAsRead(Database& db, const Account& read, const QString& text)
{
    Account now;
    if (!now.fetch(db, read.BBAccountID) || now.Status != read.Status || now.InvoiceTo != read.InvoiceTo)
        throw accountRefusal(text);
}

Refusal accountRefusal(const QString& text)
{
    return Refusal(text, getString(65500, QStringLiteral("Changed on another PC")));
}

QString itemMoveRefusedText()
{
    return getString(65530, QStringLiteral("An account this item was to move from or to was invoiced or changed on "
                                           "another PC after this window read it, so nothing was moved. The account "
                                           "is now shown as it is."));
}

QString chargeRefusedText()
{
    return getString(65531, QStringLiteral("The account this was to be charged to was invoiced or changed on another "
                                           "PC after this window read it, so nothing was saved. Open the window again "
                                           "to choose among the accounts as they are now."));
}

Account listedOpenAccount(qint32 key, qint32 invoiceTo)
{
    Account listed;
    listed.BBAccountID = key;
    listed.InvoiceTo = invoiceTo;
    listed.Status = QStringLiteral("O");
    return listed;
}
