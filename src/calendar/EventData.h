#pragma once

#include "records/KeyHandBack.h"
#include "records/RecordList.h"

#include <QDateTime>
#include <QString>

class Database;
class Recordset;

// One day note (table event): a text over a range of days on one of the
// calendar's three header lines. The calendar reads them; the day-note
// editor writes them.
class EventData {
public:
    qint32 BBEventID = 0;
    qint32 EventID = 0;
    qint16 EventIndex = 0;  // 1 month row, 2 weekday row, 3 day row
    QDateTime FromDate;     // first and last day covered, both inclusive
    QDateTime ToDate;
    QString EventNote;

    // The note's row and its "D" journal row, in one transaction.
    static void remove(Database& db, qint32 key);
    // Saves the note under the record save rule and journals "U"; a new note gets its key.
    void update(Database& db);
    // False, fields unchanged, when there is no such note.
    bool fetch(Database& db, qint32 key);
    void fillFields(const Recordset& rs);
    // The notes touching fromDate..toDate, ordered by key.
    static RecordList<EventData> getEvents(Database& db, const QDate& fromDate, const QDate& toDate);

private:
    KeyHandBack m_keyHandBack;
};
