/*
 * Checks RatesCalculator's nightly prices against a small rate file that SetUp writes. Each check
 * calls initialise with a rate id, rate sheet, arrival, departure and a NoGuests, then asks
 * DailyRate or priced about nights numbered from 1. Table cases trace weekday and weekend columns,
 * a rate-type override, child bands, long-stay discounts, unit prices and three kinds of package,
 * and write each expected price as the sum it comes from. Other tests cover nights outside the
 * stay, one calculator reinitialised for several stays, and file values that cannot be read, which
 * must surface as DbError with cause Unreadable instead of a price.
 */
#include "RatesFixture.h"

#include "platform/DbError.h"
#include "rates/RatesCalculator.h"

#include <vector>

namespace {

// Room type 1 priced per person, weekends (Saturday, Sunday) from the W
// columns, default meal plan 1; room type 2 one price for the unit.
// Rate codes: 11 and 12 type 1 meal plans 1 and 2, 21 type 2; packages 31
// (nightly, per room type, until 2 August), 32 (3 nights, per room type),
// 33 (3 nights, as a whole); 34 a package rate without its packagert row.
// Rate sheet 0 gives 10 % off stays of 5 nights or more.
class RatesCalculatorTest : public RatesTest {
protected:
    void SetUp() override
    {
        RatesTest::SetUp();
        // Type 1 uses scheme 1 and type 2 scheme 2; both default to meal plan 1, which the package
        // cases fall back on past a package's nights.
        roomType(1, QStringLiteral("1"), 4, QStringLiteral("NNNNN--"), 1);
        roomType(2, QStringLiteral("2"), 2, QStringLiteral("NNNNN--"), 1);
        // Each rate id is the rtmealplan key, so rate 11 reaches the rates rows for room type 1
        // and meal plan 1.
        mealPlanRate(11, 1, 1);
        mealPlanRate(12, 1, 2);
        mealPlanRate(21, 2, 1);

        // Two adults pay the pax2 column each: a weekday night is 2 × 80 = 160 and a weekend night
        // 2 × 160 = 320, while a band 1 child adds 30, or 60 at weekends.
        RateRow base;
        base.child1 = 30;
        base.child2 = 45;
        base.wchild1 = 60;
        base.wchild2 = 90;
        rates(base);
        // A rate type 2 row on 11 June alone, which the table expects to win over the type 1 row
        // that night: 111 rather than 100 for one adult.
        RateRow second = base;
        second.rateType = QStringLiteral("2");
        second.start = second.end = {2024, 6, 11};
        second.pax = {111, 90, 70, 60, 50};
        rates(second);
        RateRow sheet1 = base;
        sheet1.sheet = 1;
        sheet1.pax = {300, 250, 200, 150, 100};
        rates(sheet1);
        // Meal plan 2 ends with the night of 2 July, so a 4-night stay from 1 July prices two
        // nights and leaves two at 0.
        RateRow shortRow = base;
        shortRow.mealPlan = 2;
        shortRow.end = {2024, 7, 2};
        rates(shortRow);
        // Under scheme 2, pax2 is the room's price whatever the guests, so 3 adults and 2 children
        // on rate 21 still pay 500.
        RateRow unit;
        unit.type = 2;
        unit.pax = {0, 500, 0, 0, 0};
        rates(unit);
        // 10 % off from 5 nights on sheet 0; with room type 0 here, the table still expects type 1
        // stays discounted, 160 to 144.
        longStay(1, 0, 0, {5, 0, 0}, {10, 0, 0});

        // Nightly package through packagert row 31: two adults pay 2 × 120 = 240 a night up to 2
        // August, and the default meal plan prices any night after that.
        PackageRow nightly;
        nightly.id = 1;
        nightly.end = {2024, 8, 2};
        nightly.blockAll = QStringLiteral("N");
        package(nightly);
        packageRT(31, 1, 1);
        rateCode(31, QStringLiteral("P"), 31);
        packageRate(1, 31, 0, {150, 120, 90, 80, 70});

        // Three-night package through packagert 32: two adults' 2 × 600 = 1200 falls on the first
        // night, the next two nights are 0, and a fourth night or later goes at the default rate.
        PackageRow three;
        three.id = 2;
        three.duration = 3;
        three.blockAll = QStringLiteral("N");
        package(three);
        packageRT(32, 2, 1);
        rateCode(32, QStringLiteral("P"), 32);
        packageRate(2, 32, 0, {900, 600, 400, 300, 200});

        // Source B names package 3 directly, with no packagert row; under scheme 2 its pax2 of 900
        // is the whole price, and nights past its 3 go at 900 / 3 = 300 each.
        PackageRow whole;
        whole.id = 3;
        whole.duration = 3;
        whole.scheme = QStringLiteral("2");
        package(whole);
        rateCode(33, QStringLiteral("B"), 3);
        packageRate(3, 3, 0, {0, 900, 0, 0, 0});

        rateCode(34, QStringLiteral("P"), 99);
    }

