#include "calendar/EventData.h"

#include "app/CalendarCache.h"
#include "platform/Database.h"
#include "records/FieldRange.h"

void EventData::fillFields(const Recordset& rs)
{
    EventData e;
    e.BBEventID = toInt32(rs, QStringLiteral("BBEventID"));
    e.EventID = toInt32(rs, QStringLiteral("EventID"));
    e.EventIndex = toInt16(rs, QStringLiteral("EventIndex"));
    e.FromDate = rs.getDate(QStringLiteral("FromDate"));
    e.ToDate = rs.getDate(QStringLiteral("ToDate"));
    e.EventNote = rs.getText(QStringLiteral("EventNote"));
    *this = e;
}

RecordList<EventData> EventData::getEvents(Database& db, const QDate& fromDate, const QDate& toDate)
{
    // By calendar day: a note stored with a time of day still covers its last day.
    return readRecords<EventData>(
        db.query(QStringLiteral("select * from event where fromdate < ? and todate >= ? order by bbeventid"),
                 {storedDay(toDate.addDays(1)), storedDay(fromDate)}));
}
