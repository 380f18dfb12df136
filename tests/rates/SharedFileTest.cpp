/*
 * Simulates a second front-desk PC writing to the file while the rates window is open on the
 * booking, and checks whether pressing OK stores the typed price or refuses it with the
 * changed-elsewhere message. Each case rebuilds the booking with bookAfresh, opens viewRates
 * through a scripted modal, types 120 over Rose's first night, lets OtherPc run its statements and
 * presses OK. A refused save must leave the file exactly as OtherPc's snapshot has it. A stored
 * one must leave six prices for booking 1, with Rose's first night at 120.
 */
#include "RatesFixture.h"

#include "rates/viewRates.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/SharedFile.h"

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The text of the refusal that the tests expect in the message box.
const QString changedElsewhere = QStringLiteral("was changed or removed on another PC");

// Two front-desk PCs on one file. Booking 1 from 10 to 13 June 2024 on the
// rack rate sheet: Rose and Lily at 100.00 a night; Tulip is free.
class SharedRates : public RatesTest {
protected:
    void SetUp() override
    {
        RatesTest::SetUp();
        roomType(1);
        room(1, 1, QStringLiteral("Rose"));
        room(2, 1, QStringLiteral("Lily"));
        room(3, 1, QStringLiteral("Tulip"));
        bookAfresh();
    }
    // Clears bookings, legs, prices, audit and dblog, then writes booking 1 for three nights from
    // first. It has two adults each in rooms 1 and 2 and six prices of 100.
    void bookAfresh()
    {
        for (const char* table : {"booking", "guest", "dailyrate", "audit", "dblog"})
            db().execute(QStringLiteral("delete from ") + QLatin1String(table));
        db().execute(QStringLiteral("insert into booking (bbbookingid, fromdate, todate, status, bbratesheetid, "
                                    "currencycode, exchangerate) values (1, ?, ?, 'C', 0, 'ZAR', 1)"),
                     {first, first.addDays(3)});
        db().execute(QStringLiteral("insert into guest (bbbookingid, bbroomid, noadults) values (1, 1, 2), (1, 2, 2)"));
        for (int n = 0; n < 3; ++n)
            for (int room : {1, 2})
                db().execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) "
                                            "values (?, 1, ?, 100)"),
                             {first.addDays(n), room});
    }
    static QTableWidget& grid(QDialog& d) { return *namedChild<QTableWidget>(d, "gdRates"); }

    // Opens the window on the booking, types 120 over Rose's first night,
    // lets the other PC act, and presses OK; the box expected, if any.
    bool saveAfter(const std::function<void()>& otherActs, const QString& message = {})
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgRates"), [&](QDialog& d) {
            grid(d).item(0, 2)->setText(QStringLiteral("120"));
            otherActs();
            // Created just before OK, so its expectation covers only the box that pressing OK
            // raises.
            ScriptedUi inner;
            if (!message.isEmpty())
                inner.expectMessage(message);
            namedChild<QPushButton>(d, "cmdOK")->click();
            EXPECT_TRUE(inner.done());
            // A refused save keeps the window open with the typed price, shown to two decimals.
            if (!message.isEmpty()) {
                EXPECT_TRUE(d.isVisible()) << "the window stays open";
                EXPECT_EQ(grid(d).item(0, 2)->text(), QStringLiteral("120.00")) << "with what was typed";
            }
            return d.result();
        });
        viewRates rates;
        rates.initialise(main, 1, first, first.addDays(2), 0);
        EXPECT_TRUE(ui.done());
        // The window's own OK flag, which each case compares with its stored value.
        return rates.OK;
    }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }

    // A Monday, booking 1's first night.
    const QDate first{2024, 6, 10};
};

