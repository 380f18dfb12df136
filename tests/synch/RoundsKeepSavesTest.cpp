#include "ServiceFixture.h"

#include "FakeSynchRounds.h"
#include "app/SecurityAudit.h"
#include "bookings/LegChanges.h"
#include "calendar/EventData.h"
#include "platform/DbDate.h"
#include "platform/Transaction.h"
#include "records/Booking.h"
#include "records/DailyRate.h"
#include "records/DbLog.h"
#include "records/Extra.h"
#include "records/Guest.h"
#include "records/RecordStore.h"
#include "records/client.h"
#include "support/ScriptedUi.h"
#include "support/SharedFile.h"
#include "support/StandInMainWindow.h"
#include "synch/FullResend.h"
#include "synch/SynchTimer.h"

#include <QRegularExpression>
#include <functional>
#include <optional>

namespace {

// Bookings made online and held here, saved at the desk (on this PC or on
// another one sharing the file) while the timer's unattended run waits for
// the service, whose reply carries its own copy made before it saw that save.
class RoundsKeepSavesTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        main.exchangeDB(linkedDatabase());
        main.refreshBBSetup();
        main.DB().execute(
            QStringLiteral("insert into room (bbroomid, roomname) values (1, 'Blue'), (2, 'Green'), (3, 'Red')"));
        SynchTimer::Hooks hooks;
        hooks.mainWindowActive = [] { return true; };
        hooks.checkExpired = [] {};
        hooks.setSynchButtonEnabled = [](bool) {};
        hooks.focusExit = [] {};
        timer = std::make_unique<SynchTimer>(main, hooks);
    }

    // The timer's run, started by a change waiting in the journal; it must
    // succeed (ScriptedUi fails the test on the failure box).
    void unattendedRun()
    {
        client c;
        c.Surname = QStringLiteral("Walk-in");
        c.update(main.DB());
        ScriptedUi ui;
        timer->autoSynchIfChanged();
    }

    // The timer's run, with act done at the desk while it waits for the
    // service's reply to its first message.
    void unattendedRunWhile(const std::function<void()>& act)
    {
        bool done = false;
        const auto hook = QObject::connect(&service, &FakeService::requestReceived, [&](const FakeService::Request& r) {
            if (r.action() == QLatin1String("pcsynch") && !done) {
                done = true;
                act();
            }
        });
        unattendedRun();
        QObject::disconnect(hook);
        EXPECT_TRUE(done);
    }

    // The service's copy of its row as it stands, to go out with the next
    // reply; without the member leftOut (the local key the service may omit).
    JsonObjectPtr copyOf(const QString& table, qint32 serviceKey, const QString& leftOut = {}) const
    {
        JsonObjectPtr copy = JsonObject::create();
        if (const JsonObjectPtr row = rounds.rows(table).value(serviceKey))
            for (const auto& [name, value] : *row)
                if (name != leftOut)
                    copy->add(name, value);
        return copy;
    }
    // What synch.err says of the records kept over the service's copy, each
    // line without its time and establishment.
    QStringList keptLines() const
    {
        QStringList out;
        for (const QString& line : logFile(folder.path()).split(QStringLiteral("\r\n")))
            if (line.contains(QLatin1String(")Kept the ")))
                out << line.mid(line.indexOf(QLatin1Char(')')) + 1);
        return out;
    }
    static QString keptLine(const char* what, const QString& table, qint32 local, qint32 serviceKey)
    {
        return QStringLiteral("Kept the %1 made here over the service's copy of %2 %3 (online number %4).")
            .arg(QLatin1String(what), table)
            .arg(local)
            .arg(serviceKey);
    }
    // The service's keys of the rooms of a booking, in the order it made them.
    QList<qint32> serviceRoomsOf(qint32 bookingKey) const
    {
        QList<qint32> keys;
        for (const auto& [key, row] : rounds.rows(QStringLiteral("guest")).asKeyValueRange()) {
            const JsonValue booking = row->value(QStringLiteral("bbbookingid"));
            if (booking.isObject() && booking.object()->value(QStringLiteral("tableid")).toInt() == bookingKey)
                keys << key;
        }
        return keys;
    }
    qint32 local(const QString& table, qint32 serviceKey)
    {
        return main.DB().scalar(QStringLiteral("select bb%1id from %1 where %1id = ?").arg(table), {serviceKey}).toInt();
    }

    // Each night of the booking as "room day rate".
    QStringList nights(qint32 booking)
    {
        QStringList out;
        for (Recordset rs = main.DB().query(QStringLiteral("select bbroomid, caldate, roomrate from dailyrate"
                                                           " where bbbookingid = ? order by caldate, bbroomid"),
                                            {booking});
             !rs.eof(); rs.moveNext())
            out << QStringLiteral("%1 %2 %3")
                       .arg(rs.value(0).toInt())
                       .arg(rs.value(1).toString().left(10))
                       .arg(rs.value(2).toDouble());
        return out;
    }
    // The nights of a stay on rooms, day by day, at the rate of each day's place in it.
    static QStringList stayNights(const QList<int>& rooms, const QDate& from, const QDate& to,
                                  const QList<double>& rates)
    {
        QStringList out;
        for (QDate d = from; d < to; d = d.addDays(1))
            for (int room : rooms)
                out << QStringLiteral("%1 %2 %3").arg(room).arg(d.toString(Qt::ISODate)).arg(rates.value(int(from.daysTo(d))));
        return out;
    }

    StandInMainWindow main;
    FakeSynchRounds rounds{service};
    std::unique_ptr<SynchTimer> timer;
};

