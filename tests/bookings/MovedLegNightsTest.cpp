#include "LegNightsFixture.h"

#include "bookings/RoomSwap.h"
#include "records/AccommodationTotal.h"

namespace
{

class MovedLegNightsTest : public LegNightsTest
{
};

// The desk: OK in View Rates, Cancel Room of Iris, OK in View Rates again,
// then Rose's leg moved to Iris and saved. Iris holds Rose's own nights
// alone: the total, Calc Deposit and the account's accommodation count
// each night once, and checking the rates shows Rose's prices.
TEST_F(MovedLegNightsTest, ALegMovedToACancelledRoomCountsItsOwnNightsOnce)
{
    clientHooks().accountForm = [](AppContext& context, qint32 account, qint32 guest) {
        showAccountForm(context, account, guest);
    };
    open(1, [&](QDialog& d) { viewRates(d, "cmdOK"); });
    EXPECT_EQ(nights(booking), QStringList({"1: 100.0 100.0 100.0", "2: 120.0 120.0 120.0", "3: 150.0 150.0 150.0"}));
    cancelRoom(3);
    // The cancelled room keeps its nights, for a restore.
    EXPECT_EQ(nights(booking).size(), 3);

    open(1, [&](QDialog& d) {
        viewRates(d, "cmdOK", [](QDialog& r) { EXPECT_EQ(child<QTableWidget>(r, "gdRates")->rowCount(), 2); });
        EXPECT_EQ(child<QLabel>(d, "lblTotal")->text(), QStringLiteral("660.00"));
        changeRoomAndSave(d, QStringLiteral("Iris"));
        EXPECT_EQ(child<QLabel>(d, "lblTotal")->text(), QStringLiteral("660.00"));
        child<QPushButton>(d, "cmdCalcDeposit")->click();
        ScriptedUi ui;
        EXPECT_EQ(child<QLineEdit>(d, "txtDeposit")->text(), QStringLiteral("165.00"));
        ui.expectModal(QStringLiteral("dlgAccount"), [&](QDialog& a) {
            EXPECT_EQ(child<QLabel>(a, "lblAccommodation")->text(), QStringLiteral("660.00"));
            return int(QDialog::Rejected);
        });
        child<QPushButton>(d, "cmdAccount")->click();
        EXPECT_TRUE(ui.done());
        // Checking the rates shows Rose's own prices on Iris, and OK keeps them.
        viewRates(d, "cmdOK", [](QDialog& r) {
            auto* grid = child<QTableWidget>(r, "gdRates");
            ASSERT_EQ(grid->rowCount(), 2);
            EXPECT_EQ(grid->item(1, 1)->text().section(QLatin1Char('\n'), 0, 0), QStringLiteral("Iris"));
            EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("100.00"));
            EXPECT_EQ(child<QLabel>(r, "lblTotal")->text(), QStringLiteral("660.00"));
        });
    });
    EXPECT_EQ(nights(booking), QStringList({"2: 120.0 120.0 120.0", "3: 100.0 100.0 100.0"}));
    EXPECT_EQ(nightsTwice(), 0);
}

