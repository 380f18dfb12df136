/*
 * Reads VAT codes from table vatcode and works out the VAT contained in an amount. fillFields
 * reads the code directly but the rate through ListCells, so an unreadable rate becomes an empty
 * optional that calculateVAT refuses instead of counting it as zero. fetchAll hands the rows to
 * readAddressable, keyed by the 16-bit code.
 */
#include "records/VatCode.h"

#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"

QString VatCode::getDescription(qint16 code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Normal Rate");
    case 2:
        return QStringLiteral("Zero Rated");
    default:
        return {};
    }
}

bool VatCode::fetch(Database& db, qint16 code)
{
    const Recordset rs = db.query(QStringLiteral("select * from vatcode where vatcode = ?"), {code});
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void VatCode::fillFields(const Recordset& rs)
{
    const qint16 code = toInt16(rs, QStringLiteral("VatCode"));
    ListCells cells(rs);
    const std::optional<double> rate = cells.number(QStringLiteral("VATRate"));
    VatCode = code;
    VATRate = rate;
}

VatCodeList VatCode::fetchAll(Database& db, QStringList* unreadCodes)
{
    // The lambda gives the stored VatCode text that names a row left out of the list.
    return readAddressable<::VatCode, qint16>(
        db.query(QStringLiteral("select * from vatcode order by vatcode")), QStringLiteral("VatCode"),
        [](const Recordset& rs) { return fieldText(rs, QStringLiteral("VatCode")); }, unreadCodes);
}

double VatCode::calculateVAT(double amount) const
{
    // An empty rate throws here rather than falling back to 0, so no amount is ever worked out at
    // a rate that was never read.
    if (!VATRate)
        throw DbError::unreadable(QStringLiteral("The rate of VAT code %1 is not a number").arg(VatCode));
    return ExactMoney::includedPart(amount, *VATRate);
}
