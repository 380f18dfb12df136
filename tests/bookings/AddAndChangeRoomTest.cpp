#include "BookingFixture.h"

#include "app/MlStringModule.h"
#include "app/SharedLookups.h"
#include "bookings/AddRoom.h"
#include "bookings/ViewBooking.h"
#include "platform/DbError.h"
#include "records/Booking.h"
#include "records/Guest.h"
#include "support/DamagedValue.h"
#include "support/SharedFile.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QTableWidget>
#include <QLabel>
#include <QToolButton>

namespace
{

// Tom Berg's booking of Rose from 4 March 2024 for three nights; the leg is
// checked in, has Ann Lee as second guest, a reference and its own account.
class RoomsTest : public BookingTest
{
protected:
    void SetUp() override
    {
        BookingTest::SetUp();
        room(4, 1, QStringLiteral("Tulip"));
        tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
        ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
        booking = addBooking(tom, arrival, 3);
        addLeg(booking, 1, tom, addAccount(ann), QStringLiteral("I"));
        db().execute(QStringLiteral("update guest set bbclient2id = ?, reference = 'R-77'"), {ann});
        // Lily is taken on the last night by someone else.
        addLeg(addBooking(ann, arrival.addDays(2), 1), 2, ann);
    }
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
    static QStringList items(QComboBox* list)
    {
        QStringList got;
        for (int i = 0; i < list->count(); ++i)
            got << list->itemText(i);
        return got;
    }

    qint32 tom = 0;
    qint32 ann = 0;
    qint32 booking = 0;
    const QDate arrival{2024, 3, 4};
    std::unique_ptr<ViewBooking> editor;
};

TEST_F(RoomsTest, AddingARoomStoresTheLegNightsCellsAndAuditThenShowsTheNewLegWhole)
{
    open(1, [&](QDialog& d) {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgAddRoom"), [&](QDialog& a) {
            // Lily is busy one night and Rose is the open leg: neither is offered.
            EXPECT_EQ(items(child<QComboBox>(a, "cboRooms")), QStringList({"Iris", "Tulip"}));
            EXPECT_EQ(child<QComboBox>(a, "cboRateCode")->currentData().toInt(), 11);
            EXPECT_EQ(child<QLabel>(a, "outGuest")->text(), QStringLiteral("Tom Berg"));
            ScriptedUi inner;
            inner.expectMessage(QStringLiteral("You haven't added the number of adults/children."));
            inner.expectMessage(QStringLiteral("Are you sure you want to add this room"), MsgAnswer::No);
            inner.expectMessage(QStringLiteral("Are you sure you want to add this room"), MsgAnswer::Yes);
            child<QPushButton>(a, "cmdOK")->click();
            child<QLineEdit>(a, "txtchild1")->setText(QStringLiteral("1"));
            child<QPushButton>(a, "cmdOK")->click();
            EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbbookingid = ?"), {booking}), 1);
            child<QPushButton>(a, "cmdOK")->click();
            return a.result();
        });
        child<QPushButton>(d, "cmdAddRoom")->click();
        EXPECT_TRUE(ui.done());
        // The editor is on the new leg, read whole: nothing of Rose's leg stays.
        EXPECT_EQ(child<QLabel>(d, "lblRoom")->text(), QStringLiteral("Iris"));
        EXPECT_EQ(child<QLabel>(d, "lblSingleMulti")->text(), QStringLiteral("* Multi Room Booking"));
        EXPECT_EQ(child<QLineEdit>(d, "txtnoadults")->text(), QStringLiteral("0"));
        EXPECT_EQ(child<QLineEdit>(d, "txtchild1")->text(), QStringLiteral("1"));
        EXPECT_EQ(editor->secondGuestClientID(), 0);
        EXPECT_EQ(child<QLabel>(d, "lblGuest2")->text(), QString());
        EXPECT_EQ(child<QLineEdit>(d, "txtReference")->text(), QString());
        EXPECT_FALSE(child<QCheckBox>(d, "ckCheckedIn")->isChecked());
        EXPECT_EQ(editor->legAccount().BBAccountID, editor->bookingAccount().BBAccountID);
        EXPECT_FALSE(editor->changed());
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(main.roomIsBooked(arrival.addDays(i), 3));
        // Saving now must not carry Rose's leg fields onto Iris either.
        ScriptedUi quiet;
        EXPECT_TRUE(editor->cmdSave_Click());
    });
    Guest added;
    ASSERT_TRUE(added.fetch(db(), editor->legID()));
    EXPECT_EQ(added.BBRoomID, 3);
    EXPECT_EQ(added.BBClientID, tom);
    EXPECT_EQ(added.BBClient2ID, 0);
    EXPECT_EQ(added.Reference, QString());
    EXPECT_EQ(added.CheckInOut, QString());
    EXPECT_EQ(added.BBAccountID, 0);
    EXPECT_EQ(added.Child1, 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dailyrate where bbbookingid = ? and bbroomid = 3 and "
                                   "caldate >= ? and caldate < ?"),
                    {booking, arrival, arrival.addDays(3)}),
              3);
    EXPECT_EQ(db().scalar(QStringLiteral("select notes from audit")).toString(),
              QStringLiteral("Booking ID %1 New Room (Iris ID 3)").arg(booking));
}

