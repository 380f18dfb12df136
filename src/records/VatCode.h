#pragma once

#include "records/RecordList.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;
class Recordset;
class VatCode;

using VatCodeList = RecordList<VatCode>;

// One VAT code and its rate in percent (table vatcode). The member VatCode
// shares the class's name, so inside the class the type is written ::VatCode.
class VatCode {
public:
    qint16 VatCode = 0;
    // Nothing when the stored rate cannot be read (text or bytes, Null, a
    // number that is not finite): the code is held all the same, so that the
    // start goes on, and no VAT is ever worked out at it.
    std::optional<double> VATRate = 0;

    // "Normal Rate" for 1, "Zero Rated" for 2, empty text for any other code.
    static QString getDescription(qint16 code);
    // False, members unchanged, when there is no such code.
    bool fetch(Database& db, qint16 code);
    void fillFields(const Recordset& rs);
    // Every code, in code order. Given unreadCodes, a row whose code no
    // 16-bit code holds (another program's 70000) is left out, its stored
    // code given there, so the start goes on without it; without, it is refused.
    static VatCodeList fetchAll(Database& db, QStringList* unreadCodes = nullptr);
    // The VAT contained in a VAT-inclusive amount at VATRate, rounded to cents
    // with halves to the even cent; it keeps the amount's sign. A rate that
    // could not be read throws DbError of the Unreadable cause, never counts 0.
    double calculateVAT(double amount) const;

    friend bool operator==(const ::VatCode&, const ::VatCode&) = default;
};
