/*
 * Tests the rate code lists against the database RatesTest gives. MealPlanCodes keeps the meal
 * plan names of the language set when it is made, and CurrencyCodes reads its currencies in
 * initialise, counted from 1. RateCode writes, reads and removes ratecode rows, and
 * rateDescription turns a rate id into text from the rows it leads to.
 */
#include "RatesFixture.h"

#include "app/MlStringModule.h"
#include "rates/CurrencyCodes.h"
#include "rates/MealPlanCodes.h"
#include "platform/DbError.h"
#include "rates/RateCode.h"

#include <stdexcept>

namespace {

using CodeListsTest = RatesTest;

// Puts the language back to English however the test ends, so later tests do not run in Spanish.
class EnglishAfter {
public:
    ~EnglishAfter() { changeLanguage(1033, QStringLiteral("English")); }
};

TEST_F(CodeListsTest, MealPlansByPositionInTheLanguageOfTheirMaking)
{
    EnglishAfter restore;
    changeLanguage(1033, QStringLiteral("English"));
    const MealPlanCodes english;
    EXPECT_EQ(english.Count(), 7);
    EXPECT_EQ(english.getMealPlan(1), QStringLiteral("Bed & Breakfast"));
    EXPECT_EQ(english.getMealPlan(4), QStringLiteral("Full Board"));
    EXPECT_EQ(english.getMealPlan(7), QStringLiteral("All Inclusive"));
    // Positions run from 1 to 7; 0 and 8 both throw.
    EXPECT_THROW(english.getMealPlan(0), std::out_of_range);
    EXPECT_THROW(english.getMealPlan(8), std::out_of_range);

    // After the change, the list made earlier keeps its English names, while a new list reads the
    // strings of the language now set.
    changeLanguage(3082, QStringLiteral("Spanish"));
    EXPECT_EQ(english.getMealPlan(4), QStringLiteral("Full Board"));
    EXPECT_EQ(MealPlanCodes().getMealPlan(4), getString(563, QString()));
    EXPECT_NE(MealPlanCodes().getMealPlan(4), QStringLiteral("Full Board"));
}

TEST_F(CodeListsTest, CurrenciesOrderedByName)
{
    // Emptying the table first leaves just the two rows inserted below.
    db().execute(QStringLiteral("delete from currencycode"));
    db().execute(QStringLiteral("insert into currencycode (currencycode, currencyname) values "
                                "('ZAR', 'Rand'), ('EUR', 'Euro')"));
    CurrencyCodes c;
    c.initialise(db());
    EXPECT_EQ(c.Count(), 2);
    // Index 1 is EUR although ZAR was inserted first: the rows are not kept in the order they were
    // inserted.
    EXPECT_EQ(c.getCurrencyCode(1), QStringLiteral("EUR"));
    EXPECT_EQ(c.getCurrencyCode(2), QStringLiteral("ZAR"));
    EXPECT_EQ(c.getCurrencyIndex(QStringLiteral("ZAR")), 2);
    // An unknown code gives -1 as its index and the text Error as its name, not an exception.
    EXPECT_EQ(c.getCurrencyIndex(QStringLiteral("USD")), -1);
    EXPECT_EQ(c.getCurrencyName(QStringLiteral("EUR")), QStringLiteral("Euro"));
    EXPECT_EQ(c.getCurrencyName(QStringLiteral("USD")), QStringLiteral("Error"));
    // An index past the count throws CurrencyIndexError, numbered 10000, with the call and its
    // index in the message.
    try {
        c.getCurrencyCode(3);
        FAIL() << "index 3 of 2 accepted";
    } catch (const CurrencyIndexError& e) {
        EXPECT_EQ(e.number(), 10000);
        EXPECT_STREQ(e.what(), "Incorrect index passed into getCurrencyCode(3)");
    }
}

TEST_F(CodeListsTest, RateCodeRecord)
{
    RateCode r;
    r.BBRateID = 7;
    r.Source = QStringLiteral("P");
    r.SourceID = 70;
    r.update(db());
    RateCode read;
    ASSERT_TRUE(read.fetch(db(), 7));
    EXPECT_EQ(read.Source, QStringLiteral("P"));
    EXPECT_EQ(read.SourceID, 70);
    // A fetch that finds no row returns false and leaves the record as it was, so BBRateID is
    // still 7.
    EXPECT_FALSE(read.fetch(db(), 8));
    EXPECT_EQ(read.BBRateID, 7);
    // The row written above is gone afterwards: the count falls to 0.
    RateCode::remove(db());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ratecode")).toInt(), 0);
}

TEST_F(CodeListsTest, RateDescriptions)
{
    db().execute(QStringLiteral("insert into roomtype (bbrtid, rtname) values (1, 'Double')"));
    db().execute(QStringLiteral("insert into rtmealplan (bbmealplanrc, bbrtid, bbmealplanid) values (10, 1, 3), (12, 1, 9)"));
    db().execute(QStringLiteral("insert into package (bbpackageid, packagecode) values (5, 'GOLF'), (6, 'SPA')"));
    db().execute(QStringLiteral("insert into packagert (bbprid, bbpackageid, bbrtid) values (20, 6, 1)"));
    db().execute(QStringLiteral("insert into ratecode (bbrateid, source, sourceid) values "
                                "(1, 'R', 10), (2, 'R', 11), (3, 'P', 20), (4, 'B', 5), (5, 'B', 20), (6, 'P', 5), (7, 'R', 12)"));
    struct Case {
        qint32 rate;
        QString text;
    };
    // Traced: 0 is manual and 99 has no ratecode row. 1 is R 10, the rtmealplan row of room type 1
    // (Double) with meal plan 3, while 2 is R 11 and finds no rtmealplan row. 3 is P 20, the
    // packagert row of package 6 (SPA), and 4 is B 5, package 5 (GOLF). 5 is B 20 and 6 is P 5,
    // ids that exist only in the other table, so both are not found.
    const Case cases[] = {
        {0, "Manual rates"},       {99, "(99) not found."}, {1, "Double - B&B and Dinner"}, {2, "(2) not found."},
        {3, "SPA"},                {4, "GOLF"},             {5, "(5) not found."},          {6, "(6) not found."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rateDescription(db(), c.rate), c.text) << c.rate;
    // A meal plan no code names: refused naming it, or, for a report, left out.
    try {
        rateDescription(db(), 7);
        ADD_FAILURE() << "a meal plan of 9 was described";
    } catch (const DbError& e) {
        // The error names the rtmealplan row keyed 12, the one whose meal plan 9 has no name.
        ASSERT_TRUE(e.place());
        EXPECT_EQ(e.place()->table, QStringLiteral("rtmealplan"));
        EXPECT_EQ(e.place()->key, QVariant(12));
    }
    std::optional<DbError> unreadPlan;
    // Given somewhere to put the error, the call does not throw: it describes the room type alone
    // and hands the error back as Unreadable.
    EXPECT_EQ(rateDescription(db(), 7, &unreadPlan), QStringLiteral("Double"));
    EXPECT_TRUE(unreadPlan && unreadPlan->cause() == DbError::Cause::Unreadable);
    EXPECT_EQ(MealPlanCodes().getMealPlan(7), QStringLiteral("All Inclusive"));
}

} // namespace
