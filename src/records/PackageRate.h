#pragma once

#include <QString>

class Database;
class Recordset;

// The prices of one package on one rate sheet (table packagerate).
class PackageRate {
public:
    qint32 BBPackageID = 0;
    qint32 SourceID = 0;
    qint32 BBRateSheetID = 0;
    double Pax1 = 0;
    double Pax2 = 0;
    double Pax3 = 0;
    double Pax4 = 0;
    double Pax5 = 0;
    double ChildRate1 = 0;
    double ChildRate2 = 0;
    QString ChildFlag1;
    QString ChildFlag2;

    // Removes every row, whatever this object holds.
    static void remove(Database& db);
    // Appends this row.
    void update(Database& db) const;
    void fillFields(const Recordset& rs);

    friend bool operator==(const PackageRate&, const PackageRate&) = default;
};
