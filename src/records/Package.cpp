/*
 * Keeps the package reference table. remove clears every row through ReferenceTable, and update
 * appends this package with column names and values paired by position. fetch reads one row by
 * key, and fillFields builds a fresh Package that it assigns whole.
 */
#include "records/Package.h"

#include "platform/Database.h"
#include "records/FieldRange.h"
#include "records/ReferenceTable.h"

// The method is static and takes no key, so every package row goes.
void Package::remove(Database& db)
{
    ReferenceTable::removeAll(db, QStringLiteral("package"));
}

void Package::update(Database& db) const
{
    // The two lists pair up by position and must keep the same length and order.
    ReferenceTable::append(
        db, QStringLiteral("package"),
        {QStringLiteral("bbpackageid"), QStringLiteral("packagename"), QStringLiteral("packagedesc"),
         QStringLiteral("packagecode"), QStringLiteral("startdate"), QStringLiteral("enddate"),
         QStringLiteral("duration"), QStringLiteral("allowarrival"), QStringLiteral("ownsiteonly"),
         QStringLiteral("blockall"), QStringLiteral("allowchild1"), QStringLiteral("allowchild2"),
         QStringLiteral("minstay"), QStringLiteral("ratescheme")},
        {BBPackageID, PackageName, PackageDesc, PackageCode, StartDate, EndDate, Duration, AllowArrival, OwnSiteOnly,
         BlockAll, AllowChild1, AllowChild2, MinStay, RateScheme});
}

bool Package::fetch(Database& db, qint32 key)
{
    // A direct query by key; when the key is not found, eof makes fetch return false.
    const Recordset rs = db.query(QStringLiteral("select * from package where bbpackageid = ?"), {key});
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void Package::fillFields(const Recordset& rs)
{
    // Fields go into a local copy assigned at the end, so a read that throws partway leaves this
    // package unchanged.
    Package p;
    p.BBPackageID = toInt32(rs, QStringLiteral("BBPackageID"));
    p.PackageName = rs.getText(QStringLiteral("PackageName"));
    p.PackageDesc = rs.getText(QStringLiteral("PackageDesc"));
    p.PackageCode = rs.getText(QStringLiteral("PackageCode"));
    p.StartDate = rs.getDate(QStringLiteral("StartDate"));
    p.EndDate = rs.getDate(QStringLiteral("EndDate"));
    // Each whole number is read at its member's width: Duration as 16-bit, MinStay as 32-bit.
    p.Duration = toInt16(rs, QStringLiteral("Duration"));
    p.AllowArrival = rs.getText(QStringLiteral("AllowArrival"));
    p.OwnSiteOnly = rs.getText(QStringLiteral("OwnSiteOnly"));
    p.BlockAll = rs.getText(QStringLiteral("BlockAll"));
    p.AllowChild1 = rs.getText(QStringLiteral("AllowChild1"));
    p.AllowChild2 = rs.getText(QStringLiteral("AllowChild2"));
    p.MinStay = toInt32(rs, QStringLiteral("MinStay"));
    p.RateScheme = rs.getText(QStringLiteral("RateScheme"));
    *this = p;
}
