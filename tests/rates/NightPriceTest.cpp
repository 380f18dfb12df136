/*
 * Checks nightPrice, which prices one night from a RatesRT record, the guest counts in NoGuests
 * and the NightPriceTerms (the ChargeSSRate text and two ages), together with RatesRT's pax
 * accessors. The table test fixes the adult position prices, the single-adult rules and how each
 * child band is priced. The other tests check that the price stays exact in decimal, so that
 * roundAmount can send half cents to the even cent, and that a null record prices 0.
 */
#include "fields/qvLib.h"
#include "rates/NightPrice.h"
#include "rates/NoGuests.h"
#include "rates/RatesRT.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Builds a record with adult prices 500 down to 100 at pax(1..5) and, for each child band, a flag
// and a rate; the defaults give scheme 1, MaxAdults 5 and no child band.
RatesRT record(int scheme = 1, int maxAdults = 5, const char* flag1 = "", double rate1 = 0, const char* flag2 = "",
               double rate2 = 0)
{
    RatesRT r;
    r.RateScheme = static_cast<qint16>(scheme);
    r.MaxAdults = static_cast<qint16>(maxAdults);
    r.ChildFlag1 = QString::fromLatin1(flag1);
    r.ChildRate1 = rate1;
    r.ChildFlag2 = QString::fromLatin1(flag2);
    r.ChildRate2 = rate2;
    const double pax[] = {0, 500, 400, 300, 200, 100};
    for (int i = 1; i <= 5; ++i)
        r.setPax(i, pax[i]);
    return r;
}

struct Case {
    const char* name;
    RatesRT rt;
    int adults, child1, child2;
    const char* chargeSS;
    int age1, age2;
    double expected;
};

// pax(1..5) = 500, 400, 300, 200, 100 throughout.
const Case kCases[] = {
    {"one adult alone", record(), 1, 0, 0, "T", 12, 17, 500},
    {"two adults", record(), 2, 0, 0, "N", 12, 17, 800},
    {"three adults", record(), 3, 0, 0, "N", 12, 17, 1100},
    {"four adults", record(), 4, 0, 0, "N", 12, 17, 1300},
    {"six adults", record(), 6, 0, 0, "N", 12, 17, 800 + 300 + 200 + 2 * 100},
    {"no adults, no children", record(), 0, 0, 0, "N", 12, 17, 0},
    {"unit price whatever the guests", record(2), 3, 2, 0, "N", 12, 17, 400},
    // Single adult with children, by ChargeSSRate.
    {"N, band rate 0: adult alone, child amount 0", record(1, 5, "R", 0), 1, 1, 0, "N", 12, 17, 500},
    {"N, band charged: adult pays sharing", record(1, 5, "R", 150), 1, 1, 0, "N", 12, 17, 400 + 150},
    {"empty lies within NS", record(1, 5, "R", 150), 1, 1, 0, "", 12, 17, 400 + 150},
    {"NS lies within NS", record(1, 5, "R", 150), 1, 1, 0, "NS", 12, 17, 400 + 150},
    {"T: adult and free child pay sharing", record(1, 5, "F", 0), 1, 1, 0, "T", 12, 17, 400 + 400},
    {"T: only the first child takes the shared rate", record(1, 5, "P", 50), 1, 2, 0, "T", 12, 17,
     400 + 400 + 200},
    {"S: charged band, first child sharing", record(1, 5, "P", 50), 1, 2, 0, "S", 12, 17, 400 + 400 + 200},
    {"S: band rate 0 keeps adult alone, child by flag", record(1, 5, "F", 0), 1, 1, 0, "S", 12, 17, 500},
    {"S: uncharged band 2 leaves the shared rate to band 1", record(1, 5, "R", 150, "R", 0), 1, 1, 1, "S", 12, 17,
     400 + 0 + 400},
    {"ST: adult alone, child by flag", record(1, 5, "R", 150), 1, 1, 0, "ST", 12, 17, 500 + 150},
    {"X: adult alone, child by flag", record(1, 5, "R", 150), 1, 1, 0, "X", 12, 17, 500 + 150},
    // Child bands.
    {"band 1 free", record(1, 5, "F", 99), 2, 1, 0, "N", 12, 17, 800},
    {"band 2 F is an amount", record(1, 5, "", 0, "F", 99), 2, 0, 1, "N", 12, 17, 800 + 99},
    {"percent of sharing price", record(1, 5, "P", 25), 2, 1, 0, "N", 12, 17, 800 + 100},
    {"S at position 3, held at MaxAdults 3", record(1, 3, "", 0, "S", 50), 2, 0, 2, "N", 12, 17, 800 + 150 + 150},
    {"amounts at positions 3, 4, 5 and 5 again", record(1, 6, "R", 250), 2, 4, 0, "N", 12, 17,
     800 + 250 + 200 + 100 + 100},
    {"amount equal to the position price", record(1, 5, "R", 300), 2, 1, 0, "N", 12, 17, 800 + 300},
    {"band 2 before band 1 takes position 3", record(1, 5, "R", 1000, "R", 1000), 2, 1, 1, "N", 12, 17,
     800 + 300 + 200},
    {"band not in use costs nothing but moves the position", record(1, 5, "R", 1000, "R", 1000), 2, 1, 1, "N", 12,
     0, 800 + 200},
    {"MaxAdults 0: amounts priced against pax(0)", record(1, 0, "R", 100, "S", 50), 2, 1, 1, "N", 12, 17, 800},
    {"MaxAdults 0: percent still of pax(2)", record(1, 0, "P", 50), 2, 1, 0, "N", 12, 17, 800 + 200},
};

