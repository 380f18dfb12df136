/*
 * Checks LongStay: initialise loads the long-stay rows of one rate sheet for one date, and
 * applyDiscount then takes a percentage off a nightly rate by room type and number of nights and
 * rounds the result to cents, with halves going to the even cent. To change sheet or date,
 * initialise is called again, and it throws DbError when two rows apply to one type.
 */
#include "RatesFixture.h"

#include "platform/DbError.h"
#include "rates/LongStay.h"

namespace {

using LongStayTest = RatesTest;

TEST_F(LongStayTest, LastTierReachedFromTheUndiscountedRate)
{
    // Tiers of 3 and 7 nights at 5 and 10 %: 6 nights at 100 gives 95, and 7 nights gives 90, the
    // 10 % taken off 100 rather than off 95.
    longStay(1, 5, 0, {3, 7, 0}, {5, 10, 50});         // every room type of sheet 5
    // With 8 nights both tiers are reached, and the expected 95 shows that the tier listed later
    // wins.
    longStay(2, 5, 2, {7, 3, 0}, {10, 5, 0});          // room type 2: tiers out of order
    longStay(3, 5, 3, {0, 2, 0}, {90, 1, 0});          // room type 3: tier 1 unused
    longStay(4, 6, 0, {1, 0, 0}, {50, 0, 0}, {2025, 1, 1}, {2025, 12, 31});  // not valid in 2024
    LongStay ls;
    ls.initialise(db(), 5, QDate(2024, 6, 1));
    struct Case {
        int type, nights;
        double rate, expected;
    } const cases[] = {
        {1, 2, 100, 100},  {1, 6, 100, 95},  {1, 7, 100, 90},   {1, 30, 100, 90},
        {2, 8, 100, 95},   {2, 5, 100, 95},  {2, 2, 100, 100},  // own row: the type 0 row is not used
        {3, 9, 100, 99},   {3, 1, 100, 100},
        {1, 3, 2.5, 2.38},  // 2.375 rounds half to even
        {1, 3, 2.7, 2.56},  // 2.565: the half goes to the even digit
        {1, 1, 0.125, 0.12},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ls.applyDiscount(c.type, c.nights, c.rate), c.expected)
            << "type " << c.type << ", " << c.nights << " nights, " << c.rate;

    ls.initialise(db(), 6, QDate(2024, 6, 1));
    // Sheet 6 gives no discount before 2025, yet the rate still comes back rounded: 100.004 to 100
    // and 0.375 to 0.38.
    EXPECT_DOUBLE_EQ(ls.applyDiscount(1, 10, 100.004), 100.0);
    EXPECT_DOUBLE_EQ(ls.applyDiscount(1, 10, 0.375), 0.38);
    ls.initialise(db(), 6, QDate(2025, 6, 1));
    EXPECT_DOUBLE_EQ(ls.applyDiscount(1, 10, 100), 50.0);
}

TEST_F(LongStayTest, DiscountsWorkedOutInExactDecimalBeforeTheRounding)
{
    // Each product is an exact half cent that the binary product lies just beside.
    longStay(1, 5, 0, {1, 0, 0}, {5, 0, 0});
    // 21.50 less 7 % is exactly 19.995 and must give 20.00, which only holds if the product is
    // taken in decimal.
    longStay(2, 5, 7, {1, 0, 0}, {19, 0, 0});
    longStay(3, 5, 8, {1, 0, 0}, {7, 0, 0});
    LongStay ls;
    ls.initialise(db(), 5, QDate(2024, 6, 1));
    struct Case {
        int type;
        double rate, expected;
    } const cases[] = {{0, 74.50, 70.78}, {0, 94.50, 89.78}, {0, 48.50, 46.08}, {0, 20.50, 19.48},
                       {7, 24.50, 19.84}, {8, 21.50, 20.00}, {8, 23.50, 21.86}};
    for (const Case& c : cases)
        EXPECT_EQ(ls.applyDiscount(c.type, 3, c.rate), c.expected) << "type " << c.type << ", " << c.rate;
}

TEST_F(LongStayTest, ValidityDaysIncludedAndTwoRowsForOneTypeFail)
{
    // Both end days of March get the 10 %, while 29 February and 1 April do not; type 4 has no row
    // of its own and takes the type 0 row.
    longStay(1, 1, 0, {2, 0, 0}, {10, 0, 0}, {2024, 3, 1}, {2024, 3, 31});
    LongStay ls;
    for (const auto& [day, expected] : {std::pair{QDate(2024, 2, 29), 100.0}, std::pair{QDate(2024, 3, 1), 90.0},
                                        std::pair{QDate(2024, 3, 31), 90.0}, std::pair{QDate(2024, 4, 1), 100.0}}) {
        ls.initialise(db(), 1, day);
        EXPECT_DOUBLE_EQ(ls.applyDiscount(4, 2, 100), expected) << day.toString(Qt::ISODate).toStdString();
    }
    longStay(2, 1, 0, {3, 0, 0}, {20, 0, 0}, {2024, 3, 15}, {2024, 4, 30});
    // The second row overlaps the first from 15 to 31 March, so on 20 March two type 0 rows apply
    // at once.
    EXPECT_THROW(ls.initialise(db(), 1, QDate(2024, 3, 20)), DbError);
}

} // namespace
