#pragma once

#include <QString>

class Account;
class Database;
class Refusal;

// Two PCs may share the file. Before an item or a payment is written onto an
// account, or taken off one, that a window read earlier, its caller checks
// under its write lock that the account is still as the window read it: a
// charge must never land on an account invoiced on the other PC meanwhile,
// nor leave one. Throws a Refusal with the text given unless the account is
// still there with the status and the invoice-to client of read.
void requireAccountAsRead(Database& db, const Account& read, const QString& text);

// The refusal texts: an item that was to move between accounts, and an extra
// or a payment that was to be saved onto one.
QString itemMoveRefusedText();
QString chargeRefusedText();
// Such a refusal, under the title of every change made on another PC.
Refusal accountRefusal(const QString& text);

// What a list of a client's open accounts told the window about each of them.
Account listedOpenAccount(qint32 key, qint32 invoiceTo);
