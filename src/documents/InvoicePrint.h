#pragma once

#include "app/LanguageSubscription.h"
#include "records/Account.h"

#include <QString>

class AppContext;
class XlsxTemplate;

// Writes a pro forma ("P"), invoice ("I") or credit note ("C") of an account
// into a workbook made from its template, saves it in the invoice folder as
// "Inv000123.xlsx" and the like, and hands it to the desktop's spreadsheet
// program. The lines come from AccountsDocument.
class InvoicePrint
{
public:
    InvoicePrint();

    // Settles title, number and the invoice folder; problems are shown here
    // and stop a later makeInvoice.
    void initialise(AppContext& owner, const Account& account, const QString& type);
    void makeInvoice();
    // Whether the document can be made at all (its folder, as initialise said,
    // and its template, said here when missing): asked before a number is
    // taken for it.
    bool canMake();
    // Reads the document's lines for account as makeInvoice will, inside the
    // transaction that gives it its number: a value that cannot be read throws
    // its DbError and a client that cannot be found a Refusal, so the number
    // goes back with the rest.
    void readLines(Account& account) const;
    // Shows the saved document, or makes it when there is none.
    void openInvoice();
    bool docExists();

    // The document file of the last docExists, makeInvoice or openInvoice.
    const QString& documentPath() const { return m_path; }
    const QString& invoiceFolder() const { return m_folder; }

private:
    void writeDocument();
    void setNamedCell(XlsxTemplate& book, const QString& name, const QString& value);
    // The establishment's name, address, contacts, VAT number and banking
    // details, and an invoice's stored VAT.
    void writeLetterhead(XlsxTemplate& book);
    // A credit note's last row: what the client's ledger says is owed once
    // the credit is entered (its lines and the account's payments add up to
    // no such figure). Left empty without the credit's ledger row.
    void writeBalanceAfterCredit(XlsxTemplate& book, qint32 creditNoteNo);
    qint16 findLastLineRow(const XlsxTemplate& book);
    bool findTemplate();
    QString documentFile(qint32 number) const;

    AppContext* m_owner = nullptr;
    Account m_account;
    qint32 m_number = 0;
    QString m_folder;
    bool m_folderOk = false;
    QString m_path;
    QString m_templatePath;
    QString m_type;
    QString m_title;
    LanguageSubscription m_language;
};
