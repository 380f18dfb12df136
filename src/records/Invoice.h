#pragma once

#include "records/KeyHandBack.h"

#include "platform/DbDate.h"
#include "records/InvoiceItem.h"
#include "records/RecordList.h"
#include "records/VatCode.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class Database;
class Recordset;

// A stored invoice (table invoice) with its lines. An issued invoice is never
// edited: every update inserts a new row under a new key.
class Invoice {
public:
    qint32 BBInvoiceID = 0;
    qint32 InvoiceID = 0;
    qint32 InvoiceNo = 0;
    qint32 BBClientID = 0;
    QDateTime CreateDate = DbDate::zero();
    QString CreateUser;
    double Amount = 0;
    double VAT = 0;
    qint32 BBAccountID = 0;

    // The columns whose stored value fetchShown could not read (damaged, or
    // written by another program); their members hold their defaults. Each
    // line names its own.
    QStringList Unread;

    // Amount: the sum of Qty x Price, not rounded. VAT: the sum of each line's
    // VAT rounded to the cent (halves to even) at the line's code, or 0 when
    // the establishment is not VAT registered. A line whose code is not among
    // vatCodes throws DbError on a registered establishment.
    void calculateTotals(bool isVat, const VatCodeList& vatCodes);
    // Computes the totals, then stores the invoice and its lines.
    void update(Database& db, bool isVat, const VatCodeList& vatCodes);
    // Inserts the fields as they stand as a new row, whatever BBInvoiceID
    // holds, stores the new key in BBInvoiceID, then stores every line under
    // it; all journaled "U", in one transaction.
    void update(Database& db);
    // Writes the invoice's "INV" ledger row (dated the day of issue, empty
    // reference) and matches the client's ledger again. Call after update.
    void addClientTran(Database& db) const;
    // Reads the invoice with that number (the first row when two share it) and
    // its lines in key order; false, fields and lines unchanged, when there is none.
    bool fetch(Database& db, qint32 invoiceNo);
    // As fetch, for the account editor, which opens over a damaged value: a
    // number or date of the invoice or of a line that cannot be read is named
    // in Unread (the line's own), not refused.
    bool fetchShown(Database& db, qint32 invoiceNo);
    // The header fields only; the lines stay.
    void fillFields(const Recordset& rs);
    // Throws a DbError of the unreadable kind, naming where it sits, when a
    // value of the invoice or of one of its lines could not be read: for what
    // is made from the invoice whole (a credit note reversing it).
    void requireReadInFull() const;

    void addItem(const InvoiceItem& item) { m_items.append(item); }
    qint16 getItemCount() const { return static_cast<qint16>(m_items.size()); }
    // Position 1 to getItemCount(); any other throws std::out_of_range.
    const InvoiceItem& getItem(qint16 index) const;

    friend bool operator==(const Invoice&, const Invoice&) = default;

private:
    bool read(Database& db, qint32 invoiceNo, bool shown);
    void fill(const Recordset& rs, QStringList* unread);

    RecordList<InvoiceItem> m_items;
    KeyHandBack m_keyHandBack;
};
