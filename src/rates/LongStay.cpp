/*
 * Holds, per room type, the three long-stay tiers of one rate sheet valid on one date. initialise
 * reads them once, and applyDiscount then prices from memory, falling back to the room type 0 row
 * when a type has none of its own.
 */
#include "rates/LongStay.h"

#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "records/FieldRange.h"

void LongStay::initialise(Database& db, qint32 bbRateSheetID, const QDate& date)
{
    m_tiers.clear();
    for (Recordset rs = db.query(QStringLiteral("select bbrtid, duration1, discount1, duration2, discount2, "
                                                "duration3, discount3 from rateslongstay where bbratesheetid = ? "
                                                "and startdate <= ? and enddate >= ? order by bblsid"),
                                 {bbRateSheetID, sqlDate(date), sqlDate(date)});
         !rs.eof(); rs.moveNext()) {
        const qint32 rt = toInt32(rs, QStringLiteral("BBRTID"));
        // A second row for the same room type on the date would make the discount ambiguous, so it
        // is refused rather than left to overwrite the first.
        if (m_tiers.contains(rt))
            throw DbError(QStringLiteral("Two long-stay discounts of rate sheet %1 for room type %2 are valid on %3")
                              .arg(bbRateSheetID)
                              .arg(rt)
                              .arg(date.toString(Qt::ISODate)));
        m_tiers.insert(rt, Tiers{{{toInt16(rs, QStringLiteral("Duration1")), rs.getDouble(QStringLiteral("Discount1"))},
                                  {toInt16(rs, QStringLiteral("Duration2")), rs.getDouble(QStringLiteral("Discount2"))},
                                  {toInt16(rs, QStringLiteral("Duration3")), rs.getDouble(QStringLiteral("Discount3"))}}});
    }
}

double LongStay::applyDiscount(qint32 bbRTID, int nights, double rate) const
{
    auto it = m_tiers.constFind(bbRTID);
    // A room type without tiers of its own uses the tiers of room type 0, if there are any.
    if (it == m_tiers.constEnd())
        it = m_tiers.constFind(0);
    if (it == m_tiers.constEnd())
        return roundAmount(rate);
    double result = roundAmount(rate);
    // Every tier the stay reaches overwrites result, each time working from the undiscounted rate.
    // With tiers (7, 5) and (14, 10), a 10-night stay gets the 5 percent tier and a 20-night stay
    // the 10 percent one. A duration of 0 or less is never reached.
    for (const auto& [duration, discount] : *it) {
        if (duration > 0 && nights >= duration)
            result = ExactMoney::less(rate, discount);
    }
    return result;
}
