#include "calendar/EventData.h"

#include "app/CalendarCache.h"
#include "platform/Database.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"

void EventData::fillFields(const Recordset& rs)
{
    // Read as a list reads: the calendar opens over a note another program
    // damaged, and the editor is where it is mended.
    EventData e;
    ListCells cells(rs);
    const auto unread = [&](const char* column) {
        const QString name = QLatin1String(column);
        e.Unread.append({name, rs.value(name)});
    };
    if (const std::optional<qint32> key = cells.whole(QStringLiteral("BBEventID")))
        e.BBEventID = *key;
    else
        unread("BBEventID");
    e.EventID = cells.whole(QStringLiteral("EventID")).value_or(0);
    if (const std::optional<qint16> line = cells.whole<qint16>(QStringLiteral("EventIndex")))
        e.EventIndex = *line;
    else
        unread("EventIndex");
    if (const std::optional<QDateTime> from = cells.dateTime(QStringLiteral("FromDate")))
        e.FromDate = *from;
    else
        unread("FromDate");
    if (const std::optional<QDateTime> to = cells.dateTime(QStringLiteral("ToDate")))
        e.ToDate = *to;
    else
        unread("ToDate");
    const QVariant note = rs.value(QStringLiteral("EventNote"));
    if (note.typeId() == QMetaType::QByteArray)
        unread("EventNote");
    else
        e.EventNote = rs.getText(QStringLiteral("EventNote"));
    *this = e;
}

bool EventData::isUnread(const QString& column) const
{
    for (const auto& [name, stored] : Unread)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QVariant EventData::shownValue(const QString& column, const QVariant& read) const
{
    for (const auto& [name, stored] : Unread)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return stored;
    return read;
}

bool EventData::covers(const QDate& night) const
{
    const bool from = !isUnread(QStringLiteral("FromDate"));
    const bool to = !isUnread(QStringLiteral("ToDate"));
    if (from && to)
        return FromDate.date() <= night && night <= ToDate.date();
    if (from)
        return FromDate.date() == night;
    return to && ToDate.date() == night;
}

RecordList<EventData> EventData::getEvents(Database& db, const QDate& fromDate, const QDate& toDate)
{
    // By calendar day: a note stored with a time of day still covers its last
    // day. A note one of whose dates another program damaged compares as
    // whatever SQLite makes of it: it is read too when the other date falls in
    // the range, so that it can be named and opened from that day.
    const QString from = storedDay(fromDate);
    const QString after = storedDay(toDate.addDays(1));
    return readRecords<EventData>(
        db.query(QStringLiteral("select * from event where (fromdate < ? and todate >= ?) "
                                "or (todate >= ? and todate < ?) or (fromdate >= ? and fromdate < ?) "
                                "order by bbeventid"),
                 {after, from, from, after, from, after}));
}