// Each way a leg is moved into Iris, whose cancelled leg left its nights
// there (the rates window not opened since): the moved leg's nights replace
// them, one a night, and the booking's total counts each night once.
TEST_F(MovedLegNightsTest, EveryMoveIntoARoomReplacesTheNightsNoLegHeld)
{
    struct Case {
        const char* path;
        std::function<void()> move;
    };
    qint32 other = 0;
    const Case cases[] = {
        {"Change Room in the booking editor",
         [&] {
             open(1, [&](QDialog& d) {
                 changeRoomAndSave(d, QStringLiteral("Iris"));
                 EXPECT_EQ(child<QLabel>(d, "lblTotal")->text(), QStringLiteral("660.00"));
             });
         }},
        {"Room Swap with another booking's guest in Iris",
         [&] {
             other = addBooking(ann, arrival, 3);
             addLeg(other, 3, ann);
             for (int i = 0; i < 3; ++i)
                 addNight(other, 3, arrival.addDays(i), 90);
             ScriptedUi ui;
             ui.expectModal(QStringLiteral("dlgRoomSwap"), [&](QDialog& d) {
                 auto* list = child<QListWidget>(d, "lstRooms");
                 for (const char* room : {"Rose (Tom Berg)", "Iris (Ann Lee)"})
                     emit list->itemClicked(list->findItems(QString::fromUtf8(room), Qt::MatchExactly).value(0));
                 child<QPushButton>(d, "cmdOK")->click();
                 return d.result();
             });
             RoomSwap swap;
             swap.initialise(main, arrival);
             EXPECT_TRUE(ui.done());
             EXPECT_TRUE(swap.needsRefresh());
             EXPECT_EQ(nights(other), QStringList({"1: 90.0 90.0 90.0"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        clearBookings();
        book();
        cancelRoom(3);
        c.move();
        EXPECT_EQ(nights(booking), QStringList({"2: 120.0 120.0 120.0", "3: 100.0 100.0 100.0"}));
        EXPECT_EQ(nightsTwice(), 0);
        EXPECT_EQ(listedBookingRoomTotal(db(), booking), 660);
    }
}

// Iris's leg of Tom's booking has a room key another program damaged: the
// nights stored under Iris may be that leg's, and the rates window's OK keeps
// them. A move of Rose's leg there is refused with that reason, and nothing
// is stored: the leg stays in Rose and every room keeps its nights.
TEST_F(MovedLegNightsTest, AMoveIntoARoomHoldingTheNightsOfALegWhoseRoomCannotBeReadIsRefused)
{
    const QString refusal = QStringLiteral("Iris holds nightly prices of booking %1 that may belong to another of "
                                           "its booked rooms, one whose room could not be read");
    struct Case {
        const char* path;
        std::function<void()> move;
    };
    qint32 other = 0;
    const Case cases[] = {
        {"Change Room in the booking editor",
         [&] {
             open(1, [&](QDialog& d) {
                 changeRoom(d, QStringLiteral("Iris"));
                 ScriptedUi ui;
                 ui.expectMessage(refusal.arg(booking));
                 child<QPushButton>(d, "cmdSave")->click();
                 EXPECT_TRUE(ui.done());
             });
         }},
        {"Room Swap with another booking's guest in Iris",
         [&] {
             other = addBooking(ann, arrival, 3);
             addLeg(other, 3, ann);
             for (int i = 0; i < 3; ++i)
                 addNight(other, 3, arrival.addDays(i), 90);
             main.initCalendar();
             ScriptedUi ui;
             ui.expectModal(QStringLiteral("dlgRoomSwap"), [&](QDialog& d) {
                 auto* list = child<QListWidget>(d, "lstRooms");
                 for (const char* room : {"Rose (Tom Berg)", "Iris (Ann Lee)"})
                     emit list->itemClicked(list->findItems(QString::fromUtf8(room), Qt::MatchExactly).value(0));
                 ScriptedUi refused;
                 refused.expectMessage(refusal.arg(booking));
                 child<QPushButton>(d, "cmdOK")->click();
                 EXPECT_TRUE(refused.done());
                 return int(QDialog::Rejected);
             });
             RoomSwap swap;
             swap.initialise(main, arrival);
             EXPECT_TRUE(ui.done());
             EXPECT_EQ(nights(other), QStringList({"3: 90.0 90.0 90.0"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        clearBookings();
        book();
        db().execute(QStringLiteral("update guest set bbroomid = 'abc' where bbroomid = 3"));
        main.initCalendar();
        const int journal = count(QStringLiteral("select count(*) from dblog"));
        c.move();
        EXPECT_EQ(nights(booking),
                  QStringList({"1: 100.0 100.0 100.0", "2: 120.0 120.0 120.0", "3: 150.0 150.0 150.0"}));
        EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbbookingid = ? and bbroomid = 1"),
                        {booking}),
                  1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from dblog")), journal);
    }
}

} // namespace
