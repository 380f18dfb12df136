#include "ToolsFixture.h"

#include "bookings/DoubleBook.h"
#include "support/SharedFile.h"

#include <QPushButton>

namespace {

class DoubleBookTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        ann = addClient(QStringLiteral("Ann"), QStringLiteral("Smith"));
        acme = addClient(QString(), QString(), QStringLiteral("Acme"));
    }
    qint32 stay(qint32 booker, qint32 room, const QDate& from, int nights, const QString& status = QStringLiteral("W"))
    {
        const qint32 b = addBooking(booker, from, nights, status);
        addLeg(b, room, booker);
        return b;
    }
    QList<qint32> listed(DoubleBook& check)
    {
        QList<qint32> keys;
        for (const DoubleBook::Listed& l : check.doubleBookings())
            keys << l.BBBookingID;
        return keys;
    }
    qint32 ann = 0, acme = 0;
};

TEST_F(DoubleBookTest, HalfOpenStaysTouchWithoutClashingAndACleanDatabaseIsSilent)
{
    stay(ann, 1, {2024, 3, 1}, 2);   // nights 1, 2
    stay(ann, 1, {2024, 3, 3}, 2);   // arrives on the other's departure day
    stay(ann, 2, {2024, 3, 1}, 4);   // another room
    const qint32 empty = addBooking(ann, {2024, 3, 2}, 0);  // leaves the day it arrives: no night
    addLeg(empty, 1, ann);
    {
        ScriptedUi ui;  // nothing expected: silent
        DoubleBook check;
        check.initialise(main, true);
        EXPECT_TRUE(check.NoDupes);
    }
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("There are no double bookings in the system."));
    DoubleBook check;
    check.initialise(main, false);
    EXPECT_TRUE(check.NoDupes);
    EXPECT_TRUE(main.hasDB());
}

TEST_F(DoubleBookTest, ClashesAreListedOnceEachInTheOrderFound)
{
    const qint32 a = stay(ann, 1, {2024, 3, 1}, 2);                       // nights 1, 2
    const qint32 b = stay(acme, 1, {2024, 3, 3}, 2);                      // nights 3, 4
    const qint32 c = stay(ann, 1, {2024, 3, 2}, 2, QStringLiteral("U"));  // 2 with a, 3 with b
    const qint32 self = addBooking(ann, {2024, 4, 1}, 3);                 // one booking, room 3 twice
    addLeg(self, 3, ann);
    addLeg(self, 3, ann);
    stay(ann, 2, {2024, 3, 1}, 9);  // clean

    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgDoubleBook"), [](QDialog&) { return int(QDialog::Rejected); });
    DoubleBook check;
    check.initialise(main, true);
    EXPECT_EQ(listed(check), QList<qint32>({a, c, b, self}));
    const DoubleBook::Listed& first = check.doubleBookings().at(0);
    EXPECT_EQ(first.type, QStringLiteral("PC"));
    EXPECT_EQ(first.name, QStringLiteral("Smith"));
    EXPECT_EQ(first.roomName, QStringLiteral("Rose"));
    EXPECT_EQ(first.arrival.date(), QDate(2024, 3, 1));
    EXPECT_EQ(check.doubleBookings().at(2).name, QStringLiteral("Acme"));  // no surname: the company
}

TEST_F(DoubleBookTest, TheListOpensRepairsAndClosesOnCheckAgain)
{
    const qint32 a = stay(ann, 1, {2024, 3, 1}, 3);
    const qint32 b = stay(acme, 1, {2024, 3, 2}, 3);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgDoubleBook"), [&](QDialog& d) {
        EXPECT_EQ(column(d, "gdDouble", 0), QStringList({QString::number(a), QString::number(b)}));
        EXPECT_EQ(column(d, "gdDouble", 3).first(), QStringLiteral("Fri 01 Mar 24"));
        EXPECT_EQ(column(d, "gdDouble", 6).first(), QStringLiteral("1"));
        // Repaired meanwhile (as in the booking editor): B moves to room 2.
        db().execute(QStringLiteral("update guest set bbroomid = 2 where bbbookingid = ?"), {b});
        ui.expectMessage(QStringLiteral("There are no double bookings in the system."));
        child<QPushButton>(d, "cmdRefresh")->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        return d.result();
    });
    DoubleBook check;
    check.initialise(main, true);
    EXPECT_TRUE(check.NoDupes);
}

