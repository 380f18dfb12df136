#pragma once

#include <QList>
#include <QtGlobal>

class Booking;
class Database;
class UnreadRows;

// Keeps accounts in step after items moved: closes an account left without
// bookings and extras (its payments going to the account that took the items
// over), keeps a booked room's own account link in line with the room's
// extras, and closes empty open accounts on request. Each operation is one
// write-locked transaction (its reads decide its writes), journal rows
// included; nested, it joins the caller's, which must be write-locked too.
class AccountValidator {
public:
    // When the account exists and holds no booking and no extra: closes it and
    // moves its payments to the target account (when that exists).
    void validateAccount(Database& db, qint32 accountKey, qint32 targetKey);
    // Brings guest.BBAccountID in line with the room's extras.
    void validateGuestAccount(Database& db, qint32 guestKey);
    // After a booking moved to another account: its extras still on the old
    // account follow it, the rooms concerned are checked again, and the old
    // account is validated against the booking's account.
    void validateBooking(Database& db, const Booking& booking, qint32 oldAccountKey);
    // Closes every open account of the client that holds no booking and no
    // extra; payments stay on them. One with a value that cannot be read is
    // left open (closing would write it back made up): those are answered.
    QList<qint32> closeEmptyAccountsForClient(Database& db, qint32 clientKey);
    // closeEmptyAccountsForClient for every client with an open account; an
    // empty open account whose client cannot be read is left open too. The
    // empty accounts left open, by key, are answered.
    QList<qint32> closeAllEmptyAccounts(Database& db);

private:
    void moveBookingExtras(Database& db, const Booking& booking, qint32 oldAccountKey, QList<qint32>& guestKeys);
    void closeAccount(Database& db, qint32 accountKey);
    void movePayments(Database& db, qint32 accountKey, qint32 targetKey);
};

// Entry points for the main window's accounts menu ("Close empty accounts",
// after its question and with the hourglass; the accounts left open are
// named once the accounts are closed) and the client editor.
void closeAllEmptyAccounts(Database& db);
void closeEmptyAccountsForClient(Database& db, qint32 clientKey, UnreadRows& leftOpen);