// What the booking editor writes, opened on one room of a booking, in its one transaction.
enum class Change { Notes, Dates, Room, Unavailable };

void save(Database& db, qint32 bookingKey, qint32 guestKey, Change change)
{
    ImmediateTransaction t(db);
    Booking booking;
    ASSERT_TRUE(booking.fetch(db, bookingKey));
    Guest leg;
    ASSERT_TRUE(leg.fetch(db, guestKey));
    switch (change) {
    case Change::Notes:
        booking.Notes = QStringLiteral("Arrives late: key in the box");
        break;
    case Change::Dates: {
        // A day later: the first night goes, each room is priced for the night after the old stay.
        const QDate to = booking.ToDate.date();
        booking.FromDate = DbDate::at(booking.FromDate.date().addDays(1));
        booking.ToDate = DbDate::at(to.addDays(1));
        DailyRate::deleteBeforeDate(db, bookingKey, booking.FromDate);
        for (const qint32 room : {1, 3}) {
            DailyRate night;
            night.CalDate = DbDate::at(to);
            night.BBBookingID = bookingKey;
            night.BBRoomID = room;
            night.RoomRate = 95;
            night.update(db);
        }
        break;
    }
    case Change::Room:
        DailyRate::changeRoom(db, 2, bookingKey, leg.BBRoomID);
        leg.BBRoomID = 2;
        break;
    case Change::Unavailable:
        booking.Status = QStringLiteral("U");
        DailyRate::deleteBooking(db, bookingKey);
        break;
    }
    booking.update(db);
    leg.update(db);
    t.commit();
}

TEST_F(RoundsKeepSavesTest, ASaveMadeWhileTheRunWaitsIsKeptAndUploadedNextRound)
{
    const struct {
        const char* name;
        Change change;
        bool otherPc;
    } cases[] = {
        {"notes here", Change::Notes, false},
        {"notes on another PC", Change::Notes, true},
        {"dates here", Change::Dates, false},
        {"dates on another PC", Change::Dates, true},
        {"room here", Change::Room, false},
        {"room on another PC", Change::Room, true},
        {"unavailable here", Change::Unavailable, false},
    };
    QDate arrival(2024, 3, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rooms 1 and 3 from the arrival for three nights, and another booking.
        const qint32 key = rounds.bookOnline(QStringLiteral("Online"), arrival, 3, {1, 3}, 80);
        const qint32 otherKey = rounds.bookOnline(QStringLiteral("Other"), arrival.addDays(3), 3, {2}, 70);
        unattendedRun();
        const QList<qint32> rooms = serviceRoomsOf(key);
        ASSERT_EQ(rooms.size(), 2);
        const qint32 booking = local(QStringLiteral("booking"), key);
        const qint32 guest = local(QStringLiteral("guest"), rooms[0]);  // room 1, where the editor is opened
        ASSERT_GT(booking, 0);
        ASSERT_GT(guest, 0);

        // The next reply carries the service's copy of the booking and its
        // rooms, and a change made online to the other booking.
        rounds.queueWrite(QStringLiteral("booking"), copyOf(QStringLiteral("booking"), key), key);
        for (const qint32 room : rooms)
            rounds.queueWrite(QStringLiteral("guest"), copyOf(QStringLiteral("guest"), room), room);
        const JsonObjectPtr otherChanged = copyOf(QStringLiteral("booking"), otherKey);
        otherChanged->set(QStringLiteral("notes"), QStringLiteral("Changed online"));
        rounds.queueWrite(QStringLiteral("booking"), otherChanged, otherKey);

        OtherPc other(main.DB());
        bool saved = false;
        const auto hook = QObject::connect(&service, &FakeService::requestReceived, [&](const FakeService::Request& r) {
            if (r.action() == QLatin1String("pcsynch") && !saved) {
                saved = true;
                save(c.otherPc ? other.db() : main.DB(), booking, guest, c.change);
            }
        });
        const qsizetype messagesBefore = rounds.messages.size();
        unattendedRun();
        QObject::disconnect(hook);
        ASSERT_TRUE(saved);

        Booking stored;
        ASSERT_TRUE(stored.fetch(main.DB(), booking));
        Guest leg;
        ASSERT_TRUE(leg.fetch(main.DB(), guest));
        const bool moved = c.change == Change::Dates;
        EXPECT_EQ(stored.Notes, c.change == Change::Notes ? QStringLiteral("Arrives late: key in the box")
                                                          : QStringLiteral("Booked online"));
        EXPECT_EQ(stored.Status, c.change == Change::Unavailable ? QStringLiteral("U") : QStringLiteral("C"));
        EXPECT_EQ(stored.FromDate.date(), arrival.addDays(moved ? 1 : 0));
        EXPECT_EQ(stored.ToDate.date(), arrival.addDays(moved ? 4 : 3));
        const int room = c.change == Change::Room ? 2 : 1;
        EXPECT_EQ(leg.BBRoomID, room);
        // Every night of the stay has its rate, on the rooms it is booked on,
        // and no other; the other room's copy from the service left them so.
        const QStringList expected =
            c.change == Change::Unavailable ? QStringList()
            : moved ? stayNights({1, 3}, arrival.addDays(1), arrival.addDays(4), {80, 80, 95})
                    : stayNights(QList<int>{room, 3}, arrival, arrival.addDays(3), {80, 80, 80});
        EXPECT_EQ(nights(booking), expected);

        // Uploaded by the next round of the same run: the service has it now.
        EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);
        EXPECT_GE(rounds.messages.size(), messagesBefore + 2);
        const JsonObjectPtr online = rounds.rows(QStringLiteral("booking")).value(key);
        ASSERT_TRUE(online);
        EXPECT_EQ(online->value(QStringLiteral("notes")).toString(), stored.Notes);
        EXPECT_EQ(online->value(QStringLiteral("status")).toString(), stored.Status);
        EXPECT_TRUE(online->value(QStringLiteral("fromdate")).toString().startsWith(
            stored.FromDate.date().toString(Qt::ISODate)));
        const JsonObjectPtr onlineRoom = rounds.rows(QStringLiteral("guest")).value(rooms[0]);
        ASSERT_TRUE(onlineRoom);
        EXPECT_EQ(onlineRoom->value(QStringLiteral("bbroomid")).toInt(), room);
        // Nothing else of the reply was held back, and every update of it was taken.
        EXPECT_EQ(main.DB().scalar(QStringLiteral("select notes from booking where bookingid = ?"), {otherKey}).toString(),
                  QStringLiteral("Changed online"));
        EXPECT_EQ(rounds.pending(), 0);
        arrival = arrival.addDays(7);
    }
}

