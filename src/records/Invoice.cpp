/*
 * Stores, totals and reads invoices with their lines. calculateTotals sums the lines and their
 * VAT, and update inserts the header as a new row, then saves each line under the new key inside
 * one Transaction. addClientTran then posts the invoice to the client's ledger. fetch and
 * fetchShown share read, which builds a local Invoice with its lines and assigns it to this object
 * only at the end. requireReadInFull stops any save of values that fetchShown could not read.
 */
#include "records/Invoice.h"

#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/Transaction.h"
#include "records/ClientTran.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"
#include "records/RecordStore.h"

#include <stdexcept>

namespace {

// The value list that update passes to insertNew must follow this column order one for one. The
// table is a function-local static, built on the first call.
const RecordTable& table()
{
    static const RecordTable t{QStringLiteral("invoice"), QStringLiteral("bbinvoiceid"),
                               {QStringLiteral("invoiceid"), QStringLiteral("invoiceno"), QStringLiteral("bbclientid"),
                                QStringLiteral("createdate"), QStringLiteral("createuser"), QStringLiteral("amount"),
                                QStringLiteral("vat"), QStringLiteral("bbaccountid")}};
    return t;
}

// A linear search that returns the first entry with the code. When no entry has the code it throws
// DbError, and calculateTotals lets that escape.
const VatCode& vatCodeOf(const VatCodeList& codes, qint16 code)
{
    for (const VatCode& v : codes)
        if (v.VatCode == code)
            return v;
    throw DbError(QStringLiteral("VAT code %1 is not in table vatcode").arg(code));
}

} // namespace

void Invoice::calculateTotals(bool isVat, const VatCodeList& vatCodes)
{
    // Both sums are read out only after the loop, so a line whose VAT code is missing leaves
    // Amount and VAT as they were.
    ExactMoney::Sum amount;
    ExactMoney::Sum vat;
    for (const InvoiceItem& item : m_items) {
        const double line = ExactMoney::times(item.Qty, item.Price);
        amount += line;
        // Each line's VAT is rounded on its own and the cents added up, so the
        // total is what the printed lines show.
        if (isVat)
            vat += roundAmount(vatCodeOf(vatCodes, item.VatCode).calculateVAT(line));
    }
    // Amount takes the unrounded sum; VAT rounds the sum of the already rounded line amounts once
    // more.
    Amount = amount.value();
    VAT = roundAmount(vat.value());
}

void Invoice::update(Database& db, bool isVat, const VatCodeList& vatCodes)
{
    calculateTotals(isVat, vatCodes);
    update(db);
}

void Invoice::update(Database& db)
{
    // The check runs before the transaction opens, so a damaged read is refused before anything is
    // written.
    requireReadInFull();
    // The header and all its lines are committed together at t.commit(); a line that throws leaves
    // before the commit.
    Transaction t(db);
    // insertNew always inserts, whatever BBInvoiceID held, and stores the new key there;
    // m_keyHandBack sets that key back to 0 if the caller's transaction rolls back.
    RecordStore::insertNew(db, table(), {InvoiceID, InvoiceNo, BBClientID, CreateDate, CreateUser, Amount, VAT, BBAccountID},
                           BBInvoiceID, m_keyHandBack);
    // The items are saved in place, so a caller's rollback hands their new
    // keys back as it does the invoice's own.
    for (InvoiceItem& item : m_items) {
        // Each line is pointed at the new header key, so the lines of a saved-again invoice follow
        // the newest row.
        item.BBInvoiceID = BBInvoiceID;
        item.update(db);
    }
    t.commit();
}

void Invoice::addClientTran(Database& db) const
{
    ClientTran tran;
    tran.BBClientID = BBClientID;
    tran.TranDate = DbDate::at(CreateDate.date());
    tran.TranType = QStringLiteral("INV");
    tran.TranNo = InvoiceNo;
    tran.Amount = Amount;
    tran.VAT = VAT;
    tran.Matched = false;
    // The ledger row and the rematch share one transaction, so the matching runs with the new
    // "INV" row already in place.
    Transaction t(db);
    tran.update(db);
    ClientTran::matchTransactions(db, BBClientID);
    t.commit();
}

