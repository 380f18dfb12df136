#include "records/DailyRate.h"

#include "platform/DbError.h"
#include "records/Guest.h"
#include "support/TestFolder.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

QDateTime night(int day)
{
    return QDateTime(QDate(2024, 3, day), QTime(0, 0));
}

// Booking 1 stays 10 to 13 March in rooms 101 and 102; booking 2 holds room
// 101 on 10 March. Legs: 1 (booking 1, room 101), 2 (booking 1, room 102).
class DailyRateTest : public ::testing::Test {
protected:
    DailyRateTest() : db(folder.createDatabase())
    {
        for (int d = 10; d < 13; ++d) {
            addNight(1, 101, d, 100 + d);
            addNight(1, 102, d, 200);
        }
        addNight(2, 101, 10, 999);
        for (qint32 room : {101, 102}) {
            Guest g;
            g.BBBookingID = 1;
            g.BBRoomID = room;
            g.update(*db);
        }
        db->execute(QStringLiteral("delete from dblog"));
    }

    void addNight(qint32 booking, qint32 room, int day, double rate)
    {
        DailyRate r;
        r.CalDate = night(day);
        r.BBBookingID = booking;
        r.BBRoomID = room;
        r.RoomRate = rate;
        r.update(*db);
    }

    // "booking/room/day" of every night, in a fixed order.
    QStringList nights()
    {
        QStringList out;
        for (Recordset rs = db->query(QStringLiteral("select * from dailyrate order by bbbookingid, bbroomid, caldate"));
             !rs.eof(); rs.moveNext()) {
            DailyRate r;
            r.fillFields(rs);
            out << QStringLiteral("%1/%2/%3").arg(r.BBBookingID).arg(r.BBRoomID).arg(r.CalDate.date().day());
        }
        return out;
    }

    QStringList journal()
    {
        QStringList out;
        for (Recordset rs = db->query(QStringLiteral("select logtype || ' ' || tablename || ' ' || bbtableid as r "
                                                     "from dblog order by logid"));
             !rs.eof(); rs.moveNext())
            out << rs.getText(QStringLiteral("r"));
        return out;
    }

    TestFolder folder;
    std::unique_ptr<Database> db;
};

TEST_F(DailyRateTest, SetOperationsTouchOnlyTheirBookingAndRoomAndJournalNothing)
{
    struct Case {
        const char* name;
        std::function<void(Database&)> run;
        QStringList expected;
    } cases[] = {
        {"changeRoom", [](Database& d) { DailyRate::changeRoom(d, -1, 1, 101); },
         {"1/-1/10", "1/-1/11", "1/-1/12", "1/102/10", "1/102/11", "1/102/12", "2/101/10"}},
        {"changeBookingID", [](Database& d) { DailyRate::changeBookingID(d, 2, 1, 102); },
         {"1/101/10", "1/101/11", "1/101/12", "2/101/10", "2/102/10", "2/102/11", "2/102/12"}},
        {"deleteBeforeDate mid-stay, time of day ignored",
         [](Database& d) { DailyRate::deleteBeforeDate(d, 1, night(11).addSecs(15 * 3600)); },
         {"1/101/11", "1/101/12", "1/102/11", "1/102/12", "2/101/10"}},
        {"deleteBeforeDate on arrival", [](Database& d) { DailyRate::deleteBeforeDate(d, 1, night(10)); },
         {"1/101/10", "1/101/11", "1/101/12", "1/102/10", "1/102/11", "1/102/12", "2/101/10"}},
        {"deleteAfterDate on departure", [](Database& d) { DailyRate::deleteAfterDate(d, 1, night(13)); },
         {"1/101/10", "1/101/11", "1/101/12", "1/102/10", "1/102/11", "1/102/12", "2/101/10"}},
        {"deleteAfterDate mid-stay", [](Database& d) { DailyRate::deleteAfterDate(d, 1, night(12)); },
         {"1/101/10", "1/101/11", "1/102/10", "1/102/11", "2/101/10"}},
        {"a room that has no nights", [](Database& d) { DailyRate::changeRoom(d, 105, 1, 103); },
         {"1/101/10", "1/101/11", "1/101/12", "1/102/10", "1/102/11", "1/102/12", "2/101/10"}},
        // Nights the destination held are replaced, never kept beside the moved ones.
        {"changeRoom onto a room with nights", [](Database& d) { DailyRate::changeRoom(d, 102, 1, 101); },
         {"1/102/10", "1/102/11", "1/102/12", "2/101/10"}},
        {"changeBookingID onto a booking with nights of the room",
         [](Database& d) { DailyRate::changeBookingID(d, 2, 1, 101); },
         {"1/102/10", "1/102/11", "1/102/12", "2/101/10", "2/101/11", "2/101/12"}},
    };
    const QStringList before = nights();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run(*db);
        EXPECT_EQ(nights(), c.expected);
        EXPECT_TRUE(journal().isEmpty());
        db->execute(QStringLiteral("delete from dailyrate"));
        for (const QString& n : before) {
            const QStringList p = n.split(QLatin1Char('/'));
            addNight(p[0].toInt(), p[1].toInt(), p[2].toInt(), 1);
        }
    }
}

