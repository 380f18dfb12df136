#include "records/Account.h"

#include "records/FieldRange.h"
#include "records/RecordStore.h"

namespace {

const RecordTable& table()
{
    static const RecordTable t{QStringLiteral("account"), QStringLiteral("bbaccountid"),
                               {QStringLiteral("invoiceto"), QStringLiteral("proformano"), QStringLiteral("invoiceno"),
                                QStringLiteral("accountid"), QStringLiteral("status"), QStringLiteral("reference"),
                                QStringLiteral("vatcode")}};
    return t;
}

} // namespace

void Account::update(Database& db)
{
    RecordStore::save(db, table(), {InvoiceTo, ProformaNo, InvoiceNo, AccountID, Status, Reference, VatCode},
                      BBAccountID, m_keyHandBack);
}

bool Account::fetch(Database& db, qint32 key)
{
    const Recordset rs = RecordStore::fetch(db, table(), key);
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void Account::fillFields(const Recordset& rs)
{
    Account a;
    a.BBAccountID = toInt32(rs, QStringLiteral("BBAccountID"));
    a.InvoiceTo = toInt32(rs, QStringLiteral("InvoiceTo"));
    a.ProformaNo = toInt32(rs, QStringLiteral("ProformaNo"));
    a.InvoiceNo = toInt32(rs, QStringLiteral("InvoiceNo"));
    a.AccountID = toInt32(rs, QStringLiteral("AccountID"));
    a.Status = rs.getText(QStringLiteral("Status"));
    a.Reference = rs.getText(QStringLiteral("Reference"));
    a.VatCode = toInt16(rs, QStringLiteral("VatCode"));
    *this = a;
}