// A room's reference changed here (its guest row alone) while the stay was
// moved online: the guest row stays as the desk stored it, the booking takes
// the service's stay, and the room's nights follow that stay.
TEST_F(RoundsKeepSavesTest, TheNightsOfARoomKeptHereFollowTheStayTheServiceSent)
{
    const qint32 key = rounds.bookOnline(QStringLiteral("Online"), QDate(2024, 3, 10), 3, {1}, 80);
    unattendedRun();
    const qint32 roomKey = serviceRoomsOf(key).value(0);
    const qint32 booking = local(QStringLiteral("booking"), key);
    const qint32 guest = local(QStringLiteral("guest"), roomKey);
    const JsonObjectPtr movedOnline = copyOf(QStringLiteral("booking"), key);
    movedOnline->set(QStringLiteral("fromdate"), QStringLiteral("2024-03-11"));
    movedOnline->set(QStringLiteral("todate"), QStringLiteral("2024-03-14"));
    rounds.queueWrite(QStringLiteral("booking"), movedOnline, key);
    const JsonObjectPtr roomOnline = copyOf(QStringLiteral("guest"), roomKey);
    roomOnline->set(QStringLiteral("reference"), QString());
    JsonArrayPtr rates = JsonArray::create();
    for (int day : {11, 12, 13}) {
        JsonObjectPtr night = JsonObject::create();
        night->add(QStringLiteral("caldate"), QStringLiteral("2024-03-%1").arg(day));
        night->add(QStringLiteral("roomrate"), day == 13 ? 90.0 : 80.0);
        rates->append(night);
    }
    roomOnline->set(QStringLiteral("dailyrates"), rates);
    rounds.queueWrite(QStringLiteral("guest"), roomOnline, roomKey);

    bool saved = false;
    QObject::connect(&service, &FakeService::requestReceived, [&](const FakeService::Request& r) {
        if (r.action() == QLatin1String("pcsynch") && !saved) {
            saved = true;
            Guest leg;
            ASSERT_TRUE(leg.fetch(main.DB(), guest));
            leg.Reference = QStringLiteral("On the company's account");
            ImmediateTransaction t(main.DB());
            leg.update(main.DB());
            t.commit();
        }
    });
    unattendedRun();
    ASSERT_TRUE(saved);

    Guest leg;
    ASSERT_TRUE(leg.fetch(main.DB(), guest));
    EXPECT_EQ(leg.Reference, QStringLiteral("On the company's account"));
    Booking stored;
    ASSERT_TRUE(stored.fetch(main.DB(), booking));
    EXPECT_EQ(stored.FromDate.date(), QDate(2024, 3, 11));
    EXPECT_EQ(nights(booking), stayNights({1}, QDate(2024, 3, 11), QDate(2024, 3, 14), {80, 80, 90}));
    EXPECT_EQ(rounds.rows(QStringLiteral("guest")).value(roomKey)->value(QStringLiteral("reference")).toString(),
              leg.Reference);
    EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);
}