// A night price the rates cannot work out exactly is told in the chosen
// language after the window's own words; no leg, night or audit is written.
TEST_F(RoomsTest, AnAmountOutOfRangeIsToldInTheChosenLanguageAndAddsNothing)
{
    db().execute(QStringLiteral("update rates set pax1 = 1e308, pax2 = 1e308, wpax1 = 1e308, wpax2 = 1e308"));
    struct Case {
        int language;
        const char* question;
        const char* failure;
    } const cases[] = {
        {1033, "Are you sure you want to add this room",
         "The room could not be added: An amount is too large, or has too many digits, to be worked out exactly."},
        {3082, "¿Seguro que desea añadir esta habitación",
         "No se pudo añadir la habitación: Un importe es demasiado grande, o tiene demasiados dígitos, para "
         "calcularlo con exactitud."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        changeLanguage(c.language, QString());
        const std::vector<std::string> before = fileContents(db());
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgAddRoom"), [&](QDialog& a) {
            child<QLineEdit>(a, "txtnoadults")->setText(QStringLiteral("2"));
            ScriptedUi inner;
            inner.expectMessage(QString::fromUtf8(c.question), MsgAnswer::Yes);
            inner.expectMessage(QString::fromUtf8(c.failure));
            child<QPushButton>(a, "cmdOK")->click();
            EXPECT_EQ(inner.messages().back().text, QString::fromUtf8(c.failure));
            return a.result();
        });
        AddRoom adding;
        adding.initialise(main, booking, 0, 1, QStringLiteral("W"), tom, arrival, arrival.addDays(3));
        EXPECT_FALSE(adding.RoomAdded);
        EXPECT_EQ(fileContents(db()), before);
    }
    changeLanguage(1033, QString());
}

// A rate another program left as infinity ('9e999') is a damaged value like
// text: Add Room tells it with the one damaged-value message naming the
// rate, not as an amount too large to work out, and adds nothing.
TEST_F(RoomsTest, ARateKeptAsInfinityIsToldAsADamagedValueAndAddsNothing)
{
    db().execute(QStringLiteral("update rates set pax1 = 9e999, pax2 = 9e999, wpax1 = 9e999, wpax2 = 9e999"));
    const std::vector<std::string> before = fileContents(db());
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgAddRoom"), [&](QDialog& a) {
        child<QLineEdit>(a, "txtnoadults")->setText(QStringLiteral("2"));
        ScriptedUi inner;
        inner.expectMessage(QStringLiteral("Are you sure you want to add this room"), MsgAnswer::Yes);
        inner.expectMessage(QStringLiteral("The room could not be added"));
        child<QPushButton>(a, "cmdOK")->click();
        const QString told = inner.messages().back().text;
        expectDamagedValueMessage(told.mid(told.indexOf(QLatin1Char(':')) + 2), QStringLiteral("of table rates"));
        return a.result();
    });
    AddRoom adding;
    adding.initialise(main, booking, 0, 1, QStringLiteral("W"), tom, arrival, arrival.addDays(3));
    EXPECT_FALSE(adding.RoomAdded);
    EXPECT_EQ(fileContents(db()), before);
}

