/*
 * Fills the rate and rate sheet combo boxes. Each list starts with an entry of key 0 (manual
 * rates, RACK), followed by the rows with their keys as item data, and the previous selection is
 * restored by key.
 */
#include "rates/RateLists.h"

#include "app/MlStringModule.h"
#include "platform/Database.h"
#include "rates/RateCode.h"
#include "records/FieldRange.h"

#include <QComboBox>

// The list fillers of the rate lists; the rules they list are in RateLists.cpp.

namespace {

void selectByNumber(QComboBox& list, qint32 number)
{
    // A key that is no longer listed falls back to the first entry, key 0.
    const int i = list.findData(number);
    list.setCurrentIndex(i >= 0 ? i : 0);
}

} // namespace

bool fillRateList(Database& db, const QDate& arrival, const QDate& departure, QComboBox& list, qint32 bbRoomID,
                  qint32 currentRateID, UnreadRows& unread)
{
    list.clear();
    list.addItem(getString(2242, QStringLiteral("Manual Rates")), 0);
    // getApplicableRates always sets this flag, so the starting value is only a placeholder.
    bool defaultKnown = true;
    for (const qint32 id : getApplicableRates(db, arrival, departure, bbRoomID, unread, &defaultKnown))
        list.addItem(rateDescription(db, id), id);
    selectByNumber(list, currentRateID);
    // When true, the first rate after Manual Rates is the room type's default; the return value
    // tells the caller whether that can be relied on.
    return defaultKnown;
}

void fillRateSheetList(Database& db, QComboBox& list, qint32 currentRateSheetID)
{
    list.clear();
    list.addItem(QStringLiteral("RACK"), 0);
    // Sheets are listed by rate code, with the sheet key breaking ties.
    for (Recordset rs = db.query(QStringLiteral("select bbratesheetid, ratecode from ratesheet "
                                                "order by ratecode, bbratesheetid"));
         !rs.eof(); rs.moveNext())
        list.addItem(rs.getText(QStringLiteral("RateCode")), toInt32(rs, QStringLiteral("BBRateSheetID")));
    selectByNumber(list, currentRateSheetID);
}
