#include "records/InvoiceItem.h"

#include "records/FieldRange.h"
#include "records/RecordStore.h"

namespace {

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
    InvoiceItem i;
    i.BBInvoiceItemID = toInt32(rs, QStringLiteral("BBInvoiceItemID"));
    i.BBInvoiceID = toInt32(rs, QStringLiteral("BBInvoiceID"));
    i.InvoiceItemID = toInt32(rs, QStringLiteral("InvoiceItemID"));
    i.itemType = rs.getText(QStringLiteral("itemType"));
    i.ItemID = toInt32(rs, QStringLiteral("ItemID"));
    i.ItemDate = rs.getDate(QStringLiteral("ItemDate"));
    i.Description = rs.getText(QStringLiteral("Description"));
    i.Qty = rs.getDouble(QStringLiteral("Qty"));
    i.Price = rs.getDouble(QStringLiteral("Price"));
    i.VatCode = toInt16(rs, QStringLiteral("VatCode"));
    *this = i;
}
