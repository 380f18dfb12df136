/*
 * Stores the two documents issued from an account, inside whatever transaction the caller holds.
 * writeAccountInvoice builds the invoice from the account's lines, stores it and its ledger row,
 * then closes the account under the number; writeCreditNote stores a credit note and a ledger row
 * that negates the invoice it reverses.
 */
#include "accounts/AccountIssue.h"

#include "accounts/AccountLines.h"
#include "accounts/DocumentNumbering.h"
#include "platform/DbDate.h"
#include "records/Account.h"
#include "records/ClientTran.h"
#include "records/CreditNote.h"
#include "records/Invoice.h"

void writeAccountInvoice(Database& db, Account& account, qint32 number, const QDateTime& created,
                         const QString& user, bool isVat, const VatCodeList& vatCodes, qint16 defaultVatCode)
{
    Invoice inv =
        invoiceFromAccount(db, account.BBAccountID, account.invoiceTo(), number, created, user, defaultVatCode);
    inv.update(db, isVat, vatCodes);
    inv.addClientTran(db);
    // The account changes only after the invoice and its ledger row are written, so a throw from
    // either leaves the passed account untouched in memory.
    account.InvoiceNo = number;
    account.Status = QStringLiteral("C");
    account.update(db);
}

qint32 writeCreditNote(Database& db, const Invoice& reversed, const QDateTime& created, const QString& user)
{
    CreditNote note;
    note.CreditNoteNo = nextTransactionNumber(db, QStringLiteral("CRN"));
    note.CreateDate = created;
    note.CreateUser = user;
    note.InvoiceNo = reversed.InvoiceNo;
    note.update(db);
    ClientTran tran;
    tran.TranType = QStringLiteral("CRN");
    tran.BBClientID = reversed.BBClientID;
    tran.TranDate = DbDate::at(created.date());
    tran.TranNo = note.CreditNoteNo;
    tran.Reference = QStringLiteral("Reverse Inv ") + QString::number(reversed.InvoiceNo);
    // Negating both figures makes the credit row cancel the invoice row: an invoice of 120.00 with
    // 20.00 VAT gives -120.00 and -20.00.
    tran.Amount = -reversed.Amount;
    tran.VAT = -reversed.VAT;
    tran.update(db);
    // Matching runs after the row is stored, so the new credit row takes part in it.
    ClientTran::matchTransactions(db, tran.BBClientID);
    return note.CreditNoteNo;
}
