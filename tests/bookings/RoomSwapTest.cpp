/*
 * Exercises RoomSwap in two ways: `canSwap` on a table of neighbouring bookings, and the
 * `dlgRoomSwap` dialog driven through `ScriptedUi`. The fixture builds one-leg stays and reads
 * `dailyrate` back as "room:rate" strings in date order. Each modal handler clicks rows of
 * `lstRooms`, checks the labels and OK, then presses OK or Cancel. After `initialise` returns, the
 * test checks the `guest`, `dailyrate`, `dblog` and `audit` rows that the swap left.
 */
#include "ToolsFixture.h"

#include "bookings/RoomSwap.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace {

// Ann and Bob are added afresh in each `SetUp`, so their keys are valid for every test.
class RoomSwapTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        ann = addClient(QStringLiteral("Ann"), QStringLiteral("Smith"));
        bob = addClient(QStringLiteral("Bob"), QStringLiteral("Jones"));
    }
    // Builds a one-leg booking of `client` on `room` and returns it as the `Stay` that `canSwap`
    // takes. `ToDate` is the leaving day, e.g. from 1 March with 4 nights gives 5 March.
    RoomSwap::Stay stay(qint32 client, qint32 room, const QDate& from, int nights)
    {
        RoomSwap::Stay s;
        s.BBBookingID = addBooking(client, from, nights);
        s.BBGuestID = addLeg(s.BBBookingID, room, client);
        s.BBRoomID = room;
        s.FromDate = from;
        s.ToDate = from.addDays(nights);
        return s;
    }
    // Emits `itemClicked` directly, as a mouse click on row `index` of `lstRooms` would; `index`
    // must be within the list.
    static void click(QDialog& d, int index)
    {
        auto* list = child<QListWidget>(d, "lstRooms");
        emit list->itemClicked(list->item(index));
    }
    static QString label(QDialog& d, const char* name) { return child<QLabel>(d, name)->text(); }
    // Each night of `booking` as "room:rate", ordered by date and then room. For example, one
    // night of rooms 1 and 2 at 100 and 80 reads "1:100", "2:80".
    QStringList nights(qint32 booking)
    {
        Recordset rs = db().query(QStringLiteral("select bbroomid, roomrate from dailyrate where bbbookingid = ? "
                                                 "order by caldate, bbroomid"),
                                  {booking});
        QStringList shown;
        for (; !rs.eof(); rs.moveNext())
            shown << rs.value(0).toString() + QLatin1Char(':') + rs.value(1).toString();
        return shown;
    }
    qint32 ann = 0, bob = 0;
};

// A is in room 1 from the 1st to the 5th and B is in room 2 from the 3rd to the 4th. The other
// booking in room 2 starts on day `otherFrom` of March: 4 with 2 nights gives the 4th to the 6th,
// overlapping A's stay. 0 gives 29 February to the 1st, leaving as A arrives. `canSwap` is checked
// both ways round, so the answer must not depend on argument order.
TEST_F(RoomSwapTest, EachStayMustFitTheOtherRoom)
{
    struct Case {
        const char* what;
        int otherFrom, otherNights;  // another booking in room 2, days of March
        bool swappable;
    };
    const QList<Case> cases{
        {"other booking overlaps A's stay in room 2", 4, 2, false},
        {"other booking arrives the day A leaves", 5, 1, true},
        {"other booking leaves the day A arrives", 0, 1, true},
        {"other booking inside A's stay", 1, 1, false},
    };
    for (const Case& c : cases) {
        // Each case starts from empty booking tables, so stays from earlier cases cannot count as
        // overlaps.
        db().execute(QStringLiteral("delete from guest"));
        db().execute(QStringLiteral("delete from booking"));
        const RoomSwap::Stay a = stay(ann, 1, {2024, 3, 1}, 4);  // 1st to 5th
        const RoomSwap::Stay b = stay(bob, 2, {2024, 3, 3}, 1);  // 3rd to 4th
        const qint32 other = addBooking(bob, QDate(2024, 3, 1).addDays(c.otherFrom - 1), c.otherNights,
                                        QStringLiteral("U"));
        addLeg(other, 2, bob);
        EXPECT_EQ(RoomSwap::canSwap(db(), a, b), c.swappable) << c.what;
        EXPECT_EQ(RoomSwap::canSwap(db(), b, a), c.swappable) << c.what;
    }
}