// The rate list of the room Add Room offers first cannot be read (a
// database failure while the window is filled): one box, and Add Room does
// not open on an empty rate list; the booking editor stays on its leg.
TEST_F(RoomsTest, AddRoomWhoseRateListCannotBeReadDoesNotOpen)
{
    open(1, [&](QDialog& d) {
        db().setStatementHook([](const QString& sql) {
            if (sql.contains(QStringLiteral("join rtmealplan")))
                throw DbError(QStringLiteral("injected: the rates cannot be read"));
        });
        ScriptedUi ui; // no dlgAddRoom
        ui.expectMessage(QStringLiteral("injected: the rates cannot be read"));
        child<QPushButton>(d, "cmdAddRoom")->click();
        db().setStatementHook(nullptr);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(child<QLabel>(d, "lblRoom")->text(), QStringLiteral("Rose"));
    });
    EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbbookingid = ?"), {booking}), 1);
}

TEST_F(RoomsTest, NoFreeRoomOrNoBookerAddsNothing)
{
    addLeg(addBooking(ann, arrival, 3), 3, ann);
    addLeg(addBooking(ann, arrival, 3), 4, ann);
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("There are no rooms free for these dates."));
    AddRoom full;
    full.initialise(main, booking, 0, 1, QStringLiteral("W"), tom, arrival, arrival.addDays(3));
    EXPECT_FALSE(full.RoomAdded);
    ui.expectMessage(QStringLiteral("Error: Could not fetch client data."));
    AddRoom nobody;
    nobody.initialise(main, booking, 0, 1, QStringLiteral("W"), 0, arrival, arrival.addDays(2));
    EXPECT_FALSE(nobody.RoomAdded);
    EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbbookingid = ?"), {booking}), 1);
}

TEST_F(RoomsTest, ChangingTheRoomOffersFreeRoomsAndCancelChangesNothing)
{
    open(1, [&](QDialog& d) {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgChangeRooms"), [&](QDialog& c) {
            EXPECT_EQ(items(child<QComboBox>(c, "cboNewRooms")), QStringList({"Iris", "Tulip"}));
            child<QComboBox>(c, "cboNewRooms")->setCurrentIndex(1);
            child<QPushButton>(c, "cmdOK")->click();
            return c.result();
        });
        child<QPushButton>(d, "cmdChangeRooms")->click();
        EXPECT_EQ(editor->roomID(), 4);
        EXPECT_EQ(child<QLabel>(d, "lblRoom")->text(), QStringLiteral("Tulip"));
        EXPECT_FALSE(child<QPushButton>(d, "cmdViewRooms")->isEnabled());
        EXPECT_TRUE(editor->changed());
        // Cancelling a second time keeps the room chosen first.
        ui.expectModal(QStringLiteral("dlgChangeRooms"), [&](QDialog& c) {
            child<QPushButton>(c, "cmdCancel")->click();
            return c.result();
        });
        child<QPushButton>(d, "cmdChangeRooms")->click();
        EXPECT_EQ(editor->roomID(), 4);
        EXPECT_TRUE(ui.done());
    });
    EXPECT_EQ(count(QStringLiteral("select bbroomid from guest where bbbookingid = ?"), {booking}), 1);
}

} // namespace

