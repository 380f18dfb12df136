#include "app/CalendarCache.h"

#include "app/DiaryLib.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/DbDate.h"

#include <QVariant>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

void appendTwoDigits(QString& s, int n)
{
    s += QLatin1Char(static_cast<char>('0' + n / 10 % 10));
    s += QLatin1Char(static_cast<char>('0' + n % 10));
}

// The legs of the nights first..last, read through the FromDate index: a leg
// that covers first cannot have arrived more than the longest stored stay
// before it, so the scan starts there instead of at the beginning of the diary.
const QString kLegsSql = QStringLiteral(
    "select booking.bbbookingid, guest.bbclientid, booking.status, guest.checkinout, "
    "booking.fromdate, booking.todate, guest.bbroomid, "
    "client.firstname, client.surname, client.company, guest.noadults, guest.child1 + guest.child2 "
    "from booking inner join guest on booking.bbbookingid = guest.bbbookingid "
    // A leg whose client row is missing is still a booked room: it shows "???".
    "left join client on guest.bbclientid = client.bbclientid "
    "where booking.fromdate >= ? and booking.fromdate < ? and booking.todate >= ?");

// An upper bound of the longest stay in days, from the index on the stay
// length (months counted as 31 days and years as 372, so never too short).
qint64 longestStay(Database& db)
{
    // Written as the index is, and as an ORDER BY, which older SQLite reads from the index.
    const QVariant v = db.scalar(QStringLiteral(
        "select (substr(ToDate, 1, 4) * 372 + substr(ToDate, 6, 2) * 31 + substr(ToDate, 9, 2)) "
        "- (substr(FromDate, 1, 4) * 372 + substr(FromDate, 6, 2) * 31 + substr(FromDate, 9, 2)) from booking "
        "order by 1 desc limit 1"));
    return v.isNull() ? 0 : std::max<qint64>(0, static_cast<qint64>(std::ceil(v.toDouble())));
}

// The calendar day of a stored date: thousands of rows pass here on a cold
// drawing, so stored text is read in place.
QDate dayAt(const Recordset& rs, int col)
{
    const Recordset::Field f = rs.field(col);
    return f.kind == Recordset::Field::Kind::Text ? DbDate::dayOf(f.bytes) : DbDate::dayOf(rs.value(col).toString());
}

qint64 wholeAt(const Recordset& rs, int col)
{
    const Recordset::Field f = rs.field(col);
    // Anything else is read as the lists read it: no number counts 0.
    return f.kind == Recordset::Field::Kind::Integer ? f.integer : rs.whole(col).value_or(0);
}

// A number its field cannot hold (70000 adults, a key past 32 bits) was
// damaged like a text: it counts 0, as a text does, never wrapped into
// another number.
template <typename T>
T fieldAt(const Recordset& rs, int col)
{
    const qint64 n = wholeAt(rs, col);
    return n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max() ? T(0) : T(n);
}

QString textAt(const Recordset& rs, int col)
{
    return trimBlanks(rs.value(col).toString());
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && text.front() == ' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
    return text;
}

// The few texts that fill a column of thousands of rows (statuses, check-in
// marks), each made into a QString once for the whole fill. The text given
// stays valid until the next call.
class ColumnTexts {
public:
    const QString& at(const Recordset& rs, int col)
    {
        const Recordset::Field f = rs.field(col);
        if (f.kind != Recordset::Field::Kind::Text) {
            m_other = textAt(rs, col);
            return m_other;
        }
        for (const auto& [bytes, text] : m_seen)
            if (bytes.size() == f.bytes.size() && std::memcmp(bytes.constData(), f.bytes.data(), bytes.size()) == 0)
                return text;
        m_seen.emplace_back(f.bytes.toByteArray(), trimBlanks(QString::fromUtf8(f.bytes)));
        return m_seen.back().second;
    }

private:
    std::vector<std::pair<QByteArray, QString>> m_seen;
    QString m_other;
};

// The entries of one read, made a batch at a time: each batch is one
// allocation that its entries share, instead of one for each leg.
class EntryMaker {
public:
    CalendarEntry make()
    {
        if (m_used == kBatch) {
            m_batch = std::make_shared<std::array<CalendarCache, kBatch>>();
            m_used = 0;
        }
        return CalendarEntry(m_batch, &(*m_batch)[m_used++]);
    }

private:
    static constexpr int kBatch = 32;
    std::shared_ptr<std::array<CalendarCache, kBatch>> m_batch;
    int m_used = kBatch;
};

