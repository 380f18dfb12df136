#pragma once

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

#include "platform/Database.h"

// One booked room of a booking (a leg) as the calendar shows it; every night
// of the leg shares the one object.
class CalendarCache {
public:
    qint32 BBBookingID = 0;
    QString Status;        // the booking status, or "I"/"K" for a checked-in/out leg of a confirmed booking
    QDate Arrival;         // the booking's arrival day
    qint32 BBClientID = 0; // the person staying in the room, not the booker
    qint16 NoAdults = 0;
    qint16 Children = 0;
};

using CalendarEntry = std::shared_ptr<CalendarCache>;

// Whether a status is that one letter; statuses are compared thousands of
// times a drawing, so without a text made or a general comparison.
inline bool isStatus(const QString& status, char letter)
{
    return status.size() == 1 && status.front() == QLatin1Char(letter);
}

// The night as every calendar key writes it: "dd/mm/yy".
QString calendarDateKey(const QDate& night);
// Midnight of the day in the stored date form ("2024-03-05 00:00:00"), for
// binding: made from the digits, with no detour through the local time zone.
QString storedDay(const QDate& day);
// The calendar cell key as text: "dd/mm/yy", "/", the local room key ("05/03/24/12").
QString calendarCellKey(const QDate& night, qint32 roomID);

// The same key as the dictionaries hold it: the night's day number and the
// room, so that a redraw of thousands of cells builds no text, and nights a
// century apart, which "dd/mm/yy" would confuse, stay apart.
struct CalendarCellKey {
    qint64 night = 0;
    qint32 room = 0;
    CalendarCellKey(const QDate& d, qint32 roomID) : night(d.toJulianDay()), room(roomID) {}
    CalendarCellKey(qint64 julianDay, qint32 roomID) : night(julianDay), room(roomID) {}
    QString text() const { return calendarCellKey(QDate::fromJulianDay(night), room); }
    friend bool operator==(const CalendarCellKey&, const CalendarCellKey&) = default;
};

inline size_t qHash(const CalendarCellKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.night, key.room);
}

// The calendar's memory of the diary: booked cells by night and room, the
// three-letter labels of their clients, and which nights have been read.
// Nights are read from the database once each until the next initCalendar;
// after that the dialogs that change bookings patch it entry by entry.
class CalendarStore {
public:
    void initCalendar();
    // Reads every leg booked on the unread nights of fromDate..toDate and
    // marks those nights as read, only once the rows are in: a read that
    // fails leaves them unread, so they are never shown free by mistake.
    void fillCache(Database& db, const QDate& fromDate, const QDate& toDate);
    // Drops what was read of the nights fromDate..toDate, so that the next
    // fillCache reads them again from the database.
    void forgetNights(const QDate& fromDate, const QDate& toDate);
    void addCalEntry(const QDate& night, qint32 roomID, const CalendarEntry& entry);
    void deleteCalEntry(qint32 roomID, const QDate& night);
    bool roomIsBooked(const QDate& night, qint32 roomID) const;
    void cacheGuest(qint32 clientID, const QString& label);
    void delGuestEntry(qint32 clientID);
    // The entry of that cell; a free cell gets a new empty entry, as callers expect.
    CalendarEntry getCalendarCache(const QDate& night, qint32 roomID);

    // Lookups for drawing: nullptr for a free cell; has/label for a client.
    CalendarCache* entryAt(const QDate& night, qint32 roomID) const;
    CalendarCache* entryAt(qint64 julianDay, qint32 roomID) const;
    bool hasLabel(qint32 clientID) const { return m_labels.contains(clientID); }
    QString label(qint32 clientID) const { return m_labels.value(clientID); }
    // The client's label where the cache holds it, nullptr where it does not.
    const QString* labelOf(qint32 clientID) const
    {
        const auto it = m_labels.constFind(clientID);
        return it == m_labels.constEnd() ? nullptr : &*it;
    }
    bool isCached(const QDate& night) const { return m_cachedDates.contains(night.toJulianDay()); }
    // Statements run by fillCache since the last initCalendar (tests and timings).
    int queriesRun() const { return m_queries; }
    // Goes up with every change that can alter what a night already read
    // shows: entries patched or handed out, labels changed or dropped, nights
    // forgotten or filled in between read ones. While it stands still, cells
    // drawn from the cache still show what it holds.
    quint64 revision() const { return m_revision; }

private:
    // Stores a client's label, counting a change of one already known.
    template <typename Text>
    void keepLabel(qint32 clientID, const Text& label);
    QString sharedLabel(const QString& label);
    QString sharedLabel(QLatin1StringView label);

    QHash<CalendarCellKey, CalendarEntry> m_cells;
    // Keyed by the client's key; its decimal text is the key the labels are known by.
    QHash<qint32, QString> m_labels;
    QHash<quint32, QString> m_labelPool;  // the labels read as ASCII, by their (up to three) letters
    QSet<qint64> m_cachedDates;  // day numbers of the nights read
    // The legs that were on the last night of the latest read and stay on
    // past it, in the order read. Any leg on the next night that arrived
    // earlier is one of them, so a read that starts there, with nothing
    // changed since in the cache or the file, looks up only later arrivals.
    struct OpenLeg {
        CalendarEntry entry;
        qint32 room = 0;
        qint64 leaving = 0;  // day number of the departure
    };
    struct OpenLegs {
        bool valid = false;
        qint64 next = 0;  // day number of the night after the latest read
        quint64 revision = 0;
        Database::ContentVersion version;
        std::vector<OpenLeg> legs;
    };
    OpenLegs m_open;
    int m_queries = 0;
    quint64 m_revision = 0;
};
