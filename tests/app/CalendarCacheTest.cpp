/*
 * Tests CalendarStore, which keeps for each night and room the booking that takes it, filled from
 * the database on demand, together with a short label per client. A fresh database is made for
 * each test, and helper methods insert a client, or a booking with one guest row that ties it to a
 * room and a client. Tests call fillCache over date ranges and then check entries, labels and read
 * state, calling initCalendar to empty the store between cases. A statement hook on the database
 * counts the leg query or makes it throw, so tests can see how many reads happen and what a failed
 * read leaves behind.
 */
#include "app/CalendarCache.h"
#include "platform/DbError.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

class CalendarCacheTest : public ::testing::Test {
protected:
    void SetUp() override { db = folder.createDatabase(); }

    // Returns the new row id narrowed to qint32; an empty company is stored as an empty string,
    // not NULL.
    qint32 client(const QString& first, const QString& surname, const QString& company = {})
    {
        db->execute(QStringLiteral("insert into client (firstname, surname, company) values (?, ?, ?)"),
                    {first, surname, company});
        return static_cast<qint32>(db->lastInsertId());
    }
    // The booking row goes in first because the guest row needs its id from lastInsertId. The
    // booking id is returned, not the guest id, and by default there are two adults, no children
    // and no check-in/out mark.
    qint32 leg(qint32 room, const QDateTime& from, const QDateTime& to, const QString& status, qint32 clientID,
               const QString& checkInOut = {}, int adults = 2, int children = 0)
    {
        db->execute(QStringLiteral("insert into booking (fromdate, todate, status) values (?, ?, ?)"),
                    {from, to, status});
        const qint64 booking = db->lastInsertId();
        db->execute(QStringLiteral("insert into guest (bbbookingid, bbroomid, bbclientid, noadults, child1, checkinout) "
                                   "values (?, ?, ?, ?, ?, ?)"),
                    {booking, room, clientID, adults, children, checkInOut});
        return static_cast<qint32>(booking);
    }
    qint32 leg(qint32 room, const QDate& from, const QDate& to, const QString& status = QStringLiteral("C"),
               qint32 clientID = 0)
    {
        // Both ends are taken at midnight, and a clientID of 0 inserts a new "Ann Smith" client on
        // every call.
        return leg(room, from.startOfDay(), to.startOfDay(), status, clientID ? clientID : client("Ann", "Smith"));
    }
    // Both ends are included, and days are returned as day-of-month numbers, so a range over a
    // month end gives e.g. {31, 1}.
    QList<int> bookedNights(qint32 room, const QDate& from, const QDate& to) const
    {
        QList<int> days;
        for (QDate d = from; d <= to; d = d.addDays(1))
            if (store.roomIsBooked(d, room))
                days << d.day();
        return days;
    }

    // Members are destroyed in reverse order, so the database is closed while the folder holding
    // it still exists.
    TestFolder folder;
    std::unique_ptr<Database> db;
    CalendarStore store;
};

const QDate kMar1(2024, 3, 1);
const QDate kMar31(2024, 3, 31);

TEST(CalendarKeys, DayMonthTwoDigitYearAndRoom)
{
    // The cell key is day/month/two-digit year/room; the date key is the same without the room.
    EXPECT_EQ(calendarCellKey(QDate(2024, 3, 5), 12), QStringLiteral("05/03/24/12"));
    EXPECT_EQ(calendarDateKey(QDate(2009, 12, 25)), QStringLiteral("25/12/09"));
    EXPECT_EQ(CalendarCellKey(QDate(2024, 3, 5), 12).text(), QStringLiteral("05/03/24/12"));
    // The text form would confuse nights a century apart; the keys held do not.
    EXPECT_FALSE(CalendarCellKey(QDate(2024, 3, 5), 12) == CalendarCellKey(QDate(2124, 3, 5), 12));
}

TEST_F(CalendarCacheTest, RangesDecideWhichNightsALegTakes)
{
    // Arrival 10 March and departure 13 March take nights 10, 11 and 12.
    leg(1, QDate(2024, 3, 10), QDate(2024, 3, 13));
    struct Case {
        QDate from, to;
        QList<int> booked;
    };
    const Case cases[] = {
        {kMar1, kMar31, {10, 11, 12}},            // the departure night stays free
        {QDate(2024, 3, 11), QDate(2024, 3, 12), {11, 12}},  // from the first unread night only
        {QDate(2024, 3, 13), kMar31, {}},
        {QDate(2024, 3, 12), QDate(2024, 3, 10), {}},      // a range the wrong way round reads nothing
    };
    for (const Case& c : cases) {
        // Each case starts with nothing read, so earlier cases cannot leave nights booked.
        store.initCalendar();
        store.fillCache(*db, c.from, c.to);
        EXPECT_EQ(bookedNights(1, kMar1, kMar31), c.booked) << qPrintable(c.from.toString());
    }
}

