#include "RatesFixture.h"

#include "app/UnreadRows.h"
#include "rates/RateLists.h"
#include "support/ScriptedUi.h"

#include <QComboBox>

namespace {

using RateListsTest = RatesTest;

// Room 1 of type 1: meal plans 1, 2 and 5 (rates 11, 12, 15), default 2.
// Room 2 of type 2, whose default meal plan 3 matches none of its plans.
class ApplicableRatesTest : public RatesTest {
protected:
    void SetUp() override
    {
        RatesTest::SetUp();
        roomType(1, QStringLiteral("1"), 4, QStringLiteral("NNNNNNN"), 2);
        roomType(2, QStringLiteral("1"), 4, QStringLiteral("NNNNNNN"), 3);
        room(1, 1);
        room(2, 2);
        mealPlanRate(11, 1, 1);
        mealPlanRate(12, 1, 2);
        mealPlanRate(15, 1, 5);
        mealPlanRate(21, 2, 1);
        mealPlanRate(24, 2, 4);
    }
    QList<qint32> rates(qint32 roomID, const QDate& arrival, int nights)
    {
        UnreadRows unread;
        return getApplicableRates(db(), arrival, arrival.addDays(nights), roomID, unread);
    }
    // A package sold per room type 1 (rate 100 + id) and as a whole (rate 200 + id).
    void offer(PackageRow p)
    {
        package(p);
        packageRT(p.id, p.id, 1);
        rateCode(100 + p.id, QStringLiteral("P"), p.id);
        rateCode(200 + p.id, QStringLiteral("B"), p.id);
    }
};

TEST_F(ApplicableRatesTest, DefaultMealPlanFirstThenTheOthersInKeyOrder)
{
    EXPECT_EQ(rates(1, {2024, 5, 1}, 2), (QList<qint32>{12, 11, 15}));
    EXPECT_EQ(rates(2, {2024, 5, 1}, 2), (QList<qint32>{21, 24}));
    EXPECT_EQ(rates(3, {2024, 5, 1}, 2), QList<qint32>{});
}

TEST_F(ApplicableRatesTest, PackagesByValidityDurationAndMinimumStay)
{
    // Stay of 4 nights from 10 May: last night 13 May.
    PackageRow nightlyMin3;
    nightlyMin3.id = 1;
    nightlyMin3.end = {2024, 5, 11};
    nightlyMin3.minStay = 3;
    offer(nightlyMin3);
    PackageRow nightlyNoMin;
    nightlyNoMin.id = 2;
    nightlyNoMin.end = {2024, 5, 11};
    offer(nightlyNoMin);
    PackageRow nightlyToEnd;
    nightlyToEnd.id = 3;
    nightlyToEnd.end = {2024, 5, 13};
    offer(nightlyToEnd);
    PackageRow fixed3;
    fixed3.id = 4;
    fixed3.duration = 3;
    fixed3.minStay = 3;
    offer(fixed3);
    PackageRow startsLater;
    startsLater.id = 5;
    startsLater.start = {2024, 5, 11};
    offer(startsLater);

    const QList<qint32> meal{12, 11, 15};
    EXPECT_EQ(rates(1, {2024, 5, 10}, 4), (meal + QList<qint32>{102, 103, 104, 203}));
    EXPECT_EQ(rates(1, {2024, 5, 10}, 3), (meal + QList<qint32>{102, 103, 104, 203, 204}));
    EXPECT_EQ(rates(1, {2024, 5, 10}, 2), (meal + QList<qint32>{101, 102, 103, 104, 201, 202, 203}));
    // The package of room type 1 is not offered for a room of type 2.
    EXPECT_EQ(rates(2, {2024, 5, 10}, 2), (QList<qint32>{21, 24}));
}

TEST_F(ApplicableRatesTest, RateListSelectsTheCurrentRateOrManualRates)
{
    QComboBox list;
    UnreadRows unread;
    EXPECT_TRUE(fillRateList(db(), {2024, 5, 1}, {2024, 5, 3}, list, 1, 15, unread));
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.itemText(0), QStringLiteral("Manual Rates"));
    EXPECT_EQ(list.itemText(1), QStringLiteral("Type 1 - Self-Catering"));
    EXPECT_EQ(list.itemText(2), QStringLiteral("Type 1 - Bed & Breakfast"));
    EXPECT_EQ(list.itemText(3), QStringLiteral("Type 1 - Room Only"));
    EXPECT_EQ(list.currentData().toInt(), 15);
    for (const qint32 current : {0, 21, 99}) {
        fillRateList(db(), {2024, 5, 1}, {2024, 5, 3}, list, 1, current, unread);
        EXPECT_EQ(list.count(), 4);
        EXPECT_EQ(list.currentIndex(), 0) << current;
    }
}

