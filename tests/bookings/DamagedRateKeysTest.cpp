// The booking windows over a room type whose meal-plan keys another program
// damaged (roomtype.DefaultMealPlanID, rtmealplan.BBMealPlanID): every
// booking of that type opens and can be made; the rates that cannot be told
// are left out or put forward as no default, named once.
#include "BookingFixture.h"

#include "bookings/ConfirmBooking.h"
#include "bookings/ViewBooking.h"

#include <QLabel>
#include <QTableWidget>

namespace
{

// Rose of type 1, which offers rate 11 (meal plan 1, its default) and rate 12.
class DamagedRateKeysTest : public BookingTest
{
protected:
    void SetUp() override
    {
        BookingTest::SetUp();
        mealPlanRate(12, 1, 2);
        tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
        db().execute(QStringLiteral("insert into preference (prefcode, prefvalue) values ('DEFUSER', '2')"));
        main.loadPreferences();
    }
    static QComboBox* rateList(QDialog& d)
    {
        return qobject_cast<QComboBox*>(child<QTableWidget>(d, "gdRooms")->cellWidget(0, ConfirmBooking::colRate));
    }

    qint32 tom = 0;
    const QDate arrival{2024, 3, 4};
};

TEST_F(DamagedRateKeysTest, TheBookingEditorOpensAndSavesOverADamagedDefaultMealPlan)
{
    db().execute(QStringLiteral("update roomtype set defaultmealplanid = 'two'"));
    const qint32 booking = addBooking(tom, arrival, 2);
    const qint32 leg = addLeg(booking, 1, tom);
    db().execute(QStringLiteral("update guest set bbrateid = 12 where bbguestid = ?"), {leg});
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Room type Type 1: its default meal plan (no rate is taken as the default)"));
    ViewBooking editor;
    ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
        auto* rates = child<QComboBox>(d, "cboRateCode");
        EXPECT_EQ(rates->count(), 3);  // Manual Rates, 11 and 12 in the order read
        EXPECT_EQ(rates->currentData().toInt(), 12);
        child<QLineEdit>(d, "txtReference")->setText(QStringLiteral("REF 7"));
        EXPECT_TRUE(editor.cmdSave_Click());
        return int(QDialog::Rejected);
    });
    editor.initialise(main, 1, booking);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(db().scalar(QStringLiteral("select reference || bbrateid from guest")).toString(),
              QStringLiteral("REF 712"));
}

// Book from the panel: a damaged default puts no rate forward, a damaged
// meal plan leaves its rate out; each named once, and the booking is made.
TEST_F(DamagedRateKeysTest, TheBookingConfirmationOpensNamingOnceAndPutsNoDefaultForward)
{
    struct Case {
        qint32 room;           // each of type 1
        const char* update;
        const char* named;
        int listed;            // rates besides "No rate selected"
        qint32 putForward;     // 0: no rate selected
    } cases[] = {
        {1, "update roomtype set defaultmealplanid = x'00'", "Room type Type 1: its default meal plan", 2, 0},
        {2, "update rtmealplan set bbmealplanid = '1e999' where bbmealplanrc = 12",
         "Room type Type 1: rate 12, whose meal plan cannot be read", 1, 11},
        {3, "update rtmealplan set bbmealplanid = '' where bbmealplanrc = 11",
         "Room type Type 1: rate 11, whose meal plan cannot be read", 1, 0},
        // Numbers that are no plan's code.
        {2, "update rtmealplan set bbmealplanid = -1 where bbmealplanrc = 12",
         "Room type Type 1: rate 12, whose meal plan cannot be read", 1, 11},
        {3, "update rtmealplan set bbmealplanid = 8 where bbmealplanrc = 11",
         "Room type Type 1: rate 11, whose meal plan cannot be read", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.update);
        // Each case books its room afresh.
        for (const char* table : {"dailyrate", "guest", "booking"})
            db().execute(QStringLiteral("delete from ") + QLatin1String(table));
        db().execute(QStringLiteral("update roomtype set defaultmealplanid = 1"));
        db().execute(QStringLiteral("update rtmealplan set bbmealplanid = bbmealplanrc - 10"));
        db().execute(QString::fromLatin1(c.update));
        ScriptedUi ui;
        ui.expectMessage(QLatin1String(c.named));
        ui.expectModal(QStringLiteral("dlgBookConfirm"), [&](QDialog& d) {
            QComboBox* rates = rateList(d);
            EXPECT_EQ(rates->count(), c.listed + 1);
            EXPECT_EQ(rates->currentData().toInt(), c.putForward);
            child<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("Ruiz"));
            child<QPushButton>(d, "cmdOK")->click();
            return d.result();
        });
        // A room booked with no rate is priced in the rates window, as the desk is told.
        if (c.putForward == 0)
            ui.expectMessage(QStringLiteral("Click 'View Daily Rates'"));
        ConfirmBooking confirm;
        confirm.openEditor = [](AppContext&, qint32, qint32) {};
        confirm.initialise(main, arrival, 2, {c.room});
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(ui.messages().front().text.count(QStringLiteral("Room type Type 1")), 1);
        ASSERT_GT(confirm.BBBookingID, 0);
        EXPECT_EQ(count(QStringLiteral("select bbrateid from guest where bbbookingid = ?"), {confirm.BBBookingID}),
                  c.putForward);
    }
}

} // namespace