// Beyond the booking: a client, an account, a payment, a client's extra
// field, a ledger row and a day note saved at the desk while the run waits
// are kept as saved and uploaded next round, each against the service's copy
// of it changed online.
TEST_F(RoundsKeepSavesTest, EveryKindOfRecordSavedWhileTheRunWaitsIsKept)
{
    const struct {
        const char* table;
        const char* column;
    } cases[] = {
        {"client", "surname"},         {"account", "reference"},    {"payment", "reference"},
        {"clientextra", "fieldvalue"}, {"clienttran", "reference"}, {"event", "eventnote"},
    };
    for (const auto& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        const QString column = QString::fromLatin1(c.column);
        SCOPED_TRACE(c.table);
        const auto write = [&](Database& db, const QString& sql, const QVariantList& params) {
            ImmediateTransaction t(db);
            db.execute(sql, params);
            const qint32 key = qint32(db.lastInsertId());
            logUpdate(db, table, key);
            t.commit();
            return key;
        };
        const qint32 key =
            write(main.DB(), QStringLiteral("insert into %1 (%2) values ('As made')").arg(table, column), {});
        unattendedRun();
        const qint32 serviceKey = rounds.serviceKeyOf(table, key);
        ASSERT_GT(serviceKey, 0);
        const JsonObjectPtr online = copyOf(table, serviceKey);
        online->set(column, QStringLiteral("Changed online"));
        rounds.queueWrite(table, online, serviceKey);

        unattendedRunWhile([&] {
            ImmediateTransaction t(main.DB());
            main.DB().execute(
                QStringLiteral("update %1 set %2 = 'Saved at the desk' where bb%1id = ?").arg(table, column), {key});
            logUpdate(main.DB(), table, key);
            t.commit();
        });
        EXPECT_EQ(
            main.DB().scalar(QStringLiteral("select %2 from %1 where bb%1id = ?").arg(table, column), {key}).toString(),
            QStringLiteral("Saved at the desk"));
        EXPECT_EQ(rounds.rows(table).value(serviceKey)->value(column).toString(), QStringLiteral("Saved at the desk"));
        EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);
        EXPECT_EQ(rounds.pending(), 0);
    }
}

// A reply carrying a booking kept as the desk moved it and a room added to
// it online: the room is written on the booking, its nights those of the
// stay as the desk keeps it (the service's rate where it sent one).
TEST_F(RoundsKeepSavesTest, ARoomAddedOnlineToABookingKeptHereTakesTheStayKeptHere)
{
    const qint32 key = rounds.bookOnline(QStringLiteral("Online"), QDate(2024, 8, 1), 3, {1}, 80);
    unattendedRun();
    const qint32 booking = local(QStringLiteral("booking"), key);
    const qint32 guest = local(QStringLiteral("guest"), serviceRoomsOf(key).value(0));
    rounds.queueWrite(QStringLiteral("booking"), copyOf(QStringLiteral("booking"), key), key);
    JsonObjectPtr added = copyOf(QStringLiteral("guest"), serviceRoomsOf(key).value(0));
    added->set(QStringLiteral("bbroomid"), 2);
    JsonArrayPtr rates = JsonArray::create();
    for (int day : {1, 2, 3}) {
        JsonObjectPtr night = JsonObject::create();
        night->add(QStringLiteral("caldate"), QStringLiteral("2024-08-0%1").arg(day));
        night->add(QStringLiteral("roomrate"), 60.0);
        rates->append(night);
    }
    added->set(QStringLiteral("dailyrates"), rates);
    const qint32 addedKey = rounds.queueWrite(QStringLiteral("guest"), added);

    unattendedRunWhile([&] { save(main.DB(), booking, guest, Change::Dates); });
    Booking stored;
    ASSERT_TRUE(stored.fetch(main.DB(), booking));
    EXPECT_EQ(stored.FromDate.date(), QDate(2024, 8, 2));
    EXPECT_GT(local(QStringLiteral("guest"), addedKey), 0);
    QStringList expected = stayNights({1}, QDate(2024, 8, 2), QDate(2024, 8, 5), {80, 80, 95});
    expected << stayNights({2}, QDate(2024, 8, 2), QDate(2024, 8, 5), {60, 60, 0});
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char(' '), 1, 1) + a.left(1) < b.section(QLatin1Char(' '), 1, 1) + b.left(1);
    });
    // (The save prices a room 3 too, as the other tests' booking has one.)
    EXPECT_EQ(nights(booking).filter(QRegularExpression(QStringLiteral("^[12] "))), expected);
    EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);
    EXPECT_EQ(rounds.pending(), 0);
}

