#include "EveryColumn.h"

#include "platform/DbDate.h"
#include "records/BBSetup.h"
#include "platform/PasswordHash.h"
#include "support/TestFolder.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

BBSetup linked()
{
    BBSetup s;
    s.BBID = 32767;
    s.BBName = QStringLiteral("  Sea View Lodge  ");
    s.Password = QStringLiteral("p@ss word");
    s.Contacts = QStringLiteral("Anna");
    s.Address = QStringLiteral("1 Beach Road");
    s.Directions = QStringLiteral("Turn left\nat the pier");
    s.PhoneNo = QStringLiteral("021 555 0101");
    s.Faxno = QStringLiteral("021 555 0102");
    s.Cellno = QStringLiteral("082 555 0103");
    s.Email = QStringLiteral("info@example.com");
    s.WebSite = QStringLiteral("example.com");
    s.Conditions = QStringLiteral("No pets");
    s.BookingEmail = QStringLiteral("book@example.com");
    s.SMSCellno = QStringLiteral("082 555 0104");
    s.DepositPolicy = QStringLiteral("30% on booking");
    s.DepositPct = 30.5;
    s.PaymentOptions = 3;
    s.BankingDetails = QStringLiteral("Bank 123");
    s.ChildLowerLimit = 2;
    s.ChildAge1 = 6;
    s.ChildFlag1 = QStringLiteral("P");
    s.ChildRate1 = 50;
    s.ChildAge2 = 12;
    s.ChildFlag2 = QStringLiteral("A");
    s.ChildRate2 = 75.25;
    s.AllowSameDay = QStringLiteral("Y");
    s.FullDeposit = QStringLiteral("N");
    s.ChargeSSRate = QStringLiteral("S");
    s.CurrencyCode = QStringLiteral("ZAR");
    s.DepositDays = -4;
    s.SynchCounter = 2000000000;
    s.ZRPassword = QStringLiteral(" alt ");
    s.VatNo = QStringLiteral("4123");
    s.LastUpdated = QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58));
    return s;
}

int rowCount(Database& db)
{
    return db.scalar(QStringLiteral("select count(*) from bbsetup")).toInt();
}

TEST(BBSetupRecord, FetchOfAnEmptyTableAnswersNoAndChangesNothing)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    BBSetup fresh;
    EXPECT_FALSE(fresh.fetch(*db));
    EXPECT_TRUE(fresh == BBSetup());
    EXPECT_EQ(fresh.BBID, 0);
    EXPECT_EQ(fresh.LastUpdated, DbDate::zero());

    BBSetup held = linked();
    EXPECT_FALSE(held.fetch(*db));
    EXPECT_TRUE(held == linked());
}

TEST(BBSetupRecord, UpdateAddsOneRowAndThenEditsIt)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    BBSetup s = linked();
    s.update(*db);
    EXPECT_EQ(rowCount(*db), 1);
    BBSetup read;
    ASSERT_TRUE(read.fetch(*db));
    // The administrator password is kept only as a hash of what was given.
    EXPECT_NE(read.ZRPassword, s.ZRPassword);
    EXPECT_TRUE(PasswordHash::verify(read.ZRPassword, s.ZRPassword));
    read.ZRPassword = s.ZRPassword;
    EXPECT_TRUE(read == s);  // every other member, blanks and line breaks kept
    EXPECT_EQ(read.BBName, QStringLiteral("  Sea View Lodge  "));

    // Saving the fetched record again must not hash the hash.
    ASSERT_TRUE(read.fetch(*db));
    read.SynchCounter = 7;
    read.BBName = QStringLiteral("Fetching...");
    read.update(*db);
    EXPECT_EQ(rowCount(*db), 1);
    BBSetup again;
    ASSERT_TRUE(again.fetch(*db));
    EXPECT_TRUE(again == read);
    EXPECT_TRUE(PasswordHash::verify(again.ZRPassword, s.ZRPassword));

    BBSetup::remove(*db);
    EXPECT_EQ(rowCount(*db), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from dblog")).toInt(), 0);
}

TEST(BBSetupRecord, ANullLastUpdatedReadsAsTheFirstOfSeptember2004)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    db->execute(QStringLiteral("insert into bbsetup (bbid, bbname) values (12345, 'Lodge')"));
    BBSetup s;
    ASSERT_TRUE(s.fetch(*db));
    EXPECT_EQ(s.BBID, 12345);
    EXPECT_EQ(s.LastUpdated, QDateTime(QDate(2004, 9, 1), QTime(0, 1)));

    // Every text must hold a value; a Null number is a damaged one (below).
    expectEveryColumnRequired(*db, QStringLiteral("bbsetup"), [](Database& d) { BBSetup().fetch(d); },
                              {QStringLiteral("LastUpdated"), QStringLiteral("BBID"), QStringLiteral("DepositPct"),
                               QStringLiteral("PaymentOptions"), QStringLiteral("ChildLowerLimit"),
                               QStringLiteral("ChildAge1"), QStringLiteral("ChildRate1"), QStringLiteral("ChildAge2"),
                               QStringLiteral("ChildRate2"), QStringLiteral("DepositDays"),
                               QStringLiteral("SynchCounter")});
}

// The program cannot start without the setup row: a number in it that
// another program damaged (a text that is no number, bytes, one its field
// cannot hold, infinity) counts 0, as SQLite reads such a text, and the row
// is marked not read in full; the rest of the row reads as stored.
TEST(BBSetupRecord, ADamagedNumberCountsZeroAndMarksTheRow)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    linked().update(*db);
    BBSetup whole;
    ASSERT_TRUE(whole.fetch(*db));
    ASSERT_TRUE(whole.readInFull);
    struct Case {
        const char* column;
        QVariant stored;
        std::function<void(BBSetup&)> asRead;  // what the damaged value reads as
    };
    const Case cases[] = {
        {"DepositDays", QStringLiteral("abc"), [](BBSetup& s) { s.DepositDays = 0; }},
        {"BBID", 32768, [](BBSetup& s) { s.BBID = 0; }},
        {"SynchCounter", QByteArray("\x07"), [](BBSetup& s) { s.SynchCounter = 0; }},
        {"ChildAge2", QStringLiteral(""), [](BBSetup& s) { s.ChildAge2 = 0; }},
        {"DepositPct", QStringLiteral("1e999"), [](BBSetup& s) { s.DepositPct = 0; }},
        {"ChildRate1", QStringLiteral("half"), [](BBSetup& s) { s.ChildRate1 = 0; }},
        // A date that is no date is taken as never stamped, as a Null is.
        {"LastUpdated", QStringLiteral("soon"),
         [](BBSetup& s) { s.LastUpdated = QDateTime(QDate(2004, 9, 1), QTime(0, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        linked().update(*db);
        db->execute(QStringLiteral("update bbsetup set %1 = ?").arg(QLatin1String(c.column)), {c.stored});
        BBSetup read;
        ASSERT_TRUE(read.fetch(*db));
        BBSetup expected = whole;
        c.asRead(expected);
        expected.readInFull = false;
        expected.ZRPassword = read.ZRPassword;  // hashed afresh by each update
        EXPECT_TRUE(read == expected);
    }
}

} // namespace