    // Prices one stay night by night with a fresh calculator: departure is arrival plus nights,
    // and element i of the result is DailyRate(i + 1).
    std::vector<double> price(qint32 rateID, qint32 sheet, const QDate& arrival, int nights, int adults,
                              int child1 = 0, int child2 = 0)
    {
        NoGuests g;
        g.BBRoomID = 1;
        g.NoAdults = static_cast<qint16>(adults);
        g.Child1 = static_cast<qint16>(child1);
        g.Child2 = static_cast<qint16>(child2);
        RatesCalculator calc;
        calc.initialise(db(), rateID, arrival, arrival.addDays(nights), g, sheet);
        std::vector<double> result;
        for (int n = 1; n <= nights; ++n)
            result.push_back(calc.DailyRate(n));
        return result;
    }
};

// Arrival dates pick weekday or weekend columns: 10 May 2024 is a Friday, 17 June a Monday and 21
// June a Friday.
TEST_F(RatesCalculatorTest, TableOfStays)
{
    using V = std::vector<double>;
    struct Case {
        const char* name;
        qint32 rate, sheet;
        QDate arrival;
        int nights, adults, child1, child2;
        V expected;
    } const cases[] = {
        {"manual rates", 0, 0, {2024, 5, 10}, 2, 2, 0, 0, V{0, 0}},
        {"rate code missing", 99, 0, {2024, 5, 10}, 2, 2, 0, 0, V{0, 0}},
        {"package rate without packagert", 34, 0, {2024, 5, 10}, 2, 2, 0, 0, V{0, 0}},
        {"Friday arrival: weekday, then weekend columns", 11, 0, {2024, 5, 10}, 3, 2, 0, 0, V{160, 320, 320}},
        {"rates row ends on night 2", 12, 0, {2024, 7, 1}, 4, 2, 0, 0, V{160, 160, 0, 0}},
        {"type 2 row replaces night 2 only", 11, 0, {2024, 6, 10}, 3, 1, 0, 0, V{100, 111, 100}},
        {"other rate sheet", 11, 1, {2024, 5, 13}, 1, 1, 0, 0, V{300}},
        {"rate sheet without rows", 11, 7, {2024, 5, 13}, 1, 1, 0, 0, V{0}},
        {"two children alone: band 2 child is the adult", 11, 0, {2024, 6, 3}, 1, 0, 1, 1, V{80 + 30}},
        {"one band 1 child alone", 11, 0, {2024, 6, 3}, 1, 0, 1, 0, V{100}},
        {"long stay on every person price", 11, 0, {2024, 6, 17}, 5, 2, 0, 0, V{144, 144, 144, 144, 144}},
        {"long stay on R child rates, weekend child rates", 11, 0, {2024, 6, 21}, 5, 2, 1, 0,
         V{144 + 27, 288 + 54, 288 + 54, 144 + 27, 144 + 27}},
        {"unit price", 21, 0, {2024, 5, 13}, 1, 3, 2, 0, V{500}},
        {"3-night package on a 2-night stay", 32, 0, {2024, 5, 13}, 2, 2, 0, 0, V{1200, 0}},
        {"3-night package per room type, then default meal plan for 2 nights", 32, 0, {2024, 6, 17}, 5, 2, 0, 0,
         V{1200, 0, 0, 160, 160}},
        {"3-night whole package: later nights share pax(2)", 33, 0, {2024, 6, 17}, 5, 2, 0, 0,
         V{900, 0, 0, 300, 300}},
        {"nightly package within its validity", 31, 0, {2024, 7, 29}, 3, 2, 0, 0, V{240, 240, 240}},
        {"nightly package ending on night 2, then the default rate", 31, 0, {2024, 8, 1}, 4, 2, 0, 0,
         V{240, 240, 320, 320}},
        {"package ended before arrival", 31, 0, {2024, 8, 5}, 2, 2, 0, 0, V{160, 160}},
    };
    for (const Case& c : cases) {
        const V got = price(c.rate, c.sheet, c.arrival, c.nights, c.adults, c.child1, c.child2);
        // ASSERT stops this test on a length mismatch before the loop could index past the end of
        // the shorter vector.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << c.name << ", night " << i + 1;
    }
}

// Which nights a rate prices, as against those left at 0 for want of one:
// nights a package's price covers count as priced.
TEST_F(RatesCalculatorTest, PricedTellsTheNightsNoRateCovers)
{
    using B = std::vector<bool>;
    struct Case {
        const char* name;
        qint32 rate, sheet;
        QDate arrival;
        int nights;
        B expected;
    } const cases[] = {
        {"manual rates", 0, 0, {2024, 5, 10}, 2, B{false, false}},
        {"rate code missing", 99, 0, {2024, 5, 10}, 1, B{false}},
        {"package rate without packagert", 34, 0, {2024, 5, 10}, 2, B{false, false}},
        {"rates row ends on night 2", 12, 0, {2024, 7, 1}, 4, B{true, true, false, false}},
        {"rate sheet without rows", 11, 7, {2024, 5, 13}, 1, B{false}},
        {"3-night package on a 2-night stay", 32, 0, {2024, 5, 13}, 2, B{true, true}},
        {"3-night package, then the default meal plan", 32, 0, {2024, 6, 17}, 5, B(5, true)},
        {"3-night whole package: later nights share it", 33, 0, {2024, 6, 17}, 5, B(5, true)},
        {"nightly package ending on night 2, then the default rate", 31, 0, {2024, 8, 1}, 4, B(4, true)},
    };
    NoGuests g;
    g.NoAdults = 2;
    // One calculator serves every case, so each result also depends on initialise dropping what
    // the previous case loaded.
    RatesCalculator calc;
    for (const Case& c : cases) {
        calc.initialise(db(), c.rate, c.arrival, c.arrival.addDays(c.nights), g, c.sheet);
        B got;
        for (int n = 1; n <= c.nights; ++n)
            got.push_back(calc.priced(n));
        EXPECT_EQ(got, c.expected) << c.name;
    }
    // Past a package, with no default meal plan to go on, nothing prices the nights.
    db().execute(QStringLiteral("update roomtype set defaultmealplanid = 9 where bbrtid = 1"));
    // Rate 32 over 5 nights with a default meal plan that has no rates rows: the package's third
    // night counts as priced, the fourth does not, and night 6 lies past the stay.
    calc.initialise(db(), 32, {2024, 6, 17}, {2024, 6, 22}, g, 0);
    EXPECT_TRUE(calc.priced(3));
    EXPECT_FALSE(calc.priced(4));
    EXPECT_THROW(calc.priced(6), std::out_of_range);
}

TEST_F(RatesCalculatorTest, NightsOutsideTheStayAndReuseAcrossRooms)
{
    NoGuests g;
    g.NoAdults = 2;
    RatesCalculator calc;
    calc.initialise(db(), 11, {2024, 5, 13}, {2024, 5, 13}, g, 0);
    EXPECT_EQ(calc.nights(), 0);
    EXPECT_THROW(calc.DailyRate(1), std::out_of_range);

    // Night 4 is Sunday 4 August, past the package, at the weekend default of 2 × 160 = 320; night
    // 5 would fall on the departure date.
    calc.initialise(db(), 31, {2024, 8, 1}, {2024, 8, 5}, g, 0);
    EXPECT_DOUBLE_EQ(calc.DailyRate(4), 320);
    EXPECT_THROW(calc.DailyRate(5), std::out_of_range);
    // The same calculator on a manual-rates room keeps nothing of the chain.
    calc.initialise(db(), 0, {2024, 8, 1}, {2024, 8, 5}, g, 0);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(calc.DailyRate(n), 0) << n;

    // Prices follow the guests as they are when asked.
    calc.initialise(db(), 11, {2024, 5, 13}, {2024, 5, 14}, g, 0);
    EXPECT_DOUBLE_EQ(calc.DailyRate(1), 160);
    // Changing the same NoGuests after initialise is expected to show in the next DailyRate: 3
    // adults give 220 where 2 gave 160.
    g.NoAdults = 3;
    EXPECT_DOUBLE_EQ(calc.DailyRate(1), 220);
}

// Both faults are expected to throw from initialise itself: a scheme that is no scheme number, and
// a second long-stay row with the same sheet, room type and dates as the one SetUp wrote.
TEST_F(RatesCalculatorTest, BrokenRateDataReachesTheCaller)
{
    db().execute(QStringLiteral("update roomtype set ratescheme = 'x' where bbrtid = 1"));
    NoGuests g;
    g.NoAdults = 1;
    RatesCalculator calc;
    EXPECT_THROW(calc.initialise(db(), 11, {2024, 5, 13}, {2024, 5, 14}, g, 0), DbError);
    db().execute(QStringLiteral("update roomtype set ratescheme = '1' where bbrtid = 1"));
    longStay(2, 0, 0, {3, 0, 0}, {5, 0, 0});
    EXPECT_THROW(calc.initialise(db(), 11, {2024, 5, 13}, {2024, 5, 14}, g, 0), DbError);
}

// A meal plan another program damaged prices nothing: the rate that names it,
// and the nights past a package that go at the room type's default rate when
// that default (or a meal plan it may be) cannot be read, are refused as a
// value that cannot be read, never priced at 0 or at another rate.
TEST_F(RatesCalculatorTest, PricingThatNeedsADamagedMealPlanIsRefused)
{
    struct Case {
        const char* what;
        const char* update;
        qint32 rate;
        int nights;
    } cases[] = {
        {"the rate's meal plan", "update rtmealplan set bbmealplanid = %1 where bbmealplanrc = 11", 11, 1},
        {"the default past the package", "update roomtype set defaultmealplanid = %1 where bbrtid = 1", 32, 5},
        {"a meal plan that may be the default", "update rtmealplan set bbmealplanid = %1 where bbmealplanrc = 11", 32,
         5},
    };
    for (const Case& c : cases)
        for (const char* damaged : {"'abc'", "X'00'", "'1e999'", "1e20"}) {
            SCOPED_TRACE(std::string(c.what) + " " + damaged);
            // Each pass restores meal plans 1 and 2 for keys 11 and 12 and sets every room type's
            // default back to 1, undoing the previous pass before this pass's damage is written.
            db().execute(QStringLiteral("update rtmealplan set bbmealplanid = bbmealplanrc - 10 where bbrtid = 1"));
            db().execute(QStringLiteral("update roomtype set defaultmealplanid = 1"));
            db().execute(QString::fromLatin1(c.update).arg(QLatin1String(damaged)));
            try {
                price(c.rate, 0, {2024, 6, 17}, c.nights, 2);
                ADD_FAILURE() << "priced";
            } catch (const DbError& e) {
                EXPECT_EQ(e.cause(), DbError::Cause::Unreadable);
                EXPECT_FALSE(e.message().contains(QLatin1String("select"), Qt::CaseInsensitive)) << e.what();
            }
        }
    // A package within its nights needs no default.
    EXPECT_EQ(price(32, 0, {2024, 6, 17}, 3, 2), (std::vector<double>{1200, 0, 0}));
}

// A number its field cannot hold (70000 where 16 bits are kept, a scheme no
// scheme number holds) prices nothing: it is refused as a word is, naming
// the column it sits in.
TEST_F(RatesCalculatorTest, ANumberItsFieldCannotHoldIsRefusedNamingIt)
{
    struct Case {
        const char* table;
        const char* row;
        const char* column;
        const char* value;  // %1: 70000 or -70000
        qint32 rate;
    } cases[] = {
        {"roomtype", "bbrtid = 1", "MaxAdults", "%1", 11},
        {"roomtype", "bbrtid = 1", "RateScheme", "'%1'", 11},
        {"package", "bbpackageid = 2", "Duration", "%1", 32},
    };
    for (const Case& c : cases)
        for (const char* number : {"70000", "-70000"}) {
            SCOPED_TRACE(std::string(c.column) + " " + number);
            const QString column = QLatin1String(c.column);
            const QString table = QLatin1String(c.table);
            const QString row = QLatin1String(c.row);
            // quote() keeps the stored type, so writing before back restores the cell as it was,
            // text as text and integer as integer.
            const QString before =
                db().scalar(QStringLiteral("select quote(%1) from %2 where %3").arg(column, table, row)).toString();
            db().execute(QStringLiteral("update %1 set %2 = %3 where %4")
                             .arg(table, column, QString::fromLatin1(c.value).arg(QLatin1String(number)), row));
            try {
                price(c.rate, 0, {2024, 6, 17}, 3, 2);
                ADD_FAILURE() << "priced";
            } catch (const DbError& e) {
                EXPECT_EQ(e.cause(), DbError::Cause::Unreadable);
                // ASSERT, so place() is never dereferenced when it is empty.
                ASSERT_TRUE(e.place().has_value()) << e.what();
                EXPECT_EQ(e.place()->column, column);
                EXPECT_EQ(e.place()->table, table);
            }
            db().execute(QStringLiteral("update %1 set %2 = %3 where %4").arg(table, column, before, row));
        }
    EXPECT_EQ(price(32, 0, {2024, 6, 17}, 3, 2), (std::vector<double>{1200, 0, 0}));
}

} // namespace
