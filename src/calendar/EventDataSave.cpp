/*
 * Stores, removes and reads day notes through RecordStore, using one description of the event
 * table.
 */
#include "calendar/EventData.h"

#include "platform/Database.h"
#include "records/RecordStore.h"

namespace
{

const RecordTable& table()
{
    // The columns are in the same order as the values update passes: eventid, eventindex,
    // fromdate, todate, eventnote.
    static const RecordTable t{QStringLiteral("event"),
                               QStringLiteral("bbeventid"),
                               {QStringLiteral("eventid"), QStringLiteral("eventindex"), QStringLiteral("fromdate"),
                                QStringLiteral("todate"), QStringLiteral("eventnote")}};
    return t;
}

} // namespace

void EventData::remove(Database& db, qint32 key)
{
    RecordStore::remove(db, table(), key);
}

void EventData::update(Database& db)
{
    RecordStore::save(db, table(), {EventID, EventIndex, FromDate, ToDate, EventNote}, BBEventID, m_keyHandBack);
}

bool EventData::fetch(Database& db, qint32 key)
{
    const Recordset rs = RecordStore::fetch(db, table(), key);
    // With no row, the fields stay as they were.
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}
