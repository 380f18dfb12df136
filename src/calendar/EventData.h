#pragma once

#include "records/KeyHandBack.h"
#include "records/RecordList.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class Database;
class Recordset;

// One day note (table event): a text over a range of days on one of the
// calendar's three header lines. The calendar reads them; the day-note
// editor writes them.
class EventData {
public:
    qint32 BBEventID = 0;
    // The service's key; 0 while it has given none, and when the stored key
    // cannot be read (taken as none yet, which a save stores).
    qint32 EventID = 0;
    qint16 EventIndex = 0;  // 1 month row, 2 weekday row, 3 day row
    QDateTime FromDate;     // first and last day covered, both inclusive
    QDateTime ToDate;
    QString EventNote;
    // The columns whose stored value could not be read (damaged, or written
    // by another program: a line or a date that is none, bytes for the
    // text), each with that value as stored; their fields keep the defaults.
    // The calendar leaves such a note out of its drawing and names it once;
    // the editor opens it from one of the days it can read, to mend or delete
    // it, unless its key is what cannot be read (one no 32-bit key holds):
    // nothing could then address the row, so it is only named.
    QList<std::pair<QString, QVariant>> Unread;

    bool readInFull() const { return Unread.isEmpty(); }
    bool isUnread(const QString& column) const;
    // The value as stored where the column could not be read, else read: what
    // the note's copy showed, for the editor to compare under its lock.
    QVariant shownValue(const QString& column, const QVariant& read) const;
    // The days of the note that can be read cover night: from the first to
    // the last day, or the one day of the two that can be read.
    bool covers(const QDate& night) const;

    // The note's row and its "D" journal row, in one transaction.
    static void remove(Database& db, qint32 key);
    // Saves the note under the record save rule and journals "U"; a new note gets its key.
    void update(Database& db);
    // False, fields unchanged, when there is no such note.
    bool fetch(Database& db, qint32 key);
    void fillFields(const Recordset& rs);
    // The notes touching fromDate..toDate, ordered by key, and those another
    // program damaged whose first or last day that can be read is among them.
    static RecordList<EventData> getEvents(Database& db, const QDate& fromDate, const QDate& toDate);

private:
    KeyHandBack m_keyHandBack;
};
