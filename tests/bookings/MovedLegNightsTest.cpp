#include "ToolsFixture.h"

#include "accounts/AccountForm.h"
#include "bookings/RoomSwap.h"
#include "bookings/ViewBooking.h"
#include "clients/ClientHooks.h"
#include "platform/Clock.h"
#include "records/AccommodationTotal.h"

#include <QLabel>
#include <QTableWidget>

namespace
{

// Tom Berg's booking of Rose, Lily and Iris from 4 March 2024 for three nights
// at rate code 11, its nights priced 100, 120 and 150, on his account; seen on
// 1 March by "admin".
class MovedLegNightsTest : public ToolsTest
{
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        Clock::setNow(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        ASSERT_TRUE(main.enterPassword());
        tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
        ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
        book();
    }
    void TearDown() override
    {
        clientHooks().accountForm = nullptr;
        Clock::setNow(QDateTime());
    }
    void book()
    {
        booking = addBooking(tom, arrival, 3, QStringLiteral("W"), addAccount(tom));
        const double prices[] = {100, 120, 150};
        for (qint32 room : {1, 2, 3}) {
            addLeg(booking, room, tom);
            for (int i = 0; i < 3; ++i)
                addNight(booking, room, arrival.addDays(i), prices[room - 1]);
        }
        db().execute(QStringLiteral("update guest set bbrateid = 11"));
    }
    // Every booking, leg, night and cancelled copy gone, for the next case.
    void clearBookings()
    {
        for (const char* table : {"booking", "guest", "dailyrate", "bookingdel", "guestdel", "audit", "dblog"})
            db().execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        main.initCalendar();
    }

    // Opens the editor on room of the booking, runs drive on it, then lets it go.
    void open(qint32 room, const std::function<void(QDialog&)>& drive)
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            drive(d);
            return QDialog::Rejected;
        });
        editor = std::make_unique<ViewBooking>();
        editor->initialise(main, room, booking);
    }
    // Cancel Room on the leg in room, as the desk answers.
    void cancelRoom(qint32 room)
    {
        open(room, [&](QDialog& d) {
            ScriptedUi ui;
            ui.expectMessage(QStringLiteral("Cancel this leg of the booking?"), MsgAnswer::Yes);
            ui.expectInput(QStringLiteral("reason"), QStringLiteral("one room less"));
            child<QPushButton>(d, "cmdDeleteRoom")->click();
            EXPECT_TRUE(ui.done());
        });
    }
    // View Rates, then OK or Cancel; whatever check wants of the grid first.
    static void viewRates(QDialog& d, const char* button, const std::function<void(QDialog&)>& check = {})
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgRates"), [&](QDialog& r) {
            if (check)
                check(r);
            child<QPushButton>(r, button)->click();
            return r.result();
        });
        child<QPushButton>(d, "cmdViewRates")->click();
        EXPECT_TRUE(ui.done());
    }
    static void changeRoom(QDialog& d, const QString& name)
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgChangeRooms"), [&](QDialog& c) {
            auto* rooms = child<QComboBox>(c, "cboNewRooms");
            rooms->setCurrentIndex(rooms->findText(name));
            child<QPushButton>(c, "cmdOK")->click();
            return c.result();
        });
        child<QPushButton>(d, "cmdChangeRooms")->click();
        EXPECT_TRUE(ui.done());
    }
    // Change Room to name, then Save without checking the rates.
    static void changeRoomAndSave(QDialog& d, const QString& name)
    {
        changeRoom(d, name);
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Would you like to check the rates?"), MsgAnswer::No);
        child<QPushButton>(d, "cmdSave")->click();
        EXPECT_TRUE(ui.done());
    }
    // Room by room, "room: price price price" of the booking's nights in date order.
    QStringList nights(qint32 key)
    {
        QStringList rooms;
        for (Recordset rs = db().query(QStringLiteral("select bbroomid, group_concat(roomrate, ' ') from (select * "
                                                      "from dailyrate where bbbookingid = ? order by bbroomid, "
                                                      "caldate) group by bbroomid order by bbroomid"),
                                       {key});
             !rs.eof(); rs.moveNext())
            rooms << rs.value(0).toString() + QStringLiteral(": ") + rs.value(1).toString();
        return rooms;
    }
    int nightsTwice()
    {
        return count(QStringLiteral("select count(*) from (select 1 from dailyrate group by bbbookingid, bbroomid, "
                                    "caldate having count(*) > 1)"));
    }

    qint32 tom = 0;
    qint32 ann = 0;
    qint32 booking = 0;
    const QDate arrival{2024, 3, 4};
    std::unique_ptr<ViewBooking> editor;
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
    const QString refusal = QStringLiteral("Iris holds nightly prices of booking %1 that may be those of its "
                                           "booked room whose room cannot be read");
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
