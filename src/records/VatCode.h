#pragma once

#include "records/RecordList.h"

#include <QString>

class Database;
class Recordset;
class VatCode;

using VatCodeList = RecordList<VatCode>;

// One VAT code and its rate in percent (table vatcode). The member VatCode
// shares the class's name, so inside the class the type is written ::VatCode.
class VatCode {
public:
    qint16 VatCode = 0;
    double VATRate = 0;

    // "Normal Rate" for 1, "Zero Rated" for 2, empty text for any other code.
    static QString getDescription(qint16 code);
    // False, members unchanged, when there is no such code.
    bool fetch(Database& db, qint16 code);
    void fillFields(const Recordset& rs);
    // Every code, in code order.
    static VatCodeList fetchAll(Database& db);
    // The VAT contained in a VAT-inclusive amount at VATRate, rounded to cents
    // with halves to the even cent; it keeps the amount's sign.
    double calculateVAT(double amount) const;

    friend bool operator==(const ::VatCode&, const ::VatCode&) = default;
};
