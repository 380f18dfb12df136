/*
 * Stores rate sheets in ratesheet. Writes go through ReferenceTable, where remove empties the
 * table and update appends one row. Reads either fill a whole RateSheet by key or fetch only its
 * code with a single scalar query.
 */
#include "records/RateSheet.h"

#include "platform/Database.h"
#include "records/FieldRange.h"
#include "records/ReferenceTable.h"

void RateSheet::remove(Database& db)
{
    ReferenceTable::removeAll(db, QStringLiteral("ratesheet"));
}

void RateSheet::update(Database& db) const
{
    ReferenceTable::append(db, QStringLiteral("ratesheet"),
                           {QStringLiteral("bbratesheetid"), QStringLiteral("ratecode"),
                            QStringLiteral("depositpolicy"), QStringLiteral("currencycode")},
                           {BBRateSheetID, RateCode, DepositPolicy, CurrencyCode});
}

bool RateSheet::fetch(Database& db, qint32 key)
{
    // A rate sheet key matches at most one row here, so fillFields reads the first row.
    const Recordset rs = db.query(QStringLiteral("select * from ratesheet where bbratesheetid = ?"), {key});
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

std::optional<QString> RateSheet::codeOf(Database& db, qint32 key)
{
    // A null result stands for both no matching row and a stored null code; either way the caller
    // gets nothing back.
    const QVariant code = db.scalar(QStringLiteral("select ratecode from ratesheet where bbratesheetid = ?"), {key});
    if (code.isNull())
        return std::nullopt;
    return code.toString();
}

void RateSheet::fillFields(const Recordset& rs)
{
    // The members are built in a temporary and assigned in one step, so a read that throws leaves
    // this object unchanged.
    RateSheet r;
    r.BBRateSheetID = toInt32(rs, QStringLiteral("BBRateSheetID"));
    r.RateCode = rs.getText(QStringLiteral("RateCode"));
    r.DepositPolicy = rs.getText(QStringLiteral("DepositPolicy"));
    r.CurrencyCode = rs.getText(QStringLiteral("CurrencyCode"));
    *this = r;
}