// A meal plan another program damaged leaves its rate out of the list (it
// can be neither described nor priced), and a damaged default puts no rate
// first; the rest is listed, and the window names each once.
TEST_F(ApplicableRatesTest, AMealPlanThatCannotBeReadIsLeftOutAndNamedOnce)
{
    struct Case {
        const char* what;
        const char* update;
        QList<qint32> listed;
        bool defaultKnown;
        const char* named;
    } cases[] = {
        {"a meal plan", "update rtmealplan set bbmealplanid = %1 where bbmealplanrc = 11", {12, 15}, true,
         "Room type Type 1: rate 11, whose meal plan cannot be read (not offered)"},
        {"the default's meal plan", "update rtmealplan set bbmealplanid = %1 where bbmealplanrc = 12", {11, 15}, false,
         "Room type Type 1: rate 12, whose meal plan cannot be read (not offered)"},
        {"the default", "update roomtype set defaultmealplanid = %1 where bbrtid = 1", {11, 12, 15}, false,
         "Room type Type 1: its default meal plan (no rate is taken as the default)"},
    };
    for (const Case& c : cases)
        for (const char* damaged : {"'abc'", "''", "X'00'", "'1e999'", "1e20"}) {
            SCOPED_TRACE(std::string(c.what) + " " + damaged);
            db().execute(QStringLiteral("update rtmealplan set bbmealplanid = bbmealplanrc - 10 where bbrtid = 1"));
            db().execute(QStringLiteral("update roomtype set defaultmealplanid = 2 where bbrtid = 1"));
            db().execute(QString::fromLatin1(c.update).arg(QLatin1String(damaged)));
            UnreadRows unread;
            bool defaultKnown = !c.defaultKnown;
            EXPECT_EQ(getApplicableRates(db(), {2024, 5, 1}, {2024, 5, 3}, 1, unread, &defaultKnown), c.listed);
            EXPECT_EQ(defaultKnown, c.defaultKnown);
            // The list the windows fill names it once, however often it is filled.
            QComboBox list;
            EXPECT_EQ(fillRateList(db(), {2024, 5, 1}, {2024, 5, 3}, list, 1, 0, unread), c.defaultKnown);
            EXPECT_EQ(list.count(), c.listed.size() + 1);
            ScriptedUi ui;
            ui.expectMessage(QLatin1String(c.named));
            unread.tell();
            EXPECT_EQ(ui.messages().front().text.count(QLatin1String("Room type Type 1")), 1);
            unread.tell();
            // The other room type is listed as before.
            EXPECT_EQ(rates(2, {2024, 5, 1}, 2), (QList<qint32>{21, 24}));
        }
}

// A meal plan that reads as a number no plan has is as damaged as a text,
// and so is a package whose length, minimum stay or last day cannot be read
// or does not fit its field: each rate left out and named once, the rest
// listed.
TEST_F(ApplicableRatesTest, ARateItCannotTellIsLeftOutAndNamedOnce)
{
    PackageRow p;
    offer(p);
    struct Case {
        const char* update;
        QList<qint32> listed;
        const char* named;
    } cases[] = {
        {"update rtmealplan set bbmealplanid = -1 where bbmealplanrc = 11", {12, 15, 101, 201},
         "Room type Type 1: rate 11, whose meal plan cannot be read (not offered)"},
        {"update rtmealplan set bbmealplanid = 0 where bbmealplanrc = 11", {12, 15, 101, 201},
         "Room type Type 1: rate 11, whose meal plan cannot be read (not offered)"},
        {"update rtmealplan set bbmealplanid = 8 where bbmealplanrc = 11", {12, 15, 101, 201},
         "Room type Type 1: rate 11, whose meal plan cannot be read (not offered)"},
        {"update package set duration = 70000", {12, 11, 15},
         "Rate 101, a package whose length, minimum stay or last day cannot be read (not offered)"},
        {"update package set minstay = 'abc'", {12, 11, 15},
         "Rate 101, a package whose length, minimum stay or last day cannot be read (not offered)"},
        {"update package set minstay = 1e20", {12, 11, 15},
         "Rate 101, a package whose length, minimum stay or last day cannot be read (not offered)"},
        {"update package set enddate = 'abc'", {12, 11, 15},
         "Rate 101, a package whose length, minimum stay or last day cannot be read (not offered)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.update);
        db().execute(QStringLiteral("update rtmealplan set bbmealplanid = bbmealplanrc - 10 where bbrtid = 1"));
        db().execute(QStringLiteral("update package set duration = 1, minstay = 0, enddate = ?"),
                     {QDate(2024, 12, 31)});
        db().execute(QString::fromLatin1(c.update));
        UnreadRows unread;
        EXPECT_EQ(getApplicableRates(db(), {2024, 5, 1}, {2024, 5, 3}, 1, unread), c.listed);
        ScriptedUi ui;
        ui.expectMessage(QLatin1String(c.named));
        unread.tell();
        EXPECT_TRUE(ui.done());
    }
}

TEST_F(RateListsTest, RateSheetListAndForeignSheets)
{
    rateSheet(3, QStringLiteral("STD"), QStringLiteral("ZAR"));
    rateSheet(1, QStringLiteral("AGENT"), QString());
    EXPECT_FALSE(hasForeignRateSheets(db()));
    rateSheet(2, QStringLiteral("EURO"), QStringLiteral("EUR"));
    EXPECT_TRUE(hasForeignRateSheets(db()));

    QComboBox list;
    fillRateSheetList(db(), list, 2);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.itemText(0), QStringLiteral("RACK"));
    EXPECT_EQ(list.itemText(1), QStringLiteral("AGENT"));
    EXPECT_EQ(list.itemText(3), QStringLiteral("STD"));
    EXPECT_EQ(list.currentText(), QStringLiteral("EURO"));
    for (const qint32 current : {0, 9}) {
        fillRateSheetList(db(), list, current);
        EXPECT_EQ(list.currentIndex(), 0);
    }
}

} // namespace
