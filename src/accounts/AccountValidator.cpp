#include "accounts/AccountValidator.h"

#include "accounts/UnreadAccount.h"
#include "platform/Database.h"
#include "platform/Transaction.h"
#include "records/Account.h"
#include "records/Booking.h"
#include "records/ClientTran.h"
#include "records/ExtrasFromAccount.h"
#include "records/FieldRange.h"
#include "records/Guest.h"
#include "records/ListCells.h"

#include <QList>
#include <algorithm>

namespace {

bool accountExists(Database& db, qint32 key)
{
    Account a;
    return key > 0 && a.fetch(db, key);
}

// The room's own account: guest.BBAccountID when that names an existing account, else 0.
qint32 roomAccountOf(Database& db, const Guest& guest)
{
    return accountExists(db, guest.BBAccountID) ? guest.BBAccountID : 0;
}

QList<qint32> keysOf(Database& db, const QString& sql, const QVariantList& params)
{
    QList<qint32> keys;
    for (Recordset rs = db.query(sql, params); !rs.eof(); rs.moveNext())
        keys << toInt32(rs, rs.fieldName(0));
    return keys;
}

// One with a value that cannot be read stays open: closing it would write
// back a value nobody read.
bool closable(Database& db, qint32 accountKey)
{
    Account account;
    return account.fetch(db, accountKey) && account.unread().isEmpty();
}

// Payments moved onto the target follow it to its client in the ledger, so
// the target's client must be known.
bool takesPayments(Database& db, qint32 targetKey)
{
    Account target;
    return !target.fetch(db, targetKey) || target.InvoiceTo.has_value();
}

// The client's open accounts that hold no booking and no extra, by key: in
// closable those that can be closed, in leftOpen those that cannot.
void emptyOpenAccounts(Database& db, qint32 clientKey, QList<qint32>& closable, QList<qint32>* leftOpen = nullptr)
{
    for (qint32 key : keysOf(db,
                             QStringLiteral("select bbaccountid from account where invoiceto = ? and status = 'O' "
                                            "order by bbaccountid"),
                             {clientKey}))
        if (Account::getItemCount(db, key) == 0) {
            if (::closable(db, key))
                closable << key;
            else if (leftOpen)
                *leftOpen << key;
        }
}

} // namespace

void AccountValidator::validateAccount(Database& db, qint32 accountKey, qint32 targetKey)
{
    ImmediateTransaction t(db);
    if (!accountExists(db, accountKey) || Account::getItemCount(db, accountKey) != 0 || !closable(db, accountKey) ||
        !takesPayments(db, targetKey))
        return;
    closeAccount(db, accountKey);
    movePayments(db, accountKey, targetKey);
    t.commit();
}

void AccountValidator::closeAccount(Database& db, qint32 accountKey)
{
    Account account;
    account.fetch(db, accountKey);
    account.Status = QStringLiteral("C");
    account.update(db);
}

void AccountValidator::movePayments(Database& db, qint32 accountKey, qint32 targetKey)
{
    Account source;
    Account target;
    // Payments moved onto no account would vanish from every account's balance.
    if (targetKey == accountKey || !source.fetch(db, accountKey) || !accountExists(db, targetKey) ||
        !Account::hasPayments(db, accountKey))
        return;
    target.fetch(db, targetKey);
    const qint32 sourceClient = source.invoiceTo();
    const qint32 targetClient = target.invoiceTo();
    const bool otherClient = targetClient != sourceClient;
    for (Payment payment : Account::getPayments(db, accountKey)) {
        payment.BBAccountID = targetKey;
        payment.update(db);
        // The money now sits with another client: its ledger row goes along,
        // or one client's balance would count the other's payment.
        ClientTran tran;
        if (otherClient && tran.fetchByTranNo(db, QStringLiteral("PMT"), payment.BBPaymentID) &&
            tran.BBClientID == sourceClient) {
            tran.BBClientID = targetClient;
            tran.update(db);
        }
    }
    if (otherClient) {
        ClientTran::matchTransactions(db, sourceClient);
        ClientTran::matchTransactions(db, targetClient);
    }
}