// A record removed at the desk while the run waits (an extra, a day note, a
// payment, a booking cancelled, here or on another PC) stays removed whatever
// older copy the reply carries, with or without the local key the service may
// send in it, and its removal goes up with the next round; synch.err says so.
TEST_F(RoundsKeepSavesTest, ARecordRemovedWhileTheRunWaitsStaysRemovedAndItsRemovalGoesUp)
{
    enum class Kind { Extra, DayNote, Payment, Booking };
    struct Case {
        QString name;
        Kind kind;
        bool otherPc;
        bool localKeySent;
    };
    QList<Case> cases;
    for (const auto& [kind, name] : {std::pair{Kind::Extra, "extra"}, std::pair{Kind::DayNote, "day note"},
                                     std::pair{Kind::Payment, "payment"}, std::pair{Kind::Booking, "booking"}})
        for (const bool otherPc : {false, true})
            for (const bool localKeySent : {true, false})
                cases.append({QStringLiteral("%1 %2, %3").arg(QLatin1String(name),
                                                             otherPc ? QStringLiteral("on another PC") : QStringLiteral("here"),
                                                             localKeySent ? QStringLiteral("local key sent")
                                                                          : QStringLiteral("no local key sent")),
                              kind, otherPc, localKeySent});
    QDate arrival(2024, 5, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const qint32 bookingKey = rounds.bookOnline(QStringLiteral("Online"), arrival, 2, {1}, 80);
        unattendedRun();
        const qint32 booking = local(QStringLiteral("booking"), bookingKey);
        const qint32 roomKey = serviceRoomsOf(bookingKey).value(0);
        const qint32 guest = local(QStringLiteral("guest"), roomKey);
        ASSERT_GT(guest, 0);

        // Made at the desk and uploaded: the service holds its copy.
        QString table;
        QString changed;  // the column changed online
        qint32 localKey = 0;
        switch (c.kind) {
        case Kind::Extra: {
            Extra extra;
            extra.BBGuestID = guest;
            extra.ExtraDate = DbDate::at(arrival);
            extra.Qty = 2;
            extra.Price = 4.5;
            extra.update(main.DB());
            table = QStringLiteral("extra");
            changed = QStringLiteral("qty");
            localKey = extra.BBExtraID;
            break;
        }
        case Kind::DayNote: {
            EventData note;
            note.EventIndex = 3;
            note.FromDate = DbDate::at(arrival);
            note.ToDate = DbDate::at(arrival);
            note.EventNote = QStringLiteral("Market day");
            note.update(main.DB());
            table = QStringLiteral("event");
            changed = QStringLiteral("eventnote");
            localKey = note.BBEventID;
            break;
        }
        case Kind::Payment: {
            ImmediateTransaction t(main.DB());
            main.DB().execute(QStringLiteral("insert into payment (reference, amount) values ('Deposit', 50)"));
            localKey = qint32(main.DB().lastInsertId());
            logUpdate(main.DB(), QStringLiteral("payment"), localKey);
            t.commit();
            table = QStringLiteral("payment");
            changed = QStringLiteral("reference");
            break;
        }
        case Kind::Booking:
            table = QStringLiteral("booking");
            changed = QStringLiteral("notes");
            localKey = booking;
            break;
        }
        unattendedRun();
        const qint32 serviceKey =
            main.DB().scalar(QStringLiteral("select %1id from %1 where bb%1id = ?").arg(table), {localKey}).toInt();
        ASSERT_GT(serviceKey, 0);

        // The next reply carries the service's copy, changed online meanwhile,
        // with or without the local key.
        const auto sentCopy = [&](const QString& copyTable, qint32 copyKey, qint32 copyLocal) {
            const QString localKeyName = QStringLiteral("bb") + copyTable + QStringLiteral("id");
            const JsonObjectPtr copy = copyOf(copyTable, copyKey, localKeyName);
            if (c.localKeySent)
                copy->set(localKeyName, copyLocal);
            return copy;
        };
        const JsonObjectPtr copy = sentCopy(table, serviceKey, localKey);
        copy->set(changed, c.kind == Kind::Extra ? JsonValue(3) : JsonValue(QStringLiteral("Changed online")));
        rounds.queueWrite(table, copy, serviceKey);
        if (c.kind == Kind::Booking)
            rounds.queueWrite(QStringLiteral("guest"), sentCopy(QStringLiteral("guest"), roomKey, guest), roomKey);

        OtherPc other(main.DB());
        unattendedRunWhile([&] {
            Database& db = c.otherPc ? other.db() : main.DB();
            switch (c.kind) {
            case Kind::Extra: {
                ImmediateTransaction t(db);
                Extra::remove(db, localKey);
                t.commit();
                break;
            }
            case Kind::DayNote: {
                ImmediateTransaction t(db);
                EventData::remove(db, localKey);
                t.commit();
                break;
            }
            case Kind::Payment: {
                ImmediateTransaction t(db);
                RecordStore::remove(db, {QStringLiteral("payment"), QStringLiteral("bbpaymentid"), {}}, localKey);
                t.commit();
                break;
            }
            case Kind::Booking: {
                SecurityAudit audit;
                audit.UserName = QStringLiteral("desk");
                cancelBookingRows(db, booking, guest, audit);
                break;
            }
            }
        });

        EXPECT_EQ(main.DB()
                      .scalar(QStringLiteral("select count(*) from %1 where %1id = ? or bb%1id = ?").arg(table),
                              {serviceKey, localKey})
                      .toInt(),
                  0);
        if (c.kind == Kind::Booking) {
            EXPECT_EQ(main.DB()
                          .scalar(QStringLiteral("select count(*) from guest where guestid = ? or bbbookingid = ?"),
                                  {roomKey, booking})
                          .toInt(),
                      0);
        }
        EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);
        EXPECT_FALSE(rounds.rows(table).contains(serviceKey));
        if (c.kind == Kind::Booking) {
            EXPECT_FALSE(rounds.rows(QStringLiteral("guest")).contains(roomKey));
        }
        EXPECT_EQ(rounds.pending(), 0);
        EXPECT_EQ(keptLines().filter(QStringLiteral(" %1 %2 ").arg(table).arg(localKey)),
                  QStringList{keptLine("removal", table, localKey, serviceKey)});
        arrival = arrival.addDays(7);
    }
}