// Rose (room 1, Ann, 100 a night) and Lily (room 2, Bob, 80) share one booking for 1 to 2 March.
// Room 3 has a stay leaving on the 1st and one arriving on the 2nd, so the list shows 2 rows on
// the 1st and 3 on the 2nd. `dblog` is emptied so the final count holds only the swap's rows.
TEST_F(RoomSwapTest, TwoRoomsOfOneBookingSwapWithTheirNightsInOneStep)
{
    const qint32 booking = addBooking(ann, {2024, 3, 1}, 2);
    const qint32 rose = addLeg(booking, 1, ann);
    const qint32 lily = addLeg(booking, 2, bob);
    for (const QDate& night : {QDate(2024, 3, 1), QDate(2024, 3, 2)}) {
        addNight(booking, 1, night, 100);
        addNight(booking, 2, night, 80);
    }
    const RoomSwap::Stay leaving = stay(bob, 3, {2024, 2, 28}, 2);  // leaves on the 1st: not listed
    const RoomSwap::Stay arriving = stay(bob, 3, {2024, 3, 2}, 2);   // arrives on the 2nd
    db().execute(QStringLiteral("delete from dblog"));

    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgRoomSwap"), [&](QDialog& d) {
        auto* list = child<QListWidget>(d, "lstRooms");
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Rose (Ann Smith)"));
        auto* ok = child<QPushButton>(d, "cmdOK");
        // One click gives "Two rooms must be selected."; clicking the same row again gives the
        // same-room error, and OK stays off.
        click(d, 0);
        EXPECT_EQ(label(d, "lblError"), QStringLiteral("Two rooms must be selected."));
        click(d, 0);
        EXPECT_EQ(label(d, "lblError"), QStringLiteral("Same room selected. Cannot swap."));
        EXPECT_FALSE(ok->isEnabled());
        // A date change empties both choices.
        child<QDateEdit>(d, "dpDate")->setDate({2024, 3, 2});
        EXPECT_EQ(list->count(), 3);
        EXPECT_TRUE(label(d, "lblRoom1").isEmpty());
        EXPECT_FALSE(ok->isEnabled());
        click(d, 2);  // Iris: the arriving guest
        click(d, 0);
        click(d, 1);  // replaces the first choice
        // `lblRoom1` shows the click that replaced Iris and `lblRoom2` the earlier choice that was
        // kept.
        EXPECT_EQ(label(d, "lblRoom1"), QStringLiteral("Lily (Bob Jones)"));
        EXPECT_EQ(label(d, "lblRoom2"), QStringLiteral("Rose (Ann Smith)"));
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
        return d.result();
    });
    RoomSwap swap;
    // `initialise` runs the modal dialog and applies the swap before it returns.
    swap.initialise(main, {2024, 3, 1});
    EXPECT_TRUE(swap.needsRefresh());
    // `count` returns the query's single value, here Rose's leg's room: now 2.
    EXPECT_EQ(count(QStringLiteral("select bbroomid from guest where bbguestid = ?"), {rose}), 2);
    EXPECT_EQ(count(QStringLiteral("select bbroomid from guest where bbguestid = ?"), {lily}), 1);
    // Lily's 80 moved to Rose and back: each guest's nights follow the guest.
    EXPECT_EQ(nights(booking), QStringList({"1:80", "2:100", "1:80", "2:100"}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from dailyrate where bbroomid = -1")), 0);
    // A single `dblog` row for table booking, although two legs changed.
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where tablename = 'booking'")), 1);
    EXPECT_EQ(journal(QStringLiteral("guest"), rose), QStringLiteral("U"));
    // The audit note gives the guest IDs in choice order: Lily (first label), then Rose.
    EXPECT_EQ(db().scalar(QStringLiteral("select notes from audit")).toString(),
              QStringLiteral("Rooms swapped (Guest IDs %1/%2)").arg(lily).arg(rose));
    (void)leaving;
    (void)arriving;
}

// Bob's leg row is deleted between the choice and OK. The swap must show the "changed or removed"
// message, list one row, disable OK and leave Ann's room, night and audit untouched.
TEST_F(RoomSwapTest, AVanishedGuestRowStopsTheSwapAndChangesNothing)
{
    const RoomSwap::Stay a = stay(ann, 1, {2024, 3, 1}, 2);
    const RoomSwap::Stay b = stay(bob, 2, {2024, 3, 1}, 2);
    addNight(a.BBBookingID, 1, {2024, 3, 1}, 100);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgRoomSwap"), [&](QDialog& d) {
        click(d, 0);
        click(d, 1);
        db().execute(QStringLiteral("delete from guest where bbguestid = ?"), {b.BBGuestID});
        ui.expectMessage(QStringLiteral("was changed or removed on another PC"));
        child<QPushButton>(d, "cmdOK")->click();
        // The dialog is either still open or closed with result 0.
        EXPECT_TRUE(d.isVisible() || d.result() == 0);
        EXPECT_EQ(child<QListWidget>(d, "lstRooms")->count(), 1);
        EXPECT_FALSE(child<QPushButton>(d, "cmdOK")->isEnabled());
        child<QPushButton>(d, "cmdCancel")->click();
        return d.result();
    });
    RoomSwap swap;
    swap.initialise(main, {2024, 3, 1});
    // Nothing was written, so the calendar needs no refresh.
    EXPECT_FALSE(swap.needsRefresh());
    EXPECT_EQ(count(QStringLiteral("select bbroomid from guest where bbguestid = ?"), {a.BBGuestID}), 1);
    EXPECT_EQ(nights(a.BBBookingID), QStringList({"1:100"}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from audit")), 0);
    // The main window keeps its database after the refusal.
    EXPECT_TRUE(main.hasDB());
}

// A stay on the date whose arrival another program damaged is listed and
// named once; the window opens, the other rooms swap, and it is never offered
// for a swap, whose nights nobody can name.
TEST_F(RoomSwapTest, AStayThatCannotBeReadIsListedButNotSwapped)
{
    const RoomSwap::Stay a = stay(ann, 1, {2024, 3, 1}, 2);
    const RoomSwap::Stay b = stay(bob, 2, {2024, 3, 1}, 2);
    const RoomSwap::Stay damaged = stay(bob, 3, {2024, 3, 1}, 2);
    db().execute(QStringLiteral("update booking set fromdate = '' where bbbookingid = ?"), {damaged.BBBookingID});
    ScriptedUi ui;
    // The message naming the damaged stay is expected once, before the dialog is shown.
    ui.expectMessage(QStringLiteral("Iris (Bob Jones)"));
    ui.expectModal(QStringLiteral("dlgRoomSwap"), [&](QDialog& d) {
        EXPECT_EQ(child<QListWidget>(d, "lstRooms")->count(), 3);
        auto* ok = child<QPushButton>(d, "cmdOK");
        click(d, 0);
        click(d, 2);
        // Choosing Rose and the damaged Iris leaves OK off with an error shown.
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_FALSE(label(d, "lblError").isEmpty());
        click(d, 1);  // Lily in place of Rose, then Rose in place of Iris
        click(d, 0);
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
        return d.result();
    });
    RoomSwap swap;
    swap.initialise(main, {2024, 3, 1});
    // Every scripted message and modal was met.
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(swap.needsRefresh());
    EXPECT_EQ(count(QStringLiteral("select bbroomid from guest where bbguestid = ?"), {a.BBGuestID}), 2);
    EXPECT_EQ(count(QStringLiteral("select bbroomid from guest where bbguestid = ?"), {b.BBGuestID}), 1);
    // The damaged stay's leg is still on room 3.
    EXPECT_EQ(count(QStringLiteral("select bbroomid from guest where bbguestid = ?"), {damaged.BBGuestID}), 3);
}

} // namespace
