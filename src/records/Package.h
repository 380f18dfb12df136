#pragma once

#include "platform/DbDate.h"

#include <QDateTime>
#include <QString>

class Database;
class Recordset;

// An offer priced for a number of nights (table package), as the online
// service sent it; rate codes of source "B" name BBPackageID.
class Package {
public:
    qint32 BBPackageID = 0;
    QString PackageName;
    QString PackageDesc;
    QString PackageCode;
    QDateTime StartDate = DbDate::zero();
    QDateTime EndDate = DbDate::zero();
    qint16 Duration = 0;
    QString AllowArrival;
    QString OwnSiteOnly;
    QString BlockAll;
    QString AllowChild1;
    QString AllowChild2;
    qint32 MinStay = 0;
    QString RateScheme;

    // Removes every package, whatever this object holds.
    static void remove(Database& db);
    // Appends this package as a new row.
    void update(Database& db) const;
    // False, fields unchanged, when there is no such package.
    bool fetch(Database& db, qint32 key);
    void fillFields(const Recordset& rs);

    friend bool operator==(const Package&, const Package&) = default;
};