TEST_F(DailyRateTest, RemovingNightsJournalsTheBookingEvenWhenItHadNone)
{
    DailyRate::remove(*db, 1, 102);
    EXPECT_EQ(nights(), QStringList({"1/101/10", "1/101/11", "1/101/12", "2/101/10"}));
    EXPECT_EQ(journal(), QStringList({"U booking 1"}));

    DailyRate::deleteBooking(*db, 1);
    DailyRate::deleteBooking(*db, 3);
    EXPECT_EQ(nights(), QStringList({"2/101/10"}));
    EXPECT_EQ(journal(), QStringList({"U booking 1", "U booking 3"}));

    db->setStatementHook([](const QString& sql) {
        if (sql.startsWith(QStringLiteral("insert into dblog")))
            throw DbError(QStringLiteral("disk full"));
    });
    EXPECT_THROW(DailyRate::deleteBooking(*db, 2), DbError);
    db->setStatementHook({});
    EXPECT_EQ(nights(), QStringList({"2/101/10"}));
}

// The nightly-rates dialog drops the second of two stored rows of one night
// and keeps the first: exactly one row goes, though both hold the same values.
TEST_F(DailyRateTest, RemovingOneOfTwoIdenticalRowsRemovesExactlyThatOne)
{
    addNight(1, 101, 10, 110);  // same values as the row saved first
    addNight(1, 101, 10, 110);
    const auto read = DailyRate::fetchBooking(*db, 1);
    ASSERT_EQ(read.size(), 8);
    const DailyRate& duplicate = read.last();
    EXPECT_EQ(read[0].CalDate, duplicate.CalDate);
    EXPECT_EQ(read[0].RoomRate, duplicate.RoomRate);

    duplicate.removeRow(*db);
    EXPECT_EQ(nights(), QStringList({"1/101/10", "1/101/10", "1/101/11", "1/101/12", "1/102/10", "1/102/11", "1/102/12",
                                     "2/101/10"}));
    duplicate.removeRow(*db);  // its row is gone: nothing else goes with it
    EXPECT_EQ(DailyRate::fetchBooking(*db, 1).size(), 7);
    EXPECT_TRUE(journal().isEmpty());

    // A night built in memory has no row of its own.
    DailyRate fresh;
    fresh.BBBookingID = 1;
    EXPECT_THROW(fresh.removeRow(*db), DbError);
    EXPECT_EQ(DailyRate::fetchBooking(*db, 1).size(), 7);
}

TEST_F(DailyRateTest, AverageRateFollowsRepricingAndRoomMoves)
{
    EXPECT_DOUBLE_EQ(DailyRate::fetchAvgDailyRate(*db, 1, 1), 111.0);
    EXPECT_DOUBLE_EQ(DailyRate::fetchAvgDailyRate(*db, 1, 2), 200.0);
    // A leg of another booking, and a leg that is not there, have no nights.
    EXPECT_EQ(DailyRate::fetchAvgDailyRate(*db, 2, 1), 0.0);
    EXPECT_EQ(DailyRate::fetchAvgDailyRate(*db, 1, 9), 0.0);

    // Re-pricing: the booking's nights go and the edited ones come back.
    DailyRate::deleteBooking(*db, 1);
    for (int d = 10; d < 13; ++d) {
        addNight(1, 101, d, 80);
        addNight(1, 102, d, 90.5);
    }
    EXPECT_DOUBLE_EQ(DailyRate::fetchAvgDailyRate(*db, 1, 1), 80.0);
    EXPECT_DOUBLE_EQ(DailyRate::fetchAvgDailyRate(*db, 1, 2), 90.5);

    // The same night saved twice is two rows, and both count.
    addNight(1, 101, 10, 110);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from dailyrate where bbbookingid = 1 and bbroomid = 101")).toInt(), 4);
    EXPECT_DOUBLE_EQ(DailyRate::fetchAvgDailyRate(*db, 1, 1), 87.5);

    // Nights are matched on booking and room: a leg moved without its nights has none.
    db->execute(QStringLiteral("update guest set bbroomid = 103 where bbguestid = 1"));
    EXPECT_EQ(DailyRate::fetchAvgDailyRate(*db, 1, 1), 0.0);
}

} // namespace
