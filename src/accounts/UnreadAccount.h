#pragma once

#include <QList>
#include <QStringList>
#include <QtGlobal>

class Account;
class Database;
class Invoice;
class UnreadRows;

// An account is read with a value it cannot read unknown (records/Account),
// and the account editor keeps the invoice a re-opening reverses so too
// (Invoice::fetchShown): the windows that read them name such values once,
// in these words, through their UnreadRows.

// "Account 57: Invoice To, VAT code (nothing that changes the account can be
// saved while they cannot be read)", when the account was not read in full;
// given shown, only those of its columns (what the window shows of it).
void noteUnreadAccount(UnreadRows& unread, const Account& account, const QStringList& shown = {});
// "Invoice 1001: Amount, line 2: Qty (the account cannot be re-opened here
// while they cannot be read)", when the invoice or a line was not read in full.
void noteUnreadInvoice(UnreadRows& unread, const Invoice& invoice);

// The empty accounts Close Empty Accounts left open because a value of
// theirs cannot be read, named in one box.
void tellAccountsLeftOpen(Database& db, const QList<qint32>& accountKeys);
// Those accounts gathered in the unread of a window (the client editor, which
// closes its client's empty accounts as it opens), in the same words.
void noteAccountsLeftOpen(Database& db, const QList<qint32>& accountKeys, UnreadRows& unread);