namespace
{

// Booking of Rose and Iris; the Iris leg has Ann as guest, 1 adult, 1+1 children.
class SplitTest : public RoomsTest
{
protected:
    void SetUp() override
    {
        RoomsTest::SetUp();
        account = addAccount(tom);
        db().execute(QStringLiteral("update booking set bbaccountid = ?, deposit = 40, status = 'C' where bbbookingid = ?"),
                     {account, booking});
        iris = addLeg(booking, 3, ann);
        db().execute(QStringLiteral("update guest set noadults = 1, child1 = 1, child2 = 1 where bbguestid = ?"), {iris});
        for (int i = 0; i < 3; ++i) {
            addNight(booking, 1, arrival.addDays(i), 100);
            addNight(booking, 3, arrival.addDays(i), 70);
        }
    }
    qint32 account = 0;
    qint32 iris = 0;
};

TEST_F(SplitTest, SplittingMovesTheLegAndItsNightsToACopyOfTheBooking)
{
    main.fillCache(arrival, arrival.addDays(3));
    qint32 split = 0;
    open(3, [&](QDialog& d) {
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Are you sure you want to split this leg"), MsgAnswer::Yes);
        child<QPushButton>(d, "cmdSplit")->click();
        EXPECT_TRUE(ui.done());
        split = editor->bookingID();
        EXPECT_NE(split, booking);
        EXPECT_EQ(child<QLabel>(d, "lblBBBookingID")->text(), QString::number(split));
        EXPECT_EQ(child<QLabel>(d, "lblBookingID")->text(), QStringLiteral("0"));
        EXPECT_TRUE(child<QPushButton>(d, "cmdSplit")->isHidden());
        EXPECT_EQ(child<QLabel>(d, "lblTotal")->text(), QStringLiteral("210.00"));
        EXPECT_FALSE(editor->changed());
    });
    Booking copy;
    ASSERT_TRUE(copy.fetch(db(), split));
    EXPECT_EQ(copy.BookingType, QStringLiteral("P"));
    EXPECT_EQ(copy.Status, QStringLiteral("C"));
    EXPECT_EQ(copy.BBAccountID, account);
    EXPECT_DOUBLE_EQ(copy.Deposit, 40);
    EXPECT_EQ(copy.FromDate.date(), arrival);
    EXPECT_EQ(copy.MadeBy, tom);
    EXPECT_EQ(count(QStringLiteral("select bbbookingid from guest where bbguestid = ?"), {iris}), split);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dailyrate where bbbookingid = ? and bbroomid = 3"), {split}), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dailyrate where bbbookingid = ?"), {booking}), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbbookingid = ?"), {booking}), 1);
    const CalendarEntry cell = main.getCalendarCache(arrival.addDays(1), 3);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->BBBookingID, split);
    EXPECT_EQ(cell->BBClientID, ann);
    EXPECT_EQ(cell->Children, 2);
}

TEST_F(SplitTest, UnsavedEditsRefuseTheSplit)
{
    open(3, [&](QDialog& d) {
        child<QDateEdit>(d, "dpTo")->setDate(arrival.addDays(2));
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("You changed important booking data. Click 'Save Changes' first."));
        child<QPushButton>(d, "cmdSplit")->click();
    });
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking")), 2);
}

TEST_F(SplitTest, ViewAllRoomsListsTheLegsAndSwitchesToTheChosenOne)
{
    open(1, [&](QDialog& d) {
        child<QDateEdit>(d, "dpTo")->setDate(arrival.addDays(4)); // pending, survives the switch
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgViewRooms"), [&](QDialog& v) {
            auto* grid = child<QTableWidget>(v, "gdRooms");
            EXPECT_EQ(grid->rowCount(), 2);
            EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("Rose"));
            EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("Ann Lee"));
            grid->setCurrentCell(1, 1);
            child<QPushButton>(v, "cmdExit")->click();
            return v.result();
        });
        child<QPushButton>(d, "cmdViewRooms")->click();
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(editor->roomID(), 3);
        EXPECT_EQ(editor->legID(), iris);
        EXPECT_EQ(child<QLabel>(d, "lblRoom")->text(), QStringLiteral("Iris"));
        EXPECT_EQ(child<QLineEdit>(d, "txtnoadults")->text(), QStringLiteral("1"));
        EXPECT_EQ(editor->secondGuestClientID(), 0);
        EXPECT_EQ(child<QLineEdit>(d, "txtReference")->text(), QString());
        EXPECT_FALSE(child<QCheckBox>(d, "ckCheckedIn")->isChecked());
        EXPECT_EQ(child<QDateEdit>(d, "dpTo")->date(), arrival.addDays(4));
        EXPECT_TRUE(editor->changed());
    });
}

} // namespace
