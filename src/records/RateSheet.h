#pragma once

#include <QString>
#include <optional>

class Database;
class Recordset;

// One price list of the establishment (table ratesheet), as the online service sent it.
class RateSheet {
public:
    qint32 BBRateSheetID = 0;
    QString RateCode;
    QString DepositPolicy;
    QString CurrencyCode;

    // Removes every rate sheet, whatever this object holds.
    static void remove(Database& db);
    // Appends this rate sheet as a new row.
    void update(Database& db) const;
    // False, fields unchanged, when there is no such rate sheet.
    bool fetch(Database& db, qint32 key);
    void fillFields(const Recordset& rs);
    // The rate sheet's code; nothing when there is no such rate sheet or it has no code.
    static std::optional<QString> codeOf(Database& db, qint32 key);

    friend bool operator==(const RateSheet&, const RateSheet&) = default;
};