// Trace: the first fill reads 1–5 (query 1), the second reads only the unread 6–31 (query 2) and
// keeps the patched night 20, and the third finds 3–28 all read and sends no query, giving 2.
TEST_F(CalendarCacheTest, OnlyUnreadNightsAreQueriedAndPatchedCellsStay)
{
    const qint32 first = leg(1, QDate(2024, 3, 2), QDate(2024, 3, 25));
    int legQueries = 0;
    // Only statements that mention guest.bbroomid are counted, which is the leg query.
    db->setStatementHook([&legQueries](const QString& sql) {
        if (sql.contains(QLatin1String("guest.bbroomid")))
            ++legQueries;
    });
    store.fillCache(*db, QDate(2024, 3, 1), QDate(2024, 3, 5));
    // A dialog moves night 20 to another booking before those nights are read.
    auto patched = std::make_shared<CalendarCache>();
    patched->BBBookingID = 999;
    store.addCalEntry(QDate(2024, 3, 20), 1, patched);
    store.fillCache(*db, kMar1, kMar31);
    store.fillCache(*db, QDate(2024, 3, 3), QDate(2024, 3, 28));
    EXPECT_EQ(legQueries, 2);
    EXPECT_EQ(store.entryAt(QDate(2024, 3, 20), 1)->BBBookingID, 999);
    EXPECT_EQ(store.entryAt(QDate(2024, 3, 21), 1)->BBBookingID, first);
    // The nights of a leg read together share one entry.
    EXPECT_EQ(store.entryAt(QDate(2024, 3, 6), 1), store.entryAt(QDate(2024, 3, 24), 1));
    // The hook holds a reference to a local counter, so it is cleared before the test returns.
    db->setStatementHook(nullptr);
}

TEST_F(CalendarCacheTest, ShownStatusLabelsAndPartySize)
{
    struct Case {
        QString status, checkInOut, first, surname, company;
        QString shown, label;
    };
    const Case cases[] = {
        {"C", "I", "John", "Smith", "", "I", "Smi"},
        {"C", "K", "John", "Smith", "", "K", "Smi"},
        {"W", "I", "John", "Smith", "", "W", "Smi"},  // the mark shows only on confirmed bookings
        {"C", "", "Jo", "", "", "C", "Jo"},
        {"U", "", "", "", "", "U", "???"},
        {"S", "", "", "", "Acme Tours", "S", "Acm"},
        // Blanks around a name do not count; letters beyond ASCII are whole characters.
        {"C", "", "Ann", "  Li ", "", "C", "Li"},
        {"C", "", "", " \u00c1ngel", "", "C", "\u00c1ng"},
        {"C", "", "", "Pe\u00f1a", "", "C", "Pe\u00f1"},
        {"C", "", "\u00d1u\u00f1o", "   ", "", "C", "\u00d1u\u00f1"},
    };
    // Each case has its own room, so the legs, all 4–6 March, never share a cell; night 5 is read
    // back.
    qint32 room = 1;
    for (const Case& c : cases) {
        const qint32 who = client(c.first, c.surname, c.company);
        leg(room, QDate(2024, 3, 4).startOfDay(), QDate(2024, 3, 6).startOfDay(), c.status, who, c.checkInOut, 2, 1);
        ++room;
    }
    store.fillCache(*db, kMar1, kMar31);
    room = 1;
    for (const Case& c : cases) {
        const CalendarCache* e = store.entryAt(QDate(2024, 3, 5), room++);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Status, c.shown) << qPrintable(c.status + c.checkInOut);
        EXPECT_EQ(store.label(e->BBClientID), c.label);
        EXPECT_EQ(e->Arrival, QDate(2024, 3, 4));
        EXPECT_EQ(e->NoAdults, 2);
        EXPECT_EQ(e->Children, 1);
    }
}

