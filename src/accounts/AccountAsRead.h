#pragma once

#include "app/RowAsRead.h"

#include <QList>
#include <QString>

class Account;
class Database;

// Two PCs may share the file. A window that writes onto an account, or
// charges to one, checks under its write lock, through RowAsRead, the
// account columns that decide its write as it showed them. None of these
// compares the account's online key (accountid), nor any item's, which the
// synchronisation stamps at any time; a write keeps the stored values of
// what it did not show.

// The account still there with the status shown: enough for a window that
// charges to an account, or takes a charge off one, whoever pays it (a
// charge must never land on an account invoiced or closed meanwhile, nor
// leave one).
RowAsRead accountStatusAsShown(const Account& account);
// The status and the invoice-to client shown: for a window that named the
// client or chose among one client's accounts (moving an item or a payment).
// What depends on a client that could not be read is refused with the
// damaged-value error (Account::invoiceTo).
RowAsRead accountAsShown(const Account& account);
// What a list of a client's open accounts told the window about each of them.
RowAsRead listedOpenAccount(qint32 key, qint32 invoiceTo);

// The account's items as its editor lists them, and so as an invoice or a
// pro forma of it is made: which bookings are on it (arrival, booker), the
// rooms of each and their nights' prices, and its extras (day, room, item,
// quantity, price). Read before the editor reads what it shows.
QList<RowAsRead> accountItemsAsRead(Database& db, qint32 accountKey);

// The refusal texts: an item that was to move between accounts, and an extra
// or a payment that was to be saved onto one.
QString itemMoveRefusedText();
QString chargeRefusedText();
