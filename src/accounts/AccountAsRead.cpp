/*
 * Builds the RowAsRead snapshots that a write onto an account compares under its lock: the
 * account's status, optionally its invoice-to client, and the rows its items list is made of. Each
 * account check chains shown() onto one RowAsRead of the account row keyed by bbaccountid, so
 * accountAsShown is accountStatusAsShown plus the client, and listedOpenAccount sends a built open
 * Account down that same path. accountItemsAsRead reads the account's bookings and extras first,
 * then each booking's guest and daily-rate rows. The two refusal texts come from the string table,
 * with English text as the fallback.
 */
#include "accounts/AccountAsRead.h"

#include "app/MlStringModule.h"
#include "platform/Database.h"
#include "records/Account.h"

RowAsRead accountStatusAsShown(const Account& account)
{
    return RowAsRead(QStringLiteral("account"), QStringLiteral("bbaccountid"), account.BBAccountID)
        .shown(QStringLiteral("status"), account.Status);
}

RowAsRead accountAsShown(const Account& account)
{
    return accountStatusAsShown(account).shown(QStringLiteral("invoiceto"), account.invoiceTo());
}

RowAsRead listedOpenAccount(qint32 key, qint32 invoiceTo)
{
    // Only the key, client and status are set, because only those are compared; the status is
    // fixed to open since the list it came from held only open accounts.
    Account listed;
    listed.BBAccountID = key;
    listed.InvoiceTo = invoiceTo;
    listed.Status = QStringLiteral("O");
    return accountAsShown(listed);
}

QList<RowAsRead> accountItemsAsRead(Database& db, qint32 accountKey)
{
    // One name serves twice: as a column read from each booking and as the key by which that
    // booking's guest and daily-rate rows are read.
    const QString bookingKey = QStringLiteral("bbbookingid");
    QList<RowAsRead> items{
        RowAsRead::read(db, QStringLiteral("booking"), QStringLiteral("bbaccountid"), accountKey,
                        {bookingKey, QStringLiteral("fromdate"), QStringLiteral("madeby")}),
        RowAsRead::read(db, QStringLiteral("extra"), QStringLiteral("bbaccountid"), accountKey,
                        {QStringLiteral("bbextraid"), QStringLiteral("bbguestid"), QStringLiteral("extradate"),
                         QStringLiteral("bbstockid"), QStringLiteral("qty"), QStringLiteral("price")})};
    // A booking's accommodation is the nights of its rooms: a room moved or
    // added changes which nights count.
    for (Recordset rs = db.query(QStringLiteral("select bbbookingid from booking where bbaccountid = ? order by rowid"),
                                 {accountKey});
         !rs.eof(); rs.moveNext()) {
        // The booking key as stored, passed unchanged as the key of its guest and daily-rate
        // reads, so the reads follow the booking order given by rowid.
        const QVariant booking = rs.value(0);
        items << RowAsRead::read(db, QStringLiteral("guest"), bookingKey, booking,
                                 {QStringLiteral("bbguestid"), QStringLiteral("bbroomid")})
              << RowAsRead::read(db, QStringLiteral("dailyrate"), bookingKey, booking,
                                 {QStringLiteral("caldate"), QStringLiteral("bbroomid"), QStringLiteral("roomrate")});
    }
    return items;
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