TEST_F(DoubleBookTest, ExitAndAnUnreadableBookingLeaveThroughTheQuitHook)
{
    const qint32 a = stay(ann, 1, {2024, 3, 1}, 3);
    const qint32 b = stay(acme, 1, {2024, 3, 2}, 3);
    {
        int quits = 0;
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgDoubleBook"), [](QDialog& d) {
            child<QPushButton>(d, "cmdExit")->click();
            return d.result();
        });
        DoubleBook check;
        check.initialise(main, true, [&] { ++quits; });
        EXPECT_EQ(quits, 1);
        EXPECT_FALSE(check.NoDupes);
    }
    {
        // The title-bar close: the program goes on with the clashes.
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgDoubleBook"), [](QDialog&) { return int(QDialog::Rejected); });
        DoubleBook check;
        check.initialise(main, true, [] { ADD_FAILURE() << "no quit expected"; });
        EXPECT_TRUE(check.NoDupes);
    }
    // A clash whose booker is gone is named, and the program ends even at a silent start.
    const qint32 lost = stay(ann, 2, {2024, 5, 1}, 2);
    const qint32 orphan = addBooking(999, {2024, 5, 2}, 2);
    addLeg(orphan, 2, ann);
    db().execute(QStringLiteral("delete from guest where bbbookingid in (?, ?)"), {a, b});
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Error fetching one of the double bookings. ID = ") + QString::number(orphan));
    DoubleBook check;
    check.initialise(main, true);  // no hook: the context's database is closed
    EXPECT_FALSE(check.NoDupes);
    EXPECT_TRUE(check.ended());
    EXPECT_FALSE(main.hasDB());
    EXPECT_EQ(ui.messages().at(0).icon, MsgIcon::None);
    (void)lost;
}

// The check has found Ann's and Acme's stays on Rose sharing nights when the
// other PC cancels Ann's booking (the clash mended there) before the check
// reads it to list it. The clashes and the bookings listed are read as one
// state: the program goes on with the list as found, and Check Again finds
// the database clean. The program ends for a booking that cannot be read,
// never for one another PC has just cancelled.
TEST_F(DoubleBookTest, AClashMendedOnAnotherPcWhileTheCheckReadsItNeverEndsTheProgram)
{
    const qint32 a = stay(ann, 1, {2024, 3, 1}, 3);
    const qint32 b = stay(acme, 1, {2024, 3, 2}, 3);
    const std::unique_ptr<Database> other = Database::open(db().path(), {});
    const QStringList cancelAnn = {QStringLiteral("delete from guest where bbbookingid = %1").arg(a),
                                   QStringLiteral("delete from booking where bbbookingid = %1").arg(a)};
    bool scanned = false;
    bool moment = false;
    bool cancelled = false;
    db().setStatementHook([&](const QString& sql) {
        if (moment)
            return;
        if (!scanned) {
            scanned = sql.contains(QLatin1String("join guest on guest.bbbookingid"));
            return;
        }
        moment = true;
        cancelled = writeIfFree(*other, cancelAnn);
    });
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgDoubleBook"), [&](QDialog& d) {
        EXPECT_TRUE(moment);
        EXPECT_EQ(column(d, "gdDouble", 0), QStringList({QString::number(a), QString::number(b)}));
        cancelled = cancelled || writeIfFree(*other, cancelAnn);
        EXPECT_TRUE(cancelled);
        ScriptedUi again;
        again.expectMessage(QStringLiteral("There are no double bookings in the system."));
        child<QPushButton>(d, "cmdRefresh")->click();
        EXPECT_TRUE(again.done());
        return d.result();
    });
    DoubleBook check;
    check.initialise(main, true, [] { ADD_FAILURE() << "the program was ended"; });
    db().setStatementHook({});
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(check.NoDupes);
    EXPECT_TRUE(main.hasDB());
}

} // namespace