// Both legs of room 1 take night 12; the entry keeps the first leg inserted. Client 4711 was never
// inserted.
TEST_F(CalendarCacheTest, DoubleBookedNightKeepsTheLegReadFirstAndMissingClientsStillBookTheRoom)
{
    const qint32 first = leg(1, QDate(2024, 3, 10), QDate(2024, 3, 14));
    leg(1, QDate(2024, 3, 12), QDate(2024, 3, 13));
    // A leg whose client row is missing is a booked room all the same.
    leg(2, QDate(2024, 3, 10).startOfDay(), QDate(2024, 3, 11).startOfDay(), QStringLiteral("C"), 4711);
    store.fillCache(*db, kMar1, kMar31);
    EXPECT_EQ(store.entryAt(QDate(2024, 3, 12), 1)->BBBookingID, first);
    EXPECT_TRUE(store.roomIsBooked(QDate(2024, 3, 10), 2));
    EXPECT_EQ(store.label(4711), QStringLiteral("???"));
}

// View 31 March to 5 April. Room 1 arrived in December and leaves 2 April, so nights 31 and 1 are
// booked. Room 2's 14:00 and 10:00 times still give the same two nights.
TEST_F(CalendarCacheTest, LongStaysAndTimesOfDayAreFoundFromTheIndexedRead)
{
    // Arrived three months before the view: the read must reach back that far.
    leg(1, QDate(2023, 12, 1), QDate(2024, 4, 2));
    // A late arrival and an early departure still take their calendar days.
    leg(2, QDateTime(QDate(2024, 3, 30), QTime(14, 0)), QDateTime(QDate(2024, 4, 2), QTime(10, 0)), "C",
        client("Bo", "Li"));
    store.fillCache(*db, QDate(2024, 3, 31), QDate(2024, 4, 5));
    EXPECT_EQ(bookedNights(1, QDate(2024, 3, 31), QDate(2024, 4, 5)), QList<int>({31, 1}));
    EXPECT_EQ(bookedNights(2, QDate(2024, 3, 31), QDate(2024, 4, 5)), QList<int>({31, 1}));
}

TEST_F(CalendarCacheTest, AFailedReadLeavesItsNightsUnread)
{
    leg(1, QDate(2024, 3, 10), QDate(2024, 3, 13));
    // Throwing on the leg query makes fillCache let the DbError out, and night 10 must not count
    // as read.
    db->setStatementHook([](const QString& sql) {
        if (sql.contains(QLatin1String("guest.bbroomid")))
            throw DbError(QStringLiteral("disk I/O error"));
    });
    EXPECT_THROW(store.fillCache(*db, kMar1, kMar31), DbError);
    EXPECT_FALSE(store.isCached(QDate(2024, 3, 10)));
    db->setStatementHook(nullptr);
    // The next drawing reads them and shows the booking.
    store.fillCache(*db, kMar1, kMar31);
    EXPECT_TRUE(store.isCached(QDate(2024, 3, 10)));
    EXPECT_EQ(bookedNights(1, kMar1, kMar31), QList<int>({10, 11, 12}));
}

// Covers the single-cell and label members without any database read.
TEST_F(CalendarCacheTest, PatchingMembers)
{
    const QDate night(2024, 3, 5);
    EXPECT_FALSE(store.roomIsBooked(night, 1));  // never filled
    store.deleteCalEntry(1, night);                // harmless on a free cell
    auto a = std::make_shared<CalendarCache>();
    a->BBBookingID = 1;
    auto b = std::make_shared<CalendarCache>();
    b->BBBookingID = 2;
    store.addCalEntry(night, 1, a);
    // A second add on the same cell replaces the first entry.
    store.addCalEntry(night, 1, b);
    EXPECT_EQ(store.entryAt(night, 1)->BBBookingID, 2);
    store.deleteCalEntry(1, night);
    EXPECT_FALSE(store.roomIsBooked(night, 1));
    // Asking for a free cell leaves an empty entry there, as the callers expect.
    EXPECT_EQ(store.getCalendarCache(night, 3)->BBBookingID, 0);
    EXPECT_TRUE(store.roomIsBooked(night, 3));
    store.cacheGuest(7, QStringLiteral("Old"));
    store.cacheGuest(7, QStringLiteral("New"));
    EXPECT_EQ(store.label(7), QStringLiteral("New"));
    store.delGuestEntry(7);
    // Deleting a label that is already gone is allowed.
    store.delGuestEntry(7);
    EXPECT_FALSE(store.hasLabel(7));
    // initCalendar also drops entries added by hand, so room 3 is free again.
    store.initCalendar();
    EXPECT_FALSE(store.roomIsBooked(night, 3));
}

} // namespace
