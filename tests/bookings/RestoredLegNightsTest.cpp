/*
 * Tests what restoring a cancelled leg from the cancellations list does to its nightly prices.
 * Each case books afresh, cancels Iris, changes the data in some way, then restores Iris. It then
 * compares the single box that follows the restore question, that box's icon and title, Iris's
 * stored nights and, where given, the editor's total, deposit and account accommodation.
 */
#include "LegNightsFixture.h"

#include "bookings/Cancellations.h"

#include <QRegularExpression>
#include <vector>

namespace
{

// Rose, Lily and Iris at two adults each, rate code 11 pricing a night 160.
class RestoredLegNightsTest : public LegNightsTest
{
protected:
    void SetUp() override
    {
        LegNightsTest::SetUp();
        // Without this hook the Account button would open nothing, and figures() could not read
        // the accommodation.
        clientHooks().accountForm = [](AppContext& context, qint32 account, qint32 guest) {
            showAccountForm(context, account, guest);
        };
    }
    // Restores the cancelled room of that name from the cancellations list,
    // answering Yes, each box after the question holding its part in turn;
    // then those boxes.
    std::vector<ScriptedUi::Shown> restore(const QString& roomName, const QStringList& parts)
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgCancellations"), [&](QDialog& d) {
            // Column 3 of the cancellations grid holds room names, so the row is found by name.
            const int row = int(column(d, "gdBookings", 3).indexOf(roomName));
            EXPECT_GE(row, 0);
            // The restore question appears only after the double click below, so it is scripted
            // from inside the modal callback.
            ui.expectMessage(QStringLiteral("Restore this booking?"), MsgAnswer::Yes);
            for (const QString& part : parts)
                ui.expectMessage(part);
            emit child<QTableWidget>(d, "gdBookings")->cellDoubleClicked(row, 0);
            return int(QDialog::Rejected);
        });
        Cancellations().initialise(main);
        EXPECT_TRUE(ui.done());
        // Skips the first recorded box, the Yes/No restore question, and returns only the boxes
        // shown after it.
        return {ui.messages().begin() + 1, ui.messages().end()};
    }
    void ratesOK()
    {
        open(1, [&](QDialog& d) { viewRates(d, "cmdOK"); });
    }
};

const QString restored = QStringLiteral("This booking has been restored.");