// As the expectations trace: once two adults share, each of the first two pays pax(2), and further
// adults pay pax(3), pax(4), pax(5) and then pax(5) again, so four adults cost 400 + 400 + 300 +
// 200 = 1300. A child at a fixed amount pays no more than the price of the position it fills, so R
// 250 at positions 3 to 6 gives 250, 200, 100, 100.
TEST(NightPriceTest, TableOfCases)
{
    for (const Case& c : kCases) {
        NoGuests g;
        g.NoAdults = static_cast<qint16>(c.adults);
        g.Child1 = static_cast<qint16>(c.child1);
        g.Child2 = static_cast<qint16>(c.child2);
        const NightPriceTerms terms{QString::fromLatin1(c.chargeSS), static_cast<qint16>(c.age1),
                                    static_cast<qint16>(c.age2)};
        EXPECT_DOUBLE_EQ(nightPrice(&c.rt, g, terms), c.expected) << c.name;
    }
}

TEST(NightPriceTest, ChildPercentagesKeepTheirHalfCentForTheRounding)
{
    // Two adults at pax(2) each and one child at a percentage of pax(2): the
    // exact night price ends in half a cent, which the caller rounds to even.
    struct Case {
        const char* flag;
        double pax2, percent, rounded;
    } const cases[] = {{"P", 10.7, 45, 26.22}, {"P", 11.9, 55, 30.34}, {"P", 16.1, 45, 39.44},
                       {"P", 299.3, 45, 733.28}, {"P", 299.9, 65, 794.74}, {"S", 16.3, 55, 41.56}};
    for (const Case& c : cases) {
        // MaxAdults 2, and the band 1 flag and percentage of the case; with pax(2) at 10.7 and 45
        // %, the night is 21.40 + 4.815 = 26.215, which rounds to 26.22.
        RatesRT r = record(1, 2, c.flag, c.percent);
        r.setPax(2, c.pax2);
        NoGuests g;
        g.NoAdults = 2;
        g.Child1 = 1;
        const NightPriceTerms terms{QStringLiteral("N"), 12, 17};
        EXPECT_EQ(roundAmount(nightPrice(&r, g, terms)), c.rounded) << c.flag << " " << c.percent << "% of " << c.pax2;
    }
}

TEST(NightPriceTest, AdultsAndChildrenAddUpInExactDecimal)
{
    // The adults' prices and a child's 25 % or 35 % of pax(2) add up to a
    // half cent exactly; added in binary they lean off it before the rounding.
    struct Case {
        int adults;
        double pax2, pax3, pax4, pax5, percent;
        double exact, rounded;
    } const cases[] = {
        {3, 10.42, 20.15, 0, 0, 25, 43.595, 43.60},
        {4, 16.70, 21.81, 19.72, 0, 35, 80.775, 80.78},
        {4, 54.30, 54.08, 35.67, 0, 25, 211.925, 211.92},
        {6, 26.86, 29.99, 44.49, 22.30, 25, 179.515, 179.52},
    };
    for (const Case& c : cases) {
        RatesRT r = record(1, 6, "P", c.percent);
        r.setPax(2, c.pax2);
        r.setPax(3, c.pax3);
        r.setPax(4, c.pax4);
        r.setPax(5, c.pax5);
        NoGuests g;
        g.NoAdults = static_cast<qint16>(c.adults);
        g.Child1 = 1;
        // Three adults with pax(2) 10.42 and pax(3) 20.15 and a child at 25 % give 20.84 + 20.15 +
        // 2.605 = 43.595; EXPECT_EQ demands the double nearest that decimal, not a binary sum that
        // has drifted from it.
        const double price = nightPrice(&r, g, {QStringLiteral("N"), 12, 17});
        EXPECT_EQ(price, c.exact) << c.adults << " adults";
        EXPECT_EQ(roundAmount(price), c.rounded) << c.adults << " adults";
    }
}

TEST(NightPriceTest, NoRecordPricesZeroAndPaxIndexIsChecked)
{
    NoGuests g;
    g.NoAdults = 2;
    // pax(0) reads 0, and that is the price the MaxAdults 0 rows of the table charge fixed child
    // amounts against.
    EXPECT_EQ(nightPrice(nullptr, g, {}), 0);
    RatesRT r;
    EXPECT_EQ(r.pax(0), 0);
    EXPECT_THROW(r.pax(6), std::out_of_range);
    EXPECT_THROW(r.setPax(-1, 1), std::out_of_range);
}

} // namespace