// Another PC removes a record whose change this PC has just read from the
// journal, before this PC reads the record to send it: the removal it
// journaled still goes up, so the service does not keep the record.
TEST_F(RoundsKeepSavesTest, ARemovalJournaledBetweenTheJournalAndTheRecordReadsGoesUp)
{
    const qint32 bookingKey = rounds.bookOnline(QStringLiteral("Online"), QDate(2024, 6, 1), 2, {1}, 80);
    unattendedRun();
    const qint32 guest = local(QStringLiteral("guest"), serviceRoomsOf(bookingKey).value(0));
    Extra extra;
    extra.BBGuestID = guest;
    extra.ExtraDate = DbDate::at(QDate(2024, 6, 1));
    extra.Qty = 1;
    extra.Price = 12;
    extra.update(main.DB());
    unattendedRun();
    const qint32 serviceKey = rounds.serviceKeyOf(QStringLiteral("extra"), extra.BBExtraID);
    ASSERT_TRUE(rounds.rows(QStringLiteral("extra")).contains(serviceKey));
    extra.Qty = 2;
    extra.update(main.DB()); // waits in the journal

    OtherPc other(main.DB());
    bool removed = false;
    main.DB().setStatementHook([&](const QString& sql) {
        if (!removed && sql.startsWith(QLatin1String("select * from extra where bbextraid in"))) {
            removed = true;
            ImmediateTransaction t(other.db());
            Extra::remove(other.db(), extra.BBExtraID);
            t.commit();
        }
    });
    unattendedRun();
    main.DB().setStatementHook({});
    ASSERT_TRUE(removed);
    EXPECT_EQ(count(main.DB(), QStringLiteral("extra")), 0);
    EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);
    EXPECT_FALSE(rounds.rows(QStringLiteral("extra")).contains(serviceKey));
}

// A change saved before the run but left for a later round of it by the
// journal rows a message takes (LogLimit) is newer than the service's copy
// too: a reply carrying that copy leaves it as the desk stored it. A full
// re-send's row waiting so holds nothing the service has not seen: the
// service's change is taken, and goes back up as taken.
TEST_F(RoundsKeepSavesTest, AChangeLeftForALaterRoundByTheLogLimitIsKept)
{
    folder.writeConfig(
        {QStringLiteral("Language=1033"), QStringLiteral("Server=") + service.server(), QStringLiteral("LogLimit=0")});
    for (const bool fullResend : {false, true}) {
        SCOPED_TRACE(fullResend ? "full re-send" : "notes saved");
        const qint32 key = rounds.bookOnline(QStringLiteral("Online"), QDate(2024, 7, fullResend ? 10 : 1), 2, {1}, 80);
        unattendedRun();
        const qint32 booking = local(QStringLiteral("booking"), key);
        // One row goes up per round: a client first, then the booking.
        client first;
        first.Surname = QStringLiteral("First in the journal");
        first.update(main.DB());
        Booking edited;
        ASSERT_TRUE(edited.fetch(main.DB(), booking));
        if (fullResend) {
            queueFullResend(main.DB());
        } else {
            edited.Notes = QStringLiteral("Cot in the room");
            edited.update(main.DB());
        }
        const JsonObjectPtr online = copyOf(QStringLiteral("booking"), key);
        online->set(QStringLiteral("notes"), QStringLiteral("Changed online"));
        rounds.queueWrite(QStringLiteral("booking"), online, key);

        unattendedRun();
        Booking stored;
        ASSERT_TRUE(stored.fetch(main.DB(), booking));
        EXPECT_EQ(stored.Notes, fullResend ? QStringLiteral("Changed online") : QStringLiteral("Cot in the room"));
        EXPECT_EQ(rounds.rows(QStringLiteral("booking")).value(key)->value(QStringLiteral("notes")).toString(),
                  stored.Notes);
        EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);
        EXPECT_EQ(rounds.pending(), 0);
    }
}

// A service that does not echo the desk's dblogid in its acknowledgements
// (0, a small number of its own, one larger than any logid): each
// acknowledgement clears the rows of its record that went up, never a change
// saved after the message was built, which goes up in the next round.
TEST_F(RoundsKeepSavesTest, AcknowledgementsClearWhatWentUpWhateverDblogidTheyCarry)
{
    const struct {
        const char* name;
        std::optional<qint64> dblogid;
    } cases[] = {
        {"echoed", std::nullopt}, {"0", 0}, {"its own small number", 1}, {"larger than any logid", 987654321}};
    QDate arrival(2024, 9, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rounds.ackDblogid = c.dblogid;
        const qint32 key = rounds.bookOnline(QStringLiteral("Online"), arrival, 2, {1}, 80);
        unattendedRun();
        EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);
        const qint32 booking = local(QStringLiteral("booking"), key);
        const qint32 guest = local(QStringLiteral("guest"), serviceRoomsOf(key).value(0));
        ASSERT_GT(guest, 0);

        client early;
        early.Surname = QStringLiteral("Saved before the run");
        early.update(main.DB());
        unattendedRunWhile([&] { save(main.DB(), booking, guest, Change::Notes); });
        EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);
        EXPECT_GT(rounds.serviceKeyOf(QStringLiteral("client"), early.BBClientID), 0);
        EXPECT_EQ(rounds.rows(QStringLiteral("booking")).value(key)->value(QStringLiteral("notes")).toString(),
                  QStringLiteral("Arrives late: key in the box"));
        EXPECT_EQ(logFile(folder.path()).count(QStringLiteral("No progress")), 0);
        arrival = arrival.addDays(7);
    }
}