bool Invoice::fetch(Database& db, qint32 invoiceNo)
{
    return read(db, invoiceNo, false);
}

bool Invoice::fetchShown(Database& db, qint32 invoiceNo)
{
    return read(db, invoiceNo, true);
}

bool Invoice::read(Database& db, qint32 invoiceNo, bool shown)
{
    // When invoice numbers repeat, the lowest key wins: with rows 7 and 12 both holding number 40,
    // row 7 is read.
    const Recordset rs = db.query(
        QStringLiteral("select * from invoice where invoiceno = ? order by bbinvoiceid limit 1"), {invoiceNo});
    if (rs.eof())
        return false;
    // Everything is read into a local copy and assigned to this object only at the end, so a
    // refused value leaves this invoice and its lines as they were.
    Invoice read;
    QStringList unread;
    // Without a list, ShownCells reads strictly and refuses an unreadable value; with one, the
    // value falls back to a default and its column is named in unread.
    read.fill(rs, shown ? &unread : nullptr);
    read.Unread = unread;
    for (Recordset lines = db.query(QStringLiteral("select * from invoiceitem where bbinvoiceid = ? order by "
                                                   "bbinvoiceitemid"),
                                    {read.BBInvoiceID});
         !lines.eof(); lines.moveNext()) {
        InvoiceItem item;
        if (shown)
            item.fillShown(lines);
        else
            item.fillFields(lines);
        read.m_items.append(item);
    }
    *this = read;
    return true;
}

void Invoice::fillFields(const Recordset& rs)
{
    fill(rs, nullptr);
}

void Invoice::fill(const Recordset& rs, QStringList* unread)
{
    Invoice i;
    ShownCells cells(rs, unread);
    // The key is read strictly even for fetchShown, so an unreadable key is never tolerated.
    i.BBInvoiceID = toInt32(rs, QStringLiteral("BBInvoiceID"));
    i.InvoiceID = cells.whole(QStringLiteral("InvoiceID"), i.InvoiceID);
    i.InvoiceNo = cells.whole(QStringLiteral("InvoiceNo"), i.InvoiceNo);
    i.BBClientID = cells.whole(QStringLiteral("BBClientID"), i.BBClientID);
    i.CreateDate = cells.dateTime(QStringLiteral("CreateDate"), i.CreateDate);
    // CreateUser is read as plain text and is never named in Unread.
    i.CreateUser = rs.getText(QStringLiteral("CreateUser"));
    i.Amount = cells.number(QStringLiteral("Amount"), i.Amount);
    i.VAT = cells.number(QStringLiteral("VAT"), i.VAT);
    i.BBAccountID = cells.whole(QStringLiteral("BBAccountID"), i.BBAccountID);
    // The lines are copied over from this object because the assignment below would otherwise
    // empty them. Unread is not copied, so it ends up empty.
    i.m_items = m_items;
    *this = i;
}

void Invoice::requireReadInFull() const
{
    // The error carries the table, column, key column and key, so the caller can say exactly which
    // value could not be read.
    const auto refuse = [](const QString& table, const QString& column, const QString& keyColumn, qint32 key) {
        throw DbError::unreadable(QStringLiteral("The %1 of %2 %3 cannot be read").arg(column, table).arg(key),
                                  {table, column, keyColumn, key});
    };
    // Only the first unread column is reported. The header is checked before any line, and the
    // lines are checked in order.
    if (!Unread.isEmpty())
        refuse(QStringLiteral("invoice"), Unread.first(), QStringLiteral("BBInvoiceID"), BBInvoiceID);
    for (const InvoiceItem& item : m_items)
        if (!item.Unread.isEmpty())
            refuse(QStringLiteral("invoiceitem"), item.Unread.first(), QStringLiteral("BBInvoiceItemID"),
                   item.BBInvoiceItemID);
}

const InvoiceItem& Invoice::getItem(qint16 index) const
{
    // Positions are 1-based: with 3 lines, index 1 to 3 is valid and 0 or 4 throws.
    if (index < 1 || index > m_items.size())
        throw std::out_of_range("invoice item position out of range");
    return m_items.at(index - 1);
}
