#include "accounts/AccountAsRead.h"

#include "app/MlStringModule.h"
#include "records/Account.h"

RowAsRead accountAsShown(const Account& account)
{
    return RowAsRead(QStringLiteral("account"), QStringLiteral("bbaccountid"), account.BBAccountID)
        .shown(QStringLiteral("status"), account.Status)
        .shown(QStringLiteral("invoiceto"), account.InvoiceTo);
}

RowAsRead wholeAccountAsShown(const Account& account)
{
    return accountAsShown(account)
        .shown(QStringLiteral("proformano"), account.ProformaNo)
        .shown(QStringLiteral("invoiceno"), account.InvoiceNo)
        .shown(QStringLiteral("accountid"), account.AccountID)
        .shown(QStringLiteral("reference"), account.Reference)
        .shown(QStringLiteral("vatcode"), account.VatCode);
}

RowAsRead listedOpenAccount(qint32 key, qint32 invoiceTo)
{
    Account listed;
    listed.BBAccountID = key;
    listed.InvoiceTo = invoiceTo;
    listed.Status = QStringLiteral("O");
    return accountAsShown(listed);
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
