#include "records/ClientTran.h"

#include "records/FieldRange.h"
#include "records/RecordStore.h"

namespace {

const RecordTable& table()
{
    static const RecordTable t{QStringLiteral("clienttran"), QStringLiteral("bbclienttranid"),
                               {QStringLiteral("clienttranid"), QStringLiteral("bbclientid"),
                                QStringLiteral("trandate"), QStringLiteral("trantype"), QStringLiteral("tranno"),
                                QStringLiteral("reference"), QStringLiteral("amount"), QStringLiteral("vat"),
                                QStringLiteral("matched")}};
    return t;
}

} // namespace

void ClientTran::update(Database& db)
{
    RecordStore::save(db, table(),
                      {ClientTranID, BBClientID, TranDate, TranType, TranNo, Reference, Amount, VAT, Matched},
                      BBClientTranID, m_keyHandBack);
}

bool ClientTran::fetch(Database& db, qint32 key)
{
    const Recordset rs = RecordStore::fetch(db, table(), key);
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void ClientTran::fillFields(const Recordset& rs)
{
    ClientTran c;
    c.BBClientTranID = toInt32(rs, QStringLiteral("BBClientTranID"));
    c.ClientTranID = toInt32(rs, QStringLiteral("ClientTranID"));
    c.BBClientID = toInt32(rs, QStringLiteral("BBClientID"));
    c.TranDate = rs.getDate(QStringLiteral("TranDate"));
    c.TranType = rs.getText(QStringLiteral("TranType"));
    c.TranNo = toInt32(rs, QStringLiteral("TranNo"));
    c.Reference = rs.getText(QStringLiteral("Reference"));
    c.Amount = rs.getDouble(QStringLiteral("Amount"));
    c.VAT = rs.getDouble(QStringLiteral("VAT"));
    c.Matched = rs.getBool(QStringLiteral("Matched"));
    *this = c;
}