// The window was opened before the other PC changed the file. A change to
// what its save rewrites or works from (the stay, legs, rate sheet, currency,
// prices), or the booking cancelled, refuses the save and writes nothing;
// anything else, the synchronisation's online keys among it, is stored with
// the prices typed. A duplicate price the window dropped itself as it opened
// is no change elsewhere.
TEST_F(SharedRates, TheSaveRefusesExactlyWhatItWouldOverwrite)
{
    // otherPc runs in order between the typing and OK; stored says whether the save must go
    // through.
    struct Change {
        const char* name;
        QStringList otherPc;
        bool stored;
    };
    const std::vector<Change> changes = {
        {"unrelated: the booking's notes and status, a leg's reference",
         {"update booking set notes = 'late arrival', status = 'S'", "update guest set reference = 'R-7'"},
         true},
        {"unrelated: Tulip booked on the same nights",
         {"insert into booking (bbbookingid, fromdate, todate) values (5, '2024-06-10 00:00:00', '2024-06-11 "
          "00:00:00')",
          "insert into guest (bbbookingid, bbroomid, noadults) values (5, 3, 1)",
          "insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) values ('2024-06-10 00:00:00', 5, 3, 70)"},
         true},
        {"unrelated: a leg's occupancy", {"update guest set noadults = 1 where bbroomid = 2"}, true},
        {"shown: a leg moved to another room",
         {"update guest set bbroomid = 3 where bbroomid = 2", "update dailyrate set bbroomid = 3 where bbroomid = 2"},
         false},
        {"shown: the stay moved to other dates",
         {"update booking set fromdate = '2024-06-11 00:00:00', todate = '2024-06-14 00:00:00'",
          "update dailyrate set caldate = datetime(caldate, '+1 day')"},
         false},
        {"shown: a room added to the booking",
         {"insert into guest (bbbookingid, bbroomid, noadults) values (1, 3, 1)",
          "insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) "
          "select caldate, 1, 3, 80 from dailyrate where bbroomid = 1"},
         false},
        {"shown: a leg split off into a booking of its own",
         {"insert into booking (bbbookingid, fromdate, todate, status) select 2, fromdate, todate, status "
          "from booking where bbbookingid = 1",
          "update guest set bbbookingid = 2 where bbroomid = 2",
          "update dailyrate set bbbookingid = 2 where bbroomid = 2"},
         false},
        {"written: a price changed",
         {"update dailyrate set roomrate = 90 where bbroomid = 2 and caldate like '2024-06-11%'"},
         false},
        {"written: a price gone", {"delete from dailyrate where bbroomid = 2 and caldate like '2024-06-12%'"}, false},
        {"written: another rate sheet", {"update booking set bbratesheetid = 1"}, false},
        {"written: another currency", {"update booking set currencycode = 'USD', exchangerate = 18.2"}, false},
        {"gone: the booking cancelled", {"delete from dailyrate", "delete from guest", "delete from booking"}, false},
        {"stamped: the booking's and legs' online keys",
         {"update booking set bookingid = 900", "update guest set guestid = bbguestid + 900"},
         true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        bookAfresh();
        // An extra 999 for Rose's second night beside bookAfresh's 100, which the stored cases
        // expect to be gone after the save.
        db().execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) "
                                    "values (?, 1, 1, 999)"),
                     {first.addDays(1)});
        OtherPc other(db());
        // With a message expected, the save must report failure; with none, it must succeed.
        EXPECT_EQ(saveAfter([&] { other.act(c.otherPc); }, c.stored ? QString() : changedElsewhere), c.stored);
        // An empty snapshot means the callback never ran, which would leave the checks below
        // meaningless.
        ASSERT_FALSE(other.before().empty()) << "the other PC never acted";
        if (!c.stored) {
            // The whole file must match OtherPc's snapshot, because a refused save writes nothing.
            EXPECT_EQ(fileContents(db()), other.before());
            continue;
        }
        // Six rows, one per room and night: the 999 duplicate is gone, and Tulip's booking 5 row
        // falls outside the filter.
        EXPECT_EQ(count(QStringLiteral("select count(*) from dailyrate where bbbookingid = 1")), 6);
        EXPECT_EQ(count(QStringLiteral("select roomrate from dailyrate where bbbookingid = 1 and bbroomid = 1 "
                                       "and caldate like '2024-06-10%'")),
                  120);
    }
    // The last case stamped the online keys, so after the loop the stored save must have kept
    // booking key 900.
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking where bookingid = 900")), 1);
}

} // namespace