void AccountValidator::validateGuestAccount(Database& db, qint32 guestKey)
{
    ImmediateTransaction t(db);
    Guest guest;
    // No room row, nothing to keep in line (and nothing to re-create by saving).
    if (guestKey <= 0 || !guest.fetchShown(db, guestKey))
        return;
    // Only the accounts of the room and of its booking decide, and only the
    // room's account is written: another value of the room or the booking
    // that cannot be read is left as it is.
    requireRead(guest.Unread, {QStringLiteral("BBBookingID"), QStringLiteral("BBAccountID")},
                QStringLiteral("leg %1").arg(guestKey));
    const qint32 roomAccount = roomAccountOf(db, guest);
    Booking booking;
    const bool bookingThere = booking.fetchShown(db, guest.BBBookingID);
    if (bookingThere)
        requireRead(booking.Unread, {QStringLiteral("BBAccountID")},
                    QStringLiteral("booking %1").arg(guest.BBBookingID));
    const qint32 bookingAccount = bookingThere ? booking.BBAccountID : 0;
    // Only the accounts of the room's extras decide: a day, quantity or
    // price of one that another program damaged keeps nothing in line.
    const QList<qint32> extras = Extra::roomExtraAccounts(db, guestKey);

    // The room's new link and the account that takes over from the old one.
    qint32 newLink = 0;
    qint32 target = 0;
    if (extras.isEmpty() || (extras.size() == 1 && extras.first() == bookingAccount)) {
        if (roomAccount == 0)
            return;
        target = bookingAccount;
    } else if (extras.size() == 1) {
        if (roomAccount == extras.first())
            return;
        newLink = target = extras.first();
    } else {
        if (roomAccount == 0 || extras.contains(roomAccount))
            return;
        newLink = target = extras.first();
    }

    Guest::setAccount(db, guestKey, newLink);
    if (roomAccount != 0)
        validateAccount(db, roomAccount, target);
    t.commit();
}

void AccountValidator::validateBooking(Database& db, const Booking& booking, qint32 oldAccountKey)
{
    ImmediateTransaction t(db);
    QList<qint32> guestKeys;
    moveBookingExtras(db, booking, oldAccountKey, guestKeys);
    for (qint32 guestKey : guestKeys)
        validateGuestAccount(db, guestKey);
    validateAccount(db, oldAccountKey, booking.BBAccountID);
    t.commit();
}

void AccountValidator::moveBookingExtras(Database& db, const Booking& booking, qint32 oldAccountKey,
                                         QList<qint32>& guestKeys)
{
    for (Extra extra : ExtrasFromAccount::getExtrasByBookingAndAccount(db, booking.BBBookingID, oldAccountKey)) {
        extra.BBAccountID = booking.BBAccountID;
        extra.update(db);
        if (!guestKeys.contains(extra.BBGuestID))
            guestKeys << extra.BBGuestID;
    }
}

QList<qint32> AccountValidator::closeEmptyAccountsForClient(Database& db, qint32 clientKey)
{
    // Every opening of a client's window asks this: when nothing is to close,
    // it only reads, and does not wait for another PC's write lock.
    QList<qint32> closable;
    QList<qint32> leftOpen;
    emptyOpenAccounts(db, clientKey, closable, &leftOpen);
    if (closable.isEmpty())
        return leftOpen;
    ImmediateTransaction t(db);
    closable.clear();
    leftOpen.clear();
    emptyOpenAccounts(db, clientKey, closable, &leftOpen);
    for (qint32 key : closable)
        closeAccount(db, key);
    t.commit();
    return leftOpen;
}

QList<qint32> AccountValidator::closeAllEmptyAccounts(Database& db)
{
    ImmediateTransaction t(db);
    // An open account whose client cannot be read belongs to no client here:
    // it stays open, and is told of when empty.
    QList<qint32> clients;
    QList<qint32> leftOpen;
    for (Recordset rs = db.query(QStringLiteral("select bbaccountid, invoiceto from account where status = 'O' "
                                                "order by invoiceto, bbaccountid"));
         !rs.eof(); rs.moveNext()) {
        const std::optional<qint32> client = ListCells(rs).whole(QStringLiteral("invoiceto"));
        const qint32 key = toInt32(rs, QStringLiteral("bbaccountid"));
        if (!client) {
            if (Account::getItemCount(db, key) == 0)
                leftOpen << key;
        } else if (clients.isEmpty() || clients.last() != *client) {
            clients << *client;
        }
    }
    for (qint32 client : clients)
        leftOpen << closeEmptyAccountsForClient(db, client);
    t.commit();
    std::sort(leftOpen.begin(), leftOpen.end());
    return leftOpen;
}

void closeAllEmptyAccounts(Database& db)
{
    tellAccountsLeftOpen(db, AccountValidator().closeAllEmptyAccounts(db));
}

void closeEmptyAccountsForClient(Database& db, qint32 clientKey, UnreadRows& leftOpen)
{
    noteAccountsLeftOpen(db, AccountValidator().closeEmptyAccountsForClient(db, clientKey), leftOpen);
}
