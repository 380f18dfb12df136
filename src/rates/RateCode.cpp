/*
 * Reads and writes ratecode rows, which map a rate key to its source kind and source key. It also
 * turns a rate key into the text the lists show: the room type and meal plan for source "R", or
 * the package code for the other sources. The two-argument description throws when the meal plan
 * cannot be read; the three-argument form hands the error back and returns the room type alone.
 */
#include "rates/RateCode.h"

#include "app/MlStringModule.h"
#include "platform/Database.h"
#include "rates/MealPlanCodes.h"
#include "records/FieldRange.h"

bool RateCode::fetch(Database& db, qint32 bbRateID)
{
    const Recordset rs = db.query(QStringLiteral("select * from ratecode where bbrateid = ?"), {bbRateID});
    // When there is no row, fetch returns before fillFields, so the members stay as they were.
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

namespace {

QString notFound(qint32 rateID)
{
    return QLatin1Char('(') + QString::number(rateID) + getString(2241, QStringLiteral(") not found."));
}

} // namespace

QString rateDescription(Database& db, qint32 rateID)
{
    std::optional<DbError> unreadPlan;
    // The three-argument form does the work; an error it records is thrown only after the
    // description has been built.
    const QString description = rateDescription(db, rateID, &unreadPlan);
    if (unreadPlan)
        throw *unreadPlan;
    return description;
}

QString rateDescription(Database& db, qint32 rateID, std::optional<DbError>* unreadPlan)
{
    // Rate key 0 stands for manual rates and is never looked up.
    if (rateID == 0)
        return getString(2215, QStringLiteral("Manual rates"));
    RateCode rate;
    if (!rate.fetch(db, rateID))
        return notFound(rateID);
    if (rate.Source == QLatin1String("R")) {
        // Only the first matching meal-plan row is used.
        const Recordset rs = db.query(QStringLiteral("select rt.rtname, mp.bbmealplanid from rtmealplan mp "
                                                     "join roomtype rt on rt.bbrtid = mp.bbrtid "
                                                     "where mp.bbmealplanrc = ? limit 1"),
                                      {rate.SourceID});
        if (rs.eof())
            return notFound(rateID);
        const MealPlanCodes plans;
        const std::optional<qint64> plan = rs.whole(rs.columnIndex(QStringLiteral("BBMealPlanID")));
        // A key outside 1 to Count would make getMealPlan throw a plain out_of_range. Instead, the
        // damaged value is recorded against its rtmealplan row, and the room type name alone is
        // returned.
        if (!plan || *plan < 1 || *plan > plans.Count()) {
            *unreadPlan = DbError::unreadable(
                QStringLiteral("The meal plan of rate %1 is not 1 to %2").arg(rateID).arg(plans.Count()),
                {QStringLiteral("rtmealplan"), QStringLiteral("BBMealPlanID"), QStringLiteral("BBMealPlanRC"),
                 rate.SourceID});
            return rs.getText(QStringLiteral("RTName"));
        }
        return rs.getText(QStringLiteral("RTName")) + QStringLiteral(" - ") + plans.getMealPlan(qint16(*plan));
    }
    // Any Source other than "R" or "P" is read as a whole package, keyed directly by the package
    // key; "P" goes through its packagert row.
    const Recordset rs = rate.Source == QLatin1String("P")
        ? db.query(QStringLiteral("select p.packagecode from package p join packagert pr "
                                  "on pr.bbpackageid = p.bbpackageid where pr.bbprid = ? limit 1"),
                   {rate.SourceID})
        : db.query(QStringLiteral("select packagecode from package where bbpackageid = ? limit 1"),
                   {rate.SourceID});
    if (rs.eof())
        return notFound(rateID);
    return rs.getText(QStringLiteral("PackageCode"));
}