// The desk cancels Iris, something happens to its nights, then Iris is
// restored from the cancellations list. Nights the rates window's OK removed
// are priced as Add Room prices a room and the box says so; nights still
// there stay as they are; a night no rate prices is said, never made up.
TEST_F(RestoredLegNightsTest, ARestoredRoomWhoseNightsWentIsPricedFromTheRates)
{
    struct Case {
        const char* path;
        std::function<void()> meanwhile;
        QString irisNights;  // empty: Iris has none
        QString message;     // the whole box, or its beginning where detail follows
        QString detail;      // further on in the box
        MsgIcon icon;
        QStringList figures;  // empty: not looked at
    };
    // In the first case Iris's three nights at 160 each give 480.00.
    const QString pricedAgain = QStringLiteral("\r\n\r\nIris had no price any more for %1 of its nights: they were "
                                               "priced again from the rates, %2 in all.");
    const QString noRate = QStringLiteral("\r\n\r\nNo rate gives Iris a price for the nights %1 (its rate is set by "
                                          "hand, or no rate covers its room type then), so they stand at 0.00: type "
                                          "their prices with View Rates in the booking.");
    const Case cases[] = {
        {"OK in View Rates after Cancel Room", [&] { ratesOK(); }, QStringLiteral("3: 160.0 160.0 160.0"),
         restored + pricedAgain.arg(3).arg(QStringLiteral("480.00")), {}, MsgIcon::None,
         QStringList({"1140.00", "285.00", "1140.00"})},
        {"the nights still there", [] {}, QStringLiteral("3: 150.0 150.0 150.0"), restored, {}, MsgIcon::None,
         QStringList({"1110.00", "277.50", "1110.00"})},
        {"a rate for the first night only",
         [&] {
             ratesOK();
             // With only a first-night rate left, 5 and 6 March have no price. They stay at 0.0
             // and the box names that date range. The total becomes 100·3 + 120·3 + 160 = 820.
             db().execute(QStringLiteral("delete from rates"));
             RateRow firstNight;
             firstNight.start = firstNight.end = arrival;
             rates(firstNight);
         },
         QStringLiteral("3: 160.0 0.0 0.0"),
         restored + pricedAgain.arg(1).arg(QStringLiteral("160.00"))
             + noRate.arg(QStringLiteral("2024-03-05 \u2013 2024-03-06")),
         {}, MsgIcon::Exclamation, QStringList({"820.00", "205.00", "820.00"})},
        {"manual rates",
         [&] {
             ratesOK();
             // A rate code of 0 on the cancelled leg means hand-set rates, so none of the three
             // nights is priced. The total becomes 300 + 360 = 660.
             db().execute(QStringLiteral("update guestdel set bbrateid = 0"));
         },
         QStringLiteral("3: 0.0 0.0 0.0"), restored + noRate.arg(QStringLiteral("2024-03-04 \u2013 2024-03-06")),
         {}, MsgIcon::Exclamation, QStringList({"660.00", "165.00", "660.00"})},
        {"adults that cannot be read",
         [&] {
             ratesOK();
             // The restore still goes ahead, but the unreadable adult count stops the pricing, so
             // Iris is left with no nights.
             db().execute(QStringLiteral("update guestdel set noadults = 'two'"));
         },
         QString(),
         restored + QStringLiteral("\r\n\r\nA value stored in the database cannot be read"),
         QStringLiteral("The nights of Iris that had no price any more were not priced again: type their prices "
                        "with View Rates in the booking."),
         MsgIcon::Exclamation, {}},
        {"a rate that cannot be read",
         [&] {
             ratesOK();
             db().execute(QStringLiteral("update roomtype set ratescheme = 'abc'"));
         },
         QString(),
         restored + QStringLiteral("\r\n\r\n"),
         QStringLiteral("The nights of Iris that had no price any more were not priced again: type their prices "
                        "with View Rates in the booking."),
         MsgIcon::Exclamation, {}},
        {"an unavailable booking, which keeps no prices",
         [&] {
             ratesOK();
             // A booking with status U is expected to come back with no prices and a plain box.
             db().execute(QStringLiteral("update booking set status = 'U'"));
             db().execute(QStringLiteral("delete from dailyrate"));
         },
         QString(), restored, {}, MsgIcon::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        clearBookings();
        book();
        // OK here, before the cancel, leaves the prices as booked. The "nights still there" case
        // confirms this, so only the step the case adds changes Iris's nights.
        ratesOK();
        cancelRoom(3);
        c.meanwhile();
        const std::vector<ScriptedUi::Shown> shown = restore(QStringLiteral("Iris"), {restored});
        // Only the box after the question is expected, and its text carries any pricing detail.
        ASSERT_EQ(shown.size(), 1u);
        if (c.detail.isEmpty()) {
            EXPECT_EQ(shown[0].text, c.message);
        } else {
            EXPECT_TRUE(shown[0].text.startsWith(c.message)) << shown[0].text.toStdString();
            EXPECT_TRUE(shown[0].text.contains(c.detail)) << shown[0].text.toStdString();
        }
        EXPECT_EQ(shown[0].icon, c.icon);
        EXPECT_EQ(shown[0].title, QStringLiteral("Booking restored"));
        const QStringList irisNights = nights(booking).filter(QRegularExpression(QStringLiteral("^3:")));
        EXPECT_EQ(irisNights, c.irisNights.isEmpty() ? QStringList() : QStringList({c.irisNights}));
        EXPECT_EQ(nightsTwice(), 0);
        // A restore must bring back exactly one leg in Iris, not a second copy.
        EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbroomid = 3")), 1);
        if (!c.figures.isEmpty()) {
            // The expected deposits are a quarter of the total each time, for example 1140 = 300 +
            // 360 + 480 and 1140 / 4 = 285.
            EXPECT_EQ(figures(), c.figures);
        }
    }
}

// Iris cancelled and its nights gone, then the whole booking cancelled:
// restoring Iris brings the booking back and prices Iris's nights; Rose,
// restored after it, keeps its own nights.
TEST_F(RestoredLegNightsTest, ARoomRestoredWithItsCancelledBookingIsPricedToo)
{
    // OK after the cancel removes Iris's nights, so the restore has to price them again.
    ratesOK();
    cancelRoom(3);
    ratesOK();
    open(1, [&](QDialog& d) {
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Do you mean to delete the whole booking?"), MsgAnswer::Yes);
        ui.expectInput(QStringLiteral("reason"), QStringLiteral("flight cancelled"));
        child<QPushButton>(d, "cmdDelete")->click();
        EXPECT_TRUE(ui.done());
    });
    // Deleting the whole booking leaves exactly one cancelled booking row to restore from.
    ASSERT_EQ(count(QStringLiteral("select count(*) from bookingdel")), 1);

    std::vector<ScriptedUi::Shown> shown =
        restore(QStringLiteral("Iris"), {restored, QStringLiteral("\tRose\r\n\tLily\r\n")});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, restored + QStringLiteral("\r\n\r\nIris had no price any more for 3 of its nights: they "
                                                       "were priced again from the rates, 480.00 in all."));
    // Restoring a leg of a deleted booking brings the booking row back too.
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking")), 1);
    EXPECT_EQ(journal(QStringLiteral("booking"), booking), QStringLiteral("U"));

    shown = restore(QStringLiteral("Rose"), {restored, QStringLiteral("\tLily\r\n")});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, restored);
    // Lily's nights remain stored although Lily is still cancelled.
    EXPECT_EQ(nights(booking),
              QStringList({"1: 100.0 100.0 100.0", "2: 120.0 120.0 120.0", "3: 160.0 160.0 160.0"}));
    EXPECT_EQ(nightsTwice(), 0);
    // Lily is still cancelled, so only Rose and Iris count: 100·3 + 160·3 = 780, and the deposit
    // is 780 / 4 = 195.
    EXPECT_EQ(figures(), QStringList({"780.00", "195.00", "780.00"}));
}

} // namespace
