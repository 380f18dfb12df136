#include "records/Invoice.h"

#include "platform/Database.h"
#include "records/FieldRange.h"
#include "records/RecordStore.h"

namespace {

const RecordTable& table()
{
    static const RecordTable t{QStringLiteral("invoice"), QStringLiteral("bbinvoiceid"),
                               {QStringLiteral("invoiceid"), QStringLiteral("invoiceno"), QStringLiteral("bbclientid"),
                                QStringLiteral("createdate"), QStringLiteral("createuser"), QStringLiteral("amount"),
                                QStringLiteral("vat"), QStringLiteral("bbaccountid")}};
    return t;
}

} // namespace

void Invoice::update(Database& db)
{
    RecordStore::insertNew(db, table(), {InvoiceID, InvoiceNo, BBClientID, CreateDate, CreateUser, Amount, VAT, BBAccountID},
                           BBInvoiceID, m_keyHandBack);
}

bool Invoice::fetch(Database& db, qint32 invoiceNo)
{
    const Recordset rs = db.query(
        QStringLiteral("select * from invoice where invoiceno = ? order by bbinvoiceid limit 1"), {invoiceNo});
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void Invoice::fillFields(const Recordset& rs)
{
    Invoice i;
    i.BBInvoiceID = toInt32(rs, QStringLiteral("BBInvoiceID"));
    i.InvoiceID = toInt32(rs, QStringLiteral("InvoiceID"));
    i.InvoiceNo = toInt32(rs, QStringLiteral("InvoiceNo"));
    i.BBClientID = toInt32(rs, QStringLiteral("BBClientID"));
    i.CreateDate = rs.getDate(QStringLiteral("CreateDate"));
    i.CreateUser = rs.getText(QStringLiteral("CreateUser"));
    i.Amount = rs.getDouble(QStringLiteral("Amount"));
    i.VAT = rs.getDouble(QStringLiteral("VAT"));
    i.BBAccountID = toInt32(rs, QStringLiteral("BBAccountID"));
    *this = i;
}