// Emergency Synch while a change saved at the desk had not gone up: the
// change is kept through every round of the re-send (LogLimit 5), whether its
// row goes up in the first message or waits behind others, and the service's
// change to another field of the booking gives way to it, as to a save made
// while a run waits: the booking goes up as the desk has it. So too against a
// service that merges, keeping its change over the upload and sending its
// copy back: the booking goes up again. Without the re-send the merged copy
// is taken. Both sides end the same.
TEST_F(RoundsKeepSavesTest, AChangeNotSentBeforeEmergencySynchIsKeptThroughEveryRound)
{
    folder.writeConfig(
        {QStringLiteral("Language=1033"), QStringLiteral("Server=") + service.server(), QStringLiteral("LogLimit=5")});
    const struct {
        const char* name;
        bool fullResend;
        bool merging;
        int waitingBefore;
    } cases[] = {
        {"re-send, first message", true, false, 0},
        {"re-send, behind others", true, false, 8},
        {"re-send to a service that merges, first message", true, true, 0},
        {"re-send to a service that merges, behind others", true, true, 8},
        {"no re-send, a service that merges", false, true, 0},
    };
    int day = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rounds.mergeUploads = c.merging;
        // Records the service has, which the re-send sends again over several rounds.
        for (int i = 0; i < 12; ++i) {
            client regular;
            regular.Surname = QStringLiteral("Regular %1").arg(i);
            regular.update(main.DB());
        }
        const qint32 key = rounds.bookOnline(QStringLiteral("Online"), QDate(2024, 10, day), 2, {1}, 80);
        day += 3;
        unattendedRun();
        const qint32 booking = local(QStringLiteral("booking"), key);
        for (int i = 0; i < c.waitingBefore; ++i) {
            client waiting;
            waiting.Surname = QStringLiteral("Waiting %1").arg(i);
            waiting.update(main.DB());
        }
        Booking edited;
        ASSERT_TRUE(edited.fetch(main.DB(), booking));
        edited.Notes = QStringLiteral("Cot in the room");
        edited.update(main.DB());
        const JsonObjectPtr online = copyOf(QStringLiteral("booking"), key);
        online->set(QStringLiteral("source"), QStringLiteral("Agency"));
        rounds.queueWrite(QStringLiteral("booking"), online, key);

        if (c.fullResend)
            queueFullResend(main.DB());
        const qsizetype messagesBefore = rounds.messages.size();
        unattendedRun();
        if (c.fullResend) {
            EXPECT_GT(rounds.messages.size(), messagesBefore + 3);
        }
        Booking stored;
        ASSERT_TRUE(stored.fetch(main.DB(), booking));
        EXPECT_EQ(stored.Notes, QStringLiteral("Cot in the room"));
        EXPECT_EQ(stored.Source, c.fullResend ? QString() : QStringLiteral("Agency"));
        const JsonObjectPtr atService = rounds.rows(QStringLiteral("booking")).value(key);
        ASSERT_TRUE(atService);
        EXPECT_EQ(atService->value(QStringLiteral("notes")).toString(), stored.Notes);
        EXPECT_EQ(atService->value(QStringLiteral("source")).toString(), stored.Source);
        EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);
        EXPECT_EQ(rounds.pending(), 0);
        EXPECT_EQ(keptLines().filter(QStringLiteral(" booking %1 ").arg(booking)),
                  c.fullResend ? QStringList{keptLine("change", QStringLiteral("booking"), booking, key)}
                               : QStringList());
    }
}

// Emergency Synch while an extra removed at the desk had not gone up, to a
// service that merges and keeps the extra it changed online over the removal:
// the removal is kept and goes up again, and the extra is gone on both sides.
TEST_F(RoundsKeepSavesTest, ARemovalNotSentBeforeEmergencySynchEndsRemovedAtAServiceThatMerges)
{
    folder.writeConfig(
        {QStringLiteral("Language=1033"), QStringLiteral("Server=") + service.server(), QStringLiteral("LogLimit=5")});
    rounds.mergeUploads = true;
    const qint32 bookingKey = rounds.bookOnline(QStringLiteral("Online"), QDate(2024, 10, 20), 2, {1}, 80);
    for (int i = 0; i < 12; ++i) {
        client regular;
        regular.Surname = QStringLiteral("Regular %1").arg(i);
        regular.update(main.DB());
    }
    unattendedRun();
    Extra extra;
    extra.BBGuestID = local(QStringLiteral("guest"), serviceRoomsOf(bookingKey).value(0));
    extra.ExtraDate = DbDate::at(QDate(2024, 10, 20));
    extra.Qty = 3;
    extra.Price = 9;
    extra.update(main.DB());
    unattendedRun();
    const qint32 serviceKey = rounds.serviceKeyOf(QStringLiteral("extra"), extra.BBExtraID);
    ASSERT_GT(serviceKey, 0);
    {
        ImmediateTransaction t(main.DB());
        Extra::remove(main.DB(), extra.BBExtraID);
        t.commit();
    }
    const JsonObjectPtr online = copyOf(QStringLiteral("extra"), serviceKey);
    online->set(QStringLiteral("qty"), 4);
    rounds.queueWrite(QStringLiteral("extra"), online, serviceKey);

    queueFullResend(main.DB());
    unattendedRun();
    EXPECT_EQ(count(main.DB(), QStringLiteral("extra")), 0);
    EXPECT_FALSE(rounds.rows(QStringLiteral("extra")).contains(serviceKey));
    EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);
    EXPECT_EQ(rounds.pending(), 0);
}

