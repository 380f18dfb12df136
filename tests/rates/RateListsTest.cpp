#include "RatesFixture.h"

#include "rates/RateLists.h"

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
        return getApplicableRates(db(), arrival, arrival.addDays(nights), roomID);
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
    fillRateList(db(), {2024, 5, 1}, {2024, 5, 3}, list, 1, 15);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.itemText(0), QStringLiteral("Manual Rates"));
    EXPECT_EQ(list.itemText(1), QStringLiteral("Type 1 - Self-Catering"));
    EXPECT_EQ(list.itemText(2), QStringLiteral("Type 1 - Bed & Breakfast"));
    EXPECT_EQ(list.itemText(3), QStringLiteral("Type 1 - Room Only"));
    EXPECT_EQ(list.currentData().toInt(), 15);
    for (const qint32 current : {0, 21, 99}) {
        fillRateList(db(), {2024, 5, 1}, {2024, 5, 3}, list, 1, current);
        EXPECT_EQ(list.count(), 4);
        EXPECT_EQ(list.currentIndex(), 0) << current;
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
