#include "rates/RateCode.h"

#include "platform/Database.h"
#include "records/FieldRange.h"

bool RateCode::fetch(Database& db, qint32 bbRateID)
{
    const Recordset rs = db.query(QStringLiteral("select * from ratecode where bbrateid = ?"), {bbRateID});
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void RateCode::fillFields(const Recordset& rs)
{
    BBRateID = toInt32(rs, QStringLiteral("BBRateID"));
    Source = rs.getText(QStringLiteral("Source"));
    SourceID = toInt32(rs, QStringLiteral("SourceID"));
}

void RateCode::update(Database& db) const
{
    db.execute(QStringLiteral("insert into ratecode (bbrateid, source, sourceid) values (?, ?, ?)"),
               {BBRateID, Source, SourceID});
}

void RateCode::remove(Database& db)
{
    db.execute(QStringLiteral("delete from ratecode"));
}