// An extra removed here while the run waits, and a new extra of the
// service's own in the reply that names the removed extra's local key, or
// none: the new extra is a record of its own, stored here under a key of its
// own, and the removal goes up and removes the extra it was made for.
TEST_F(RoundsKeepSavesTest, ANewRecordNamingTheLocalKeyOfARecordRemovedHereIsARecordOfItsOwn)
{
    QDate arrival(2024, 12, 1);
    for (const bool namesRemovedKey : {true, false}) {
        SCOPED_TRACE(namesRemovedKey ? "names the removed extra's key" : "names no local key");
        const qint32 bookingKey = rounds.bookOnline(QStringLiteral("Online"), arrival, 2, {1}, 80);
        unattendedRun();
        const qint32 roomKey = serviceRoomsOf(bookingKey).value(0);
        const qint32 guest = local(QStringLiteral("guest"), roomKey);
        Extra removed;
        removed.BBGuestID = guest;
        removed.ExtraDate = DbDate::at(arrival);
        removed.Qty = 3;
        removed.Price = 9;
        removed.update(main.DB());
        unattendedRun();
        const qint32 removedKey = rounds.serviceKeyOf(QStringLiteral("extra"), removed.BBExtraID);
        ASSERT_GT(removedKey, 0);

        JsonObjectPtr added = JsonObject::create();
        added->add(QStringLiteral("bbguestid"), FakeSynchRounds::reference(QStringLiteral("guest"), roomKey));
        added->add(QStringLiteral("extradate"), arrival.toString(Qt::ISODate));
        added->add(QStringLiteral("qty"), 1);
        added->add(QStringLiteral("price"), 4.5);
        if (namesRemovedKey)
            added->add(QStringLiteral("bbextraid"), removed.BBExtraID);
        const qint32 addedKey = rounds.queueWrite(QStringLiteral("extra"), added);

        unattendedRunWhile([&] {
            ImmediateTransaction t(main.DB());
            Extra::remove(main.DB(), removed.BBExtraID);
            t.commit();
        });
        EXPECT_EQ(main.DB()
                      .scalar(QStringLiteral("select count(*) from extra where bbextraid = ? or extraid = ?"),
                              {removed.BBExtraID, removedKey})
                      .toInt(),
                  0);
        const qint32 addedHere = local(QStringLiteral("extra"), addedKey);
        EXPECT_GT(addedHere, removed.BBExtraID);
        EXPECT_EQ(main.DB().scalar(QStringLiteral("select qty from extra where bbextraid = ?"), {addedHere}).toDouble(), 1);
        EXPECT_FALSE(rounds.rows(QStringLiteral("extra")).contains(removedKey));
        EXPECT_TRUE(rounds.rows(QStringLiteral("extra")).contains(addedKey));
        EXPECT_EQ(rounds.serviceKeyOf(QStringLiteral("extra"), addedHere), addedKey);
        EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);
        EXPECT_EQ(rounds.pending(), 0);
        arrival = arrival.addDays(7);
    }
}

// Each record kept over the service's copy is named once in synch.err (its
// table, local key and online key), however many copies of it the reply
// carries, and no box is shown; a record the reply was written over is not named.
TEST_F(RoundsKeepSavesTest, EachRecordKeptOverTheServicesCopyIsToldOnceInTheSynchronisationLog)
{
    const qint32 key = rounds.bookOnline(QStringLiteral("Online"), QDate(2024, 11, 1), 2, {1}, 80);
    const qint32 otherKey = rounds.bookOnline(QStringLiteral("Other"), QDate(2024, 11, 4), 2, {2}, 70);
    unattendedRun();
    const qint32 booking = local(QStringLiteral("booking"), key);
    const qint32 roomKey = serviceRoomsOf(key).value(0);
    const qint32 guest = local(QStringLiteral("guest"), roomKey);
    for (int copies = 0; copies < 2; ++copies) {
        const JsonObjectPtr online = copyOf(QStringLiteral("booking"), key);
        online->set(QStringLiteral("status"), QStringLiteral("P"));
        rounds.queueWrite(QStringLiteral("booking"), online, key);
    }
    rounds.queueWrite(QStringLiteral("guest"), copyOf(QStringLiteral("guest"), roomKey), roomKey);
    const JsonObjectPtr otherChanged = copyOf(QStringLiteral("booking"), otherKey);
    otherChanged->set(QStringLiteral("notes"), QStringLiteral("Changed online"));
    rounds.queueWrite(QStringLiteral("booking"), otherChanged, otherKey);

    unattendedRunWhile([&] { save(main.DB(), booking, guest, Change::Notes); });
    EXPECT_EQ(keptLines(), (QStringList{keptLine("change", QStringLiteral("booking"), booking, key),
                                        keptLine("change", QStringLiteral("guest"), guest, roomKey)}));
    EXPECT_EQ(rounds.rows(QStringLiteral("booking")).value(key)->value(QStringLiteral("status")).toString(),
              QStringLiteral("C"));
    EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);
    EXPECT_EQ(rounds.pending(), 0);
}

} // namespace