// The client's calendar label from the row's name columns: the first three
// characters of the first of surname, first name and company that is not
// blank, as shortClientName gives them. Most names begin with three ASCII
// characters, which are the label as they stand and need no text made until
// the label is new; other names are decoded, only as far as three characters
// can reach (twelve bytes).
struct RowLabel {
    QLatin1StringView ascii;
    QString text;
    bool isAscii = false;
};

RowLabel labelAt(const Recordset& rs)
{
    for (int col : {8, 7, 9}) {
        const Recordset::Field f = rs.field(col);
        if (f.kind != Recordset::Field::Kind::Text) {
            const QString name = textAt(rs, col);
            if (!name.isEmpty())
                return {{}, name.left(3), false};
            continue;
        }
        const QByteArrayView name = trimmed(f.bytes);
        if (name.isEmpty())
            continue;
        const QByteArrayView head = name.first(std::min<qsizetype>(name.size(), 3));
        if (std::all_of(head.begin(), head.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return {QLatin1StringView(head), {}, true};
        return {{}, QString::fromUtf8(name.first(std::min<qsizetype>(name.size(), 12))).left(3), false};
    }
    return {{}, shortClientName({}, {}, {}), false};
}

} // namespace

QString calendarDateKey(const QDate& night)
{
    QString key;
    key.reserve(8);
    appendTwoDigits(key, night.day());
    key += QLatin1Char('/');
    appendTwoDigits(key, night.month());
    key += QLatin1Char('/');
    appendTwoDigits(key, night.year());
    return key;
}

QString storedDay(const QDate& day)
{
    QString text;
    text.reserve(19);
    appendTwoDigits(text, day.year() / 100);
    appendTwoDigits(text, day.year());
    text += QLatin1Char('-');
    appendTwoDigits(text, day.month());
    text += QLatin1Char('-');
    appendTwoDigits(text, day.day());
    text += QLatin1String(" 00:00:00");
    return text;
}

QString calendarCellKey(const QDate& night, qint32 roomID)
{
    QString key = calendarDateKey(night);
    key += QLatin1Char('/');
    key += QString::number(roomID);
    return key;
}

template <typename Text>
void CalendarStore::keepLabel(qint32 clientID, const Text& label)
{
    // A client's first label changes no cell drawn so far: one without it cannot be drawn.
    const auto it = m_labels.find(clientID);
    if (it == m_labels.end()) {
        m_labels.emplace(clientID, sharedLabel(label));
    } else if (*it != label) {
        *it = sharedLabel(label);
        ++m_revision;
    }
}

QString CalendarStore::sharedLabel(const QString& label)
{
    return label;
}

QString CalendarStore::sharedLabel(QLatin1StringView label)
{
    // Many clients share a label: each is made once, as long as the cache lasts.
    if (label.size() > 3)
        return QString(label);
    quint32 key = static_cast<quint32>(label.size());
    for (qsizetype i = 0; i < label.size(); ++i)
        key |= static_cast<quint32>(static_cast<uchar>(label.data()[i])) << (8 * (i + 1));
    auto it = m_labelPool.constFind(key);
    if (it == m_labelPool.constEnd())
        it = m_labelPool.insert(key, QString(label));
    return *it;
}

void CalendarStore::initCalendar()
{
    m_cells = {};
    // A screenful of a large house, so that the first drawing does not rehash as it fills.
    m_cells.reserve(4096);
    m_labels = {};
    m_labels.reserve(1024);
    m_labelPool = {};
    m_cachedDates = {};
    m_open = {};
    m_queries = 0;
    ++m_revision;
}

void CalendarStore::fillCache(Database& db, const QDate& fromDate, const QDate& toDate)
{
    QDate firstMissing, lastMissing;
    QList<qint64> missing;
    for (QDate d = fromDate; d <= toDate; d = d.addDays(1)) {
        if (m_cachedDates.contains(d.toJulianDay()))
            continue;
        if (!firstMissing.isValid())
            firstMissing = d;
        lastMissing = d;
        missing.append(d.toJulianDay());
    }
    if (missing.isEmpty())
        return;

    // Taken before the read: a change that lands after it only costs the next read its shortcut.
    const Database::ContentVersion version = db.contentVersion();
    // Whether the legs left open by the latest read give every earlier arrival on these nights.
    const bool continues = std::exchange(m_open.valid, false) && m_open.next == firstMissing.toJulianDay() &&
                           m_open.revision == m_revision && m_open.version == version;
    std::vector<OpenLeg> open;
    if (!continues)
        m_open.legs.clear();
    const qint64 lastNight = lastMissing.toJulianDay();
    ++m_queries;
    // Nights already read between unread ones may gain cells they were drawn without.
    if (firstMissing.daysTo(lastMissing) + 1 != missing.size())
        ++m_revision;
    // Takes the entry over, so that a leg kept open is handed on without a copy.
    const auto place = [&](CalendarEntry entry, qint32 room, qint64 arrival, qint64 leaving) {
        const qint64 first = std::max(arrival, firstMissing.toJulianDay());
        const qint64 last = std::min(leaving - 1, lastNight);
        for (qint64 n = first; n <= last; ++n) {
            // The leg read first keeps a doubly booked cell.
            CalendarEntry& cell = m_cells[CalendarCellKey(n, room)];
            if (!cell)
                cell = entry;
        }
        if (leaving > lastNight + 1)
            open.push_back({std::move(entry), room, leaving});
    };
    // Earlier arrivals come first, as the full read gives them.
    for (OpenLeg& leg : m_open.legs) {
        const qint64 arrival = leg.entry->Arrival.toJulianDay();
        place(std::move(leg.entry), leg.room, arrival, leg.leaving);
    }
    const QDate lowest = continues ? firstMissing : firstMissing.addDays(-longestStay(db) - 1);
    Recordset rs = db.query(kLegsSql, {storedDay(lowest), storedDay(lastMissing.addDays(1)),
                                       storedDay(firstMissing.addDays(1))});
    ColumnTexts statuses, marks;
    EntryMaker entries;
    for (; !rs.eof(); rs.moveNext()) {
        CalendarEntry entry = entries.make();
        entry->BBBookingID = fieldAt<qint32>(rs, 0);
        entry->BBClientID = fieldAt<qint32>(rs, 1);
        const QString& status = statuses.at(rs, 2);
        const QString& checkInOut = marks.at(rs, 3);
        entry->Status = !checkInOut.isEmpty() && isStatus(status, 'C') ? checkInOut : status;
        entry->Arrival = dayAt(rs, 4);
        const QDate to = dayAt(rs, 5);
        // A departure that cannot be read books no night, as before.
        const qint64 leaving = to.isValid() ? to.toJulianDay() : firstMissing.toJulianDay();
        const qint32 room = fieldAt<qint32>(rs, 6);
        entry->NoAdults = fieldAt<qint16>(rs, 10);
        entry->Children = fieldAt<qint16>(rs, 11);
        const RowLabel label = labelAt(rs);
        if (label.isAscii)
            keepLabel(entry->BBClientID, label.ascii);
        else
            keepLabel(entry->BBClientID, label.text);
        const qint64 arrival = entry->Arrival.toJulianDay();
        place(std::move(entry), room, arrival, leaving);
    }
    for (qint64 night : missing)
        m_cachedDates.insert(night);
    m_open = {true, lastNight + 1, m_revision, version, std::move(open)};
}

void CalendarStore::forgetNights(const QDate& fromDate, const QDate& toDate)
{
    ++m_revision;
    m_open = {};
    for (QDate night = fromDate; night <= toDate; night = night.addDays(1))
        m_cachedDates.remove(night.toJulianDay());
    const qint64 first = fromDate.toJulianDay();
    const qint64 last = toDate.toJulianDay();
    m_cells.removeIf([first, last](QHash<CalendarCellKey, CalendarEntry>::iterator cell) {
        return cell.key().night >= first && cell.key().night <= last;
    });
}

void CalendarStore::addCalEntry(const QDate& night, qint32 roomID, const CalendarEntry& entry)
{
    deleteCalEntry(roomID, night);
    m_cells.insert(CalendarCellKey(night, roomID), entry);
}

void CalendarStore::deleteCalEntry(qint32 roomID, const QDate& night)
{
    ++m_revision;
    m_cells.remove(CalendarCellKey(night, roomID));
}

bool CalendarStore::roomIsBooked(const QDate& night, qint32 roomID) const
{
    return m_cells.contains(CalendarCellKey(night, roomID));
}

void CalendarStore::cacheGuest(qint32 clientID, const QString& label)
{
    keepLabel(clientID, label);
}

void CalendarStore::delGuestEntry(qint32 clientID)
{
    if (m_labels.remove(clientID))
        ++m_revision;
}

CalendarEntry CalendarStore::getCalendarCache(const QDate& night, qint32 roomID)
{
    // The caller may change the entry it is given.
    ++m_revision;
    CalendarEntry& entry = m_cells[CalendarCellKey(night, roomID)];
    if (!entry)
        entry = std::make_shared<CalendarCache>();
    return entry;
}

CalendarCache* CalendarStore::entryAt(const QDate& night, qint32 roomID) const
{
    return entryAt(night.toJulianDay(), roomID);
}

CalendarCache* CalendarStore::entryAt(qint64 julianDay, qint32 roomID) const
{
    const auto it = m_cells.constFind(CalendarCellKey(julianDay, roomID));
    return it == m_cells.constEnd() ? nullptr : it->get();
}
