/*
 * Saves and reads one invoice line. update refuses while Unread names a column; otherwise it
 * writes through RecordStore::save in the column order of table(). fetch, fillFields and fillShown
 * all go through fill. fill builds a fresh line and assigns it whole, so a refused read leaves
 * this line as it was.
 */
#include "records/InvoiceItem.h"

#include "platform/DbError.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"
#include "records/RecordStore.h"

namespace {

// The bbinvoiceid column comes first here, and the value list in update must match this order.
const RecordTable& table()
{
    static const RecordTable t{QStringLiteral("invoiceitem"), QStringLiteral("bbinvoiceitemid"),
                               {QStringLiteral("bbinvoiceid"), QStringLiteral("invoiceitemid"),
                                QStringLiteral("itemtype"), QStringLiteral("itemid"), QStringLiteral("itemdate"),
                                QStringLiteral("description"), QStringLiteral("qty"), QStringLiteral("price"),
                                QStringLiteral("vatcode")}};
    return t;
}

} // namespace

void InvoiceItem::update(Database& db)
{
    // The message lists every unread column, while the structured detail names only the first.
    if (!Unread.isEmpty())
        throw DbError::unreadable(
            QStringLiteral("The %1 of invoice line %2 cannot be read")
                .arg(Unread.join(QStringLiteral(", ")))
                .arg(BBInvoiceItemID),
            {QStringLiteral("invoiceitem"), Unread.first(), QStringLiteral("BBInvoiceItemID"), BBInvoiceItemID});
    RecordStore::save(db, table(),
                      {BBInvoiceID, InvoiceItemID, itemType, ItemID, ItemDate, Description, Qty, Price, VatCode},
                      BBInvoiceItemID, m_keyHandBack);
}

bool InvoiceItem::fetch(Database& db, qint32 key)
{
    const Recordset rs = RecordStore::fetch(db, table(), key);
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void InvoiceItem::fillFields(const Recordset& rs)
{
    fill(rs, nullptr);
}

// Unread is set after fill because fill's whole assignment leaves Unread empty.
void InvoiceItem::fillShown(const Recordset& rs)
{
    QStringList unread;
    fill(rs, &unread);
    Unread = unread;
}

void InvoiceItem::fill(const Recordset& rs, QStringList* unread)
{
    InvoiceItem i;
    ShownCells cells(rs, unread);
    // Both keys are read strictly, so even fillShown refuses an unreadable key.
    i.BBInvoiceItemID = toInt32(rs, QStringLiteral("BBInvoiceItemID"));
    i.BBInvoiceID = toInt32(rs, QStringLiteral("BBInvoiceID"));
    i.InvoiceItemID = cells.whole(QStringLiteral("InvoiceItemID"), i.InvoiceItemID);
    // Text columns are read as they stand and are never named in Unread.
    i.itemType = rs.getText(QStringLiteral("itemType"));
    i.ItemID = cells.whole(QStringLiteral("ItemID"), i.ItemID);
    i.ItemDate = cells.dateTime(QStringLiteral("ItemDate"), i.ItemDate);
    i.Description = rs.getText(QStringLiteral("Description"));
    i.Qty = cells.number(QStringLiteral("Qty"), i.Qty);
    i.Price = cells.number(QStringLiteral("Price"), i.Price);
    i.VatCode = cells.whole(QStringLiteral("VatCode"), i.VatCode);
    *this = i;
}
