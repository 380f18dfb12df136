#pragma once

#include "records/VatCode.h"

#include <QDateTime>
#include <QString>

class Account;
class Database;
class Invoice;

// The stored side of issuing an account's documents, shared by the account
// editor and anything else that issues them (the demo diary). The caller
// holds the write transaction and asks nothing while it is open.

// Invoices the account under number: the invoice of its items with their
// lines, its ledger row (matched again), and the account closed under that
// number. The account passed in is stored and holds the result.
void writeAccountInvoice(Database& db, Account& account, qint32 number, const QDateTime& created,
                         const QString& user, bool isVat, const VatCodeList& vatCodes, qint16 defaultVatCode);

// Reverses an issued invoice: a credit note under the next "CRN" number, its
// ledger row for minus the invoice's amount and VAT (dated the day of
// created), and the client's ledger matched again. Returns the number.
qint32 writeCreditNote(Database& db, const Invoice& reversed, const QDateTime& created, const QString& user);
