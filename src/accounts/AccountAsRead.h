#pragma once

#include "app/RowAsRead.h"

#include <QString>

class Account;

// Two PCs may share the file. Before an item or a payment is written onto an
// account, or taken off one, that a window read earlier, its caller checks
// under its write lock that the account is still as the window showed it: a
// charge must never land on an account invoiced on the other PC meanwhile,
// nor leave one. The account as shown is its status and its invoice-to
// client; require() it with one of the texts below.
RowAsRead accountAsShown(const Account& account);
// Every column of the account row as a window showed it: what the account
// editor writes back (its service key, numbers and reference included).
RowAsRead wholeAccountAsShown(const Account& account);
// What a list of a client's open accounts told the window about each of them.
RowAsRead listedOpenAccount(qint32 key, qint32 invoiceTo);

// The refusal texts: an item that was to move between accounts, and an extra
// or a payment that was to be saved onto one.
QString itemMoveRefusedText();
QString chargeRefusedText();
