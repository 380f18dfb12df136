#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/ExactDecimal.h"
#include "platform/FileWrite.h"
#include "platform/Transaction.h"
#include "support/BinaryMoneySums.h"
#include "support/HalfCents.h"
#include "support/ScopedEnv.h"
#include "support/SharedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <stop_token>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = Database::create(dir.filePath(QStringLiteral("t.db")), {});
        db->execute(QStringLiteral("create table t (id integer primary key autoincrement, "
                                   "name text collate nocase not null default '', n integer, d text, x real)"));
    }
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(DatabaseTest, OpenRefusesMissingFileGarbageAndWrongKey)
{
    EXPECT_THROW(Database::open(dir.filePath(QStringLiteral("none.db")), {}), DbError);
    {
        QFile f(dir.filePath(QStringLiteral("junk.db")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    EXPECT_THROW(Database::open(dir.filePath(QStringLiteral("junk.db")), {}), DbError);

    const QString secret = dir.filePath(QStringLiteral("secret.db"));
    Database::create(secret, "right")->execute(QStringLiteral("create table a (b)"));
    EXPECT_THROW(Database::open(secret, "wrong"), DbError);
    EXPECT_THROW(Database::open(secret, {}), DbError);
    EXPECT_NO_THROW(Database::open(secret, "right"));
}

TEST_F(DatabaseTest, BindsAndReadsEveryKindOfValue)
{
    db->execute(QStringLiteral("insert into t (name, n, d, x) values (?, ?, ?, ?)"),
                {QStringLiteral("O'Brien; drop table t"), 42, QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7)), 2.5});
    EXPECT_EQ(db->lastInsertId(), 1);
    db->execute(QStringLiteral("insert into t (name, n, d) values (?, ?, ?)"), {QString(), true, QDate(2024, 3, 1)});

    Recordset rs = db->query(QStringLiteral("select * from t order by id"));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.getText(QStringLiteral("NAME")), QStringLiteral("O'Brien; drop table t"));
    EXPECT_EQ(rs.getInt(QStringLiteral("n")), 42);
    EXPECT_EQ(rs.getText(QStringLiteral("d")), QStringLiteral("2024-02-29 13:05:07"));
    EXPECT_EQ(rs.getDate(QStringLiteral("d")), QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7)));
    EXPECT_DOUBLE_EQ(rs.getDouble(QStringLiteral("x")), 2.5);
    rs.moveNext();
    EXPECT_EQ(rs.getText(QStringLiteral("name")), QString());
    EXPECT_TRUE(rs.getBool(QStringLiteral("n")));
    EXPECT_EQ(rs.getText(QStringLiteral("d")), QStringLiteral("2024-03-01 00:00:00"));
    EXPECT_TRUE(rs.isNull(QStringLiteral("x")));
    EXPECT_FALSE(rs.value(QStringLiteral("x")).isValid());
    EXPECT_THROW(rs.getDouble(QStringLiteral("x")), DbError);  // a Null where a value is expected
    EXPECT_THROW(rs.getText(QStringLiteral("nosuch")), DbError);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
}

// Columns are found by name whatever its letter case; of two columns of one
// name, the first answers to it however it is spelt.
TEST_F(DatabaseTest, AColumnNamedTwiceAnswersWithItsFirst)
{
    Recordset rs = db->query(QStringLiteral("select 1 as Id, 2 as ID, 3 as id, 4 as Other"));
    for (const char* name : {"Id", "ID", "id", "iD"})
        EXPECT_EQ(rs.getInt(QLatin1String(name)), 1) << name;
    EXPECT_EQ(rs.getInt(QStringLiteral("OTHER")), 4);
    EXPECT_TRUE(rs.hasField(QStringLiteral("other")));
    EXPECT_FALSE(rs.hasField(QStringLiteral("Othe")));
}

// The day at the start of a stored text, read by position for long scans.
TEST(DbDateDayOf, ReadsTheDayAtTheStartOfAStoredTextOrNothing)
{
    const std::pair<const char*, QDate> cases[] = {
        {"2024-02-29 00:00:00", QDate(2024, 2, 29)},
        {"1899-12-30 00:00:00", QDate(1899, 12, 30)},
        {"2024-03-05", QDate(2024, 3, 5)},
        {"2024-03-05 13:45:00 and more", QDate(2024, 3, 5)},
        {"2023-02-29 00:00:00", QDate()},  // no such day
        {"2024-13-01 00:00:00", QDate()},
        {"2024-03-0", QDate()},
        {"2024/03/05 00:00:00", QDate()},
        {"2024-0a-05 00:00:00", QDate()},
        {"20x4-03-05 00:00:00", QDate()},
        {"2024-03-5 00:00:00", QDate()},
        {"", QDate()},
    };
    for (const auto& [text, day] : cases) {
        EXPECT_EQ(DbDate::dayOf(QString::fromLatin1(text)), day) << text;
        EXPECT_EQ(DbDate::dayOf(QByteArrayView(text)), day) << text;
        // The whole value reads alike from stored bytes and from text.
        EXPECT_EQ(DbDate::fromText(QByteArrayView(text)), DbDate::fromText(QString::fromLatin1(text))) << text;
    }
    EXPECT_EQ(DbDate::fromText(QByteArrayView("2024-03-05 13:45:07")), DbDate::at(QDate(2024, 3, 5), QTime(13, 45, 7)));
    EXPECT_EQ(DbDate::fromText(QByteArrayView("2024-03-05")), DbDate::at(QDate(2024, 3, 5)));
}

TEST_F(DatabaseTest, TextBindsAsItsUtf8WhateverItsLengthOrLetters)
{
    const QString ascii255 = QString(255, QLatin1Char('a'));
    const QStringList texts = {QString(),
                               QStringLiteral(""),
                               QStringLiteral("Smith"),
                               QStringLiteral("Ángel Muñoz"),
                               QStringLiteral("room \U0001F600 view"),
                               QStringLiteral("a\0b"),
                               ascii255 + QStringLiteral("b"),
                               ascii255 + QStringLiteral("bc"),
                               ascii255 + QStringLiteral("é"),
                               QString(4000, QLatin1Char('z'))};
    for (const QString& text : texts) {
        db->execute(QStringLiteral("delete from t"));
        db->execute(QStringLiteral("insert into t (name) values (?)"), {text});
        Recordset rs = db->query(QStringLiteral("select name, typeof(name), length(cast(name as blob)) from t"));
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.value(0).toString(), text) << text.left(20).toStdString();
        EXPECT_EQ(rs.value(1).toString(), QStringLiteral("text"));
        EXPECT_EQ(rs.value(2).toLongLong(), text.toUtf8().size());
    }
}

TEST_F(DatabaseTest, WrongParameterCountAndBadSqlAreErrors)
{
    EXPECT_THROW(db->execute(QStringLiteral("insert into t (name) values (?)"), {}), DbError);
    EXPECT_THROW(db->execute(QStringLiteral("insert into nowhere values (1)")), DbError);
}

// Statements are kept prepared by their text: a reused one must start clean,
// a second use while the first still runs must not disturb it, and a reader
// may outlive the connection.
TEST_F(DatabaseTest, ReusedStatementsStartCleanAndNeverShareARun)
{
    const QString insert = QStringLiteral("insert into t (name, n) values (?, ?)");
    for (int i = 1; i <= 3; ++i)
        db->execute(insert, {QStringLiteral("n%1").arg(i), i});
    EXPECT_THROW(db->execute(insert, {QStringLiteral("short")}), DbError);
    // A failed run leaves no binding behind for the next one.
    EXPECT_THROW(db->execute(QStringLiteral("insert into t (name, n) values (?, ?)"), {QVariant(), 9}), DbError);
    db->execute(QStringLiteral("insert into t (name, n) values (?, ?)"), {QStringLiteral("n4"), QVariant()});
    EXPECT_TRUE(db->scalar(QStringLiteral("select n from t where name = ?"), {QStringLiteral("n4")}).isNull());

    // The same query inside the loop over its own rows.
    const QString byId = QStringLiteral("select id, name from t where id >= ? order by id");
    QStringList seen;
    Recordset outer = db->query(byId, {1});
    for (; !outer.eof(); outer.moveNext()) {
        Recordset inner = db->query(byId, {outer.getInt(QStringLiteral("id"))});
        seen << outer.getText(QStringLiteral("name")) + QLatin1Char('/') + inner.getText(QStringLiteral("name"));
    }
    EXPECT_EQ(seen, QStringList({QStringLiteral("n1/n1"), QStringLiteral("n2/n2"), QStringLiteral("n3/n3"),
                                 QStringLiteral("n4/n4")}));
    // A reader stopped half-way holds nothing once it is gone: the table can change shape.
    {
        Recordset part = db->query(byId, {1});
        EXPECT_FALSE(part.eof());
    }
    db->execute(QStringLiteral("alter table t add column extra text"));
    EXPECT_EQ(db->query(QStringLiteral("select * from t")).fieldCount(), 6);

    Recordset survivor = db->query(byId, {2});
    db.reset();
    EXPECT_EQ(survivor.getText(QStringLiteral("name")), QStringLiteral("n2"));
    survivor.moveNext();
    EXPECT_EQ(survivor.getText(QStringLiteral("name")), QStringLiteral("n3"));
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommittedAndNests)
{
    {
        Transaction outer(*db);
        db->execute(QStringLiteral("insert into t (name) values ('kept')"));
        {
            Transaction inner(*db);
            db->execute(QStringLiteral("insert into t (name) values ('dropped')"));
        }
        {
            Transaction inner(*db);
            db->execute(QStringLiteral("insert into t (name) values ('inner')"));
            inner.commit();
        }
        outer.commit();
    }
    {
        Transaction abandoned(*db);
        db->execute(QStringLiteral("insert into t (name) values ('lost')"));
    }
    EXPECT_FALSE(db->inTransaction());
    Recordset rs = db->query(QStringLiteral("select group_concat(name, ',') from t order by id"));
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("kept,inner"));
}

// In a database folder another account may write, a link put where the
// engine keeps its journal would take the pages of a save into that account's
// file, or, waiting there at the next start, roll the database back from it.
// Put there before a save, while the save already holds its lock, or before
// the database is opened, the link is never written through nor read from:
// the save or the open is refused with the link named, and works once the
// link is gone.
TEST_F(DatabaseTest, AJournalThatIsALinkIsNeitherWrittenThroughNorRolledBackFrom)
{
    db->execute(QStringLiteral("insert into t (name) values ('as stored')"));
    const QString path = db->path();
    const QString journal = path + QStringLiteral("-journal");
    const QString theirs = dir.filePath(QStringLiteral("theirs"));
    const QByteArray theirBytes = QByteArray("another account's file ").repeated(200);
    const auto plant = [&] {
        QFile file(theirs);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(theirBytes);
        file.close();
        ASSERT_TRUE(QFile::link(theirs, journal));
    };
    const auto save = [](Database& on) {
        ImmediateTransaction transaction(on);
        on.execute(QStringLiteral("update t set name = 'saved'"));
        transaction.commit();
    };
    const auto theirsNow = [&] {
        QFile file(theirs);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    };
    const auto expectRefusedForTheLink = [&](const std::function<void()>& action) {
        try {
            action();
            ADD_FAILURE() << "not refused";
        } catch (const DbError& e) {
            EXPECT_EQ(e.cause(), DbError::Cause::SideFileLink) << e.message().toStdString();
            EXPECT_EQ(e.file(), journal);
        }
        EXPECT_EQ(theirsNow(), theirBytes);
        ASSERT_TRUE(QFileInfo(journal).isSymLink());
        ASSERT_TRUE(QFile::remove(journal));
    };

    plant();
    expectRefusedForTheLink([&] { save(*db); });
    EXPECT_FALSE(db->inTransaction());

    expectRefusedForTheLink([&] {
        ImmediateTransaction transaction(*db);
        plant();
        db->execute(QStringLiteral("update t set name = 'saved'"));
        transaction.commit();
    });
    EXPECT_EQ(db->scalar(QStringLiteral("select name from t")).toString(), QStringLiteral("as stored"));

    db.reset();
    plant();
    expectRefusedForTheLink([&] { Database::open(path, {}); });
    db = Database::open(path, {});
    EXPECT_EQ(db->scalar(QStringLiteral("select name from t")).toString(), QStringLiteral("as stored"));
    save(*db);
    EXPECT_EQ(db->scalar(QStringLiteral("select name from t")).toString(), QStringLiteral("saved"));
    EXPECT_FALSE(QFile::exists(journal));
}

TEST_F(DatabaseTest, RollbackActionsRunOnlyWhenTheirWorkDoesNotLand)
{
    QStringList undone;
    auto note = [&](const char* what) { return [&undone, what] { undone << QString::fromLatin1(what); }; };
    db->onRollback(note("outside any transaction"));
    {
        Transaction outer(*db);
        db->onRollback(note("outer"));
        {
            Transaction inner(*db);
            db->onRollback(note("inner rolled back"));
        }
        EXPECT_EQ(undone, QStringList({"inner rolled back"}));
        {
            Transaction inner(*db);
            db->onRollback(note("inner committed"));
            inner.commit();
        }
        EXPECT_EQ(undone.size(), 1);
    }
    // The outer guard rolls back: what its committed inner guard did goes too, last first.
    EXPECT_EQ(undone, QStringList({"inner rolled back", "inner committed", "outer"}));

    undone.clear();
    {
        Transaction outer(*db);
        {
            Transaction inner(*db);
            db->onRollback(note("landed"));
            inner.commit();
        }
        outer.commit();
    }
    {
        Transaction later(*db);
    }
    EXPECT_TRUE(undone.isEmpty());
}

// A write-locked transaction nested in one that began deferred would hold
// no lock of its own: its reads could change under it and its first write
// could fail at once instead of waiting. That case is an error, never a quiet
// savepoint; inside a write-locked one it nests like any guard.
TEST_F(DatabaseTest, AWriteLockedTransactionNestsOnlyInAWriteLockedOne)
{
    {
        Transaction outer(*db);
        db->scalar(QStringLiteral("select count(*) from t"));
        EXPECT_THROW(ImmediateTransaction inner(*db), DbError);
        db->execute(QStringLiteral("insert into t (name) values ('outer')"));
        outer.commit();
    }
    {
        ImmediateTransaction outer(*db);
        {
            ImmediateTransaction inner(*db);
            db->execute(QStringLiteral("insert into t (name) values ('dropped')"));
        }
        {
            Transaction inner(*db);
            ImmediateTransaction innermost(*db);
            db->execute(QStringLiteral("insert into t (name) values ('nested')"));
            innermost.commit();
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_FALSE(db->inTransaction());
    // The rule is the open transaction's: after a write-locked one ended, a
    // deferred one is deferred again.
    {
        Transaction later(*db);
        EXPECT_THROW(ImmediateTransaction inner(*db), DbError);
    }
    Recordset rs = db->query(QStringLiteral("select group_concat(name, ',') from t order by id"));
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("outer,nested"));
}

// A COMMIT that fails (the file locked past the busy time) leaves nothing
// stored, and what the work handed out in memory (new keys) goes back, for
// both kinds of transaction; the guard can then be let go as usual.
TEST_F(DatabaseTest, AFailedCommitRollsBackAndRunsTheRollbackActions)
{
    db->setStatementHook([](const QString& sql) {
        if (sql == QLatin1String("COMMIT"))
            throw DbError(QStringLiteral("database is locked"));
    });
    for (bool writeLocked : {false, true}) {
        SCOPED_TRACE(writeLocked ? "write-locked" : "deferred");
        QStringList undone;
        const auto work = [&](Transaction& guard) {
            db->execute(QStringLiteral("insert into t (name) values ('lost')"));
            db->onRollback([&undone] { undone << QStringLiteral("outer key"); });
            {
                Transaction inner(*db);
                db->onRollback([&undone] { undone << QStringLiteral("inner key"); });
                inner.commit();
            }
            EXPECT_THROW(guard.commit(), DbError);
            EXPECT_TRUE(db->inTransaction());
            EXPECT_TRUE(undone.isEmpty());
        };
        if (writeLocked) {
            ImmediateTransaction guard(*db);
            work(guard);
        } else {
            Transaction guard(*db);
            work(guard);
        }
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(undone, QStringList({"inner key", "outer key"}));
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from t")).toInt(), 0);
    }
    db->setStatementHook({});
}

TEST_F(DatabaseTest, TextComparisonsIgnoreCaseBeyondAscii)
{
    for (const char* n : {"Ángel", "muñoz", "Smith"})
        db->execute(QStringLiteral("insert into t (name) values (?)"), {QString::fromUtf8(n)});
    struct Case {
        const char* sql;
        const char* arg;
        int count;
    } cases[] = {
        {"select count(*) from t where name = ?", "ÁNGEL", 1},
        {"select count(*) from t where name = ?", "SMITH", 1},
        {"select count(*) from t where name like ?", "MUÑ%", 1},
        {"select count(*) from t where name like ?", "á_gel", 1},
        {"select count(*) from t where lower(name) = ?", "ángel", 1},
        {"select count(*) from t where name like ?", "%z", 1},
        {"select count(*) from t where name like ?", "m", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db->scalar(QString::fromUtf8(c.sql), {QString::fromUtf8(c.arg)}).toInt(), c.count)
            << c.sql << " " << c.arg;
}

TEST_F(DatabaseTest, ExactSumAndAverageAddAmountsInDecimal)
{
    // Amounts with half cents, held in whole thousandths (support/HalfCents):
    // each group's sum is worked out in whole numbers, and the double nearest
    // it is what the aggregates must give.
    std::mt19937 random(46);
    struct Group {
        long long mills = 0;
        long long count = 0;
        double binary = 0;  // the amounts added as doubles
    };
    std::map<int, Group> groups;
    {
        Transaction t(*db);
        for (int g = 1; g <= 60; ++g)
            for (unsigned i = 0, n = 2 + random() % 40; i < n; ++i) {
                const long long mills = HalfCents::halfCent(random);
                const long long signedMills = random() % 5 == 0 ? -mills : mills;
                db->execute(QStringLiteral("insert into t (n, x) values (?, ?)"), {g, HalfCents::amount(signedMills)});
                groups[g].mills += signedMills;
                groups[g].binary += HalfCents::amount(signedMills);
                ++groups[g].count;
            }
        t.commit();
    }
    int binaryMisses = 0;
    for (Recordset rs = db->query(QStringLiteral("select n, exact_sum(x), exact_avg(x) from t group by n"));
         !rs.eof(); rs.moveNext()) {
        const Group& g = groups.at(rs.value(0).toInt());
        const double sum = HalfCents::amount(g.mills);
        EXPECT_EQ(rs.value(1).toDouble(), sum) << "group " << rs.value(0).toInt();
        EXPECT_EQ(rs.value(2).toDouble(), double(g.mills) / double(1000 * g.count)) << "group " << rs.value(0).toInt();
        binaryMisses += g.binary != sum ? 1 : 0;
    }
    EXPECT_GT(binaryMisses, 10) << "the table must be one that binary addition gets wrong";
}

// In the test programs SQLite's own sum(), avg() and total() refuse a figure
// with decimals, so that no query a test runs adds money in binary; whole
// numbers add up as SQLite adds them.
TEST_F(DatabaseTest, TheTestsRefuseABinarySumOfFiguresWithDecimals)
{
    const QVariantList rows[] = {{1, 2}, {1, 3.0}, {1, QVariant()}, {2, 0.1}, {2, 5}, {3, 9223372036854775807LL},
                                 {3, 1}, {4, QStringLiteral("0.5")}};
    for (const QVariantList& row : rows)
        db->execute(QStringLiteral("insert into t (n, x) values (?, ?)"), row);
    const QVariant whole = db->scalar(QStringLiteral("select sum(n) from t where n < 3"));
    EXPECT_EQ(whole.typeId(), QMetaType::LongLong);
    EXPECT_EQ(whole.toLongLong(), 7);
    EXPECT_EQ(db->scalar(QStringLiteral("select sum(x) from t where n = 1")).toDouble(), 5.0);
    EXPECT_EQ(db->scalar(QStringLiteral("select total(x) from t where n = 9")).toDouble(), 0.0);
    EXPECT_TRUE(db->scalar(QStringLiteral("select sum(x) from t where n = 9")).isNull());
    EXPECT_EQ(db->scalar(QStringLiteral("select avg(x) from t where n = 1")).toDouble(), 2.5);
    EXPECT_EQ(db->scalar(QStringLiteral("select total(x) from t where n = 3")).toDouble(), 9223372036854775808.0);
    for (const char* sql : {"select sum(x) from t where n = 2", "select avg(x) from t",
                            "select total(x) from t where n = 4"}) {
        SCOPED_TRACE(sql);
        try {
            db->scalar(QString::fromLatin1(sql));
            ADD_FAILURE() << "not refused";
        } catch (const DbError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(BinaryMoneySums::refusal))) << e.what();
        }
    }
    const QString past64Bits = QStringLiteral(" from (select 9223372036854775807 as v union all select 1)");
    EXPECT_THROW(db->scalar(QStringLiteral("select sum(v)") + past64Bits), DbError);  // integer overflow
    EXPECT_EQ(db->scalar(QStringLiteral("select total(v)") + past64Bits).toDouble(), 9223372036854775808.0);
}

TEST_F(DatabaseTest, ExactAggregatesSkipNullTakeAnyAmountAndRefuseOnlyTheUnworkable)
{
    auto sums = [&](const char* where) {
        const QString from = QStringLiteral(" from t where ") + QLatin1String(where);
        return std::pair{db->scalar(QStringLiteral("select exact_sum(x)") + from),
                         db->scalar(QStringLiteral("select exact_avg(x)") + from)};
    };
    EXPECT_TRUE(sums("1").first.isNull());
    EXPECT_TRUE(sums("1").second.isNull());
    const QVariantList rows[] = {
        {1, 9e14}, {1, 9e14}, {1, 0.01}, {1, QVariant()},   // past 10^15: two typed amounts and a cent
        {2, 0.1},  {2, 0.2},  {2, QStringLiteral("0.3")},   // a text read as the number it shows
        {3, 4611686018427387905LL}, {3, 4611686018427387905LL},  // whole numbers beyond a double's 2^53
        {4, std::numeric_limits<double>::infinity()}, {4, 1},
        {6, 1e300}, {6, 0.01}, {6, -1e300},                 // large figures that cancel, leaving the cent
    };
    for (const QVariantList& row : rows)
        db->execute(QStringLiteral("insert into t (n, x) values (?, ?)"), row);
    EXPECT_EQ(sums("n = 1").first.toDouble(), 1800000000000000.01);
    EXPECT_EQ(sums("n = 1").second.toDouble(), 600000000000000.0033);
    EXPECT_EQ(sums("n = 2").first.toDouble(), 0.6);
    EXPECT_EQ(sums("n = 2").second.toDouble(), 0.2);
    EXPECT_EQ(sums("n = 3").first.toDouble(), 9223372036854775810.0);
    EXPECT_EQ(sums("n = 6").first.toDouble(), 0.01);
    EXPECT_EQ(sums("n = 6").second.toDouble(), 0.01 / 3);
    // Not finite: the statement fails with the arithmetic's own error, however it is run.
    EXPECT_THROW(sums("n = 4"), ExactDecimal::OutOfRange);
    EXPECT_THROW(
        for (Recordset rs = db->query(QStringLiteral("select n, exact_sum(x) from t group by n")); !rs.eof();)
            rs.moveNext(),
        ExactDecimal::OutOfRange);
    EXPECT_THROW(db->execute(QStringLiteral("insert into t (n, x) select 5, exact_sum(x) from t")),
                 ExactDecimal::OutOfRange);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from t where n = 5")).toInt(), 0);
    EXPECT_EQ(sums("n <> 4").first.toDouble(), 9225172036854775810.61);
}

// A number is read as SQLite itself reads a number column: a text that is
// the whole of a number is that number; a text that is no number, bytes and
// Null are refused with the Unreadable cause, never read as 0, and an exact
// sum over such a value fails its statement the same way.
TEST_F(DatabaseTest, NumbersAreReadOnlyFromWhatIsANumber)
{
    db->execute(QStringLiteral("create table v (k integer primary key, y)"));
    const struct {
        QVariant stored;
        std::optional<double> number;
        std::optional<qint64> whole;
    } cases[] = {{12, 12.0, 12},
                 {2.5, 2.5, 3},
                 {QStringLiteral("12.50"), 12.5, 13},
                 {QStringLiteral(" 7 "), 7.0, 7},
                 {QStringLiteral("-0.004"), -0.004, 0},
                 {QStringLiteral("abc"), std::nullopt, std::nullopt},
                 {QStringLiteral(""), std::nullopt, std::nullopt},
                 {QStringLiteral("12abc"), std::nullopt, std::nullopt},
                 {QStringLiteral("1,5"), std::nullopt, std::nullopt},
                 {QByteArray("12"), std::nullopt, std::nullopt},
                 {QVariant(), std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        db->execute(QStringLiteral("delete from v"));
        db->execute(QStringLiteral("insert into v (k, y) values (1, ?), (2, 1)"), {c.stored});
        const QString what = c.stored.toString();
        Recordset rs = db->query(QStringLiteral("select y from v order by k"));
        const auto cause = [&](auto read) {
            try {
                read();
            } catch (const DbError& e) {
                return std::optional(e.cause());
            }
            return std::optional<DbError::Cause>();
        };
        if (c.number) {
            EXPECT_EQ(rs.getDouble(QStringLiteral("y")), *c.number) << what.toStdString();
            EXPECT_EQ(rs.getInt(QStringLiteral("y")), *c.whole) << what.toStdString();
        } else {
            EXPECT_EQ(cause([&] { rs.getDouble(QStringLiteral("y")); }), DbError::Cause::Unreadable)
                << what.toStdString();
            EXPECT_EQ(cause([&] { rs.getInt(QStringLiteral("y")); }), DbError::Cause::Unreadable)
                << what.toStdString();
        }
        // The stored value is left as it was read.
        EXPECT_EQ(rs.value(0), c.stored) << what.toStdString();
        const auto sum = [&] { return db->scalar(QStringLiteral("select exact_sum(y) from v")); };
        if (c.number || c.stored.isNull())
            EXPECT_EQ(sum().toDouble(), c.number.value_or(0) + 1) << what.toStdString();
        else
            EXPECT_EQ(cause(sum), DbError::Cause::Unreadable) << what.toStdString();
    }
}

TEST_F(DatabaseTest, StatementHookCanFailAChosenStatement)
{
    db->setStatementHook([](const QString& sql) {
        if (sql.contains(QStringLiteral("boom")))
            throw DbError(QStringLiteral("injected"));
    });
    EXPECT_THROW(db->execute(QStringLiteral("insert into t (name) values ('boom')")), DbError);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from t")).toInt(), 0);
}

TEST_F(DatabaseTest, BackupCopyOpensWithTheSameKey)
{
    const QString path = dir.filePath(QStringLiteral("k.db"));
    auto keyed = Database::create(path, "pw");
    keyed->execute(QStringLiteral("create table a (b)"));
    keyed->execute(QStringLiteral("insert into a values (7)"));
    const QString copy = dir.filePath(QStringLiteral("copy.db"));
    keyed->backupTo(copy);
    keyed->backupTo(copy);  // over an earlier copy
    EXPECT_EQ(Database::open(copy, "pw")->scalar(QStringLiteral("select b from a")).toInt(), 7);
    EXPECT_THROW(Database::open(copy, {}), DbError);

    // The same for a file in WAL mode, whose copy is made page by page.
    keyed->executeScript(QStringLiteral("PRAGMA journal_mode = WAL; insert into a values (8)"));
    keyed->backupTo(copy);
    EXPECT_EQ(Database::open(copy, "pw")->scalar(QStringLiteral("select group_concat(b) from a")).toString(),
              QStringLiteral("7,8"));
    EXPECT_THROW(Database::open(copy, {}), DbError);
}

// Another PC in the middle of a write: the copy holds the last committed state,
// and making it costs no connection of this process its lock on the file, so
// a third PC is still refused the write until that one commits.
// A copy made inside this connection's own transaction is refused.
TEST_F(DatabaseTest, BackupCopyHoldsOnlyCommittedRows)
{
    const QString path = dir.filePath(QStringLiteral("shared.db"));
    auto here = Database::create(path, {});
    here->execute(QStringLiteral("create table a (b)"));
    here->execute(QStringLiteral("insert into a values (7)"));
    auto other = Database::open(path, {});
    other->execute(QStringLiteral("BEGIN IMMEDIATE"));
    other->execute(QStringLiteral("insert into a values (8)"));
    const QString copy = dir.filePath(QStringLiteral("copy.db"));
    here->backupTo(copy);
    EXPECT_TRUE(runOtherPcs(QStringLiteral("BackupWhileLocked.ThirdPc"), 1, path));
    EXPECT_NO_THROW(other->execute(QStringLiteral("COMMIT")));
    EXPECT_EQ(here->scalar(QStringLiteral("select group_concat(b) from a")).toString(), QStringLiteral("7,8"));
    EXPECT_EQ(here->scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(Database::open(copy, {})->scalar(QStringLiteral("select group_concat(b) from a")).toString(),
              QStringLiteral("7"));

    Transaction open(*here);
    EXPECT_THROW(here->backupTo(copy), DbError);
}

// The third PC of the test above: told its rows are stored while another
// connection holds the write lock, it would lose them to that connection's commit.
TEST(BackupWhileLocked, ThirdPc)
{
    if (otherPcNumber() == 0)
        GTEST_SKIP() << "one of the processes of DatabaseTest.BackupCopyHoldsOnlyCommittedRows";
    auto db = Database::open(otherPcFile(), {});
    db->execute(QStringLiteral("PRAGMA busy_timeout = 200"));
    EXPECT_THROW(
        {
            db->execute(QStringLiteral("BEGIN IMMEDIATE"));
            for (int i = 0; i < 200; ++i)
                db->execute(QStringLiteral("insert into a values (?)"), {1000 + i});
            db->execute(QStringLiteral("COMMIT"));
        },
        DbError);
}

// Another tool may switch the file to WAL, where committed pages wait in a
// second file and are moved into the first while a writer works: every copy
// is still one committed state holding every commit made before it began,
// and a file of its own.
TEST_F(DatabaseTest, BackupOfAWalFileUnderAWriterIsOneCommittedState)
{
    const QString path = dir.filePath(QStringLiteral("wal.db"));
    auto tool = Database::create(path, {});
    auto here = Database::open(path, {});  // opened before the switch
    tool->executeScript(QStringLiteral("PRAGMA journal_mode = WAL; create table a (batch integer, n integer)"));
    tool.reset();
    std::atomic<int> committed = 0;
    std::atomic<bool> writing = true;
    std::string writerFailure;
    // Stopped and joined however the test leaves.
    std::jthread writer([&](const std::stop_token& stop) {
        try {
            auto w = Database::open(path, {});
            for (int batch = 1; !stop.stop_requested(); ++batch) {
                ImmediateTransaction t(*w);
                for (int n = 0; n < 10; ++n)
                    w->execute(QStringLiteral("insert into a values (?, ?)"), {batch, n});
                t.commit();
                committed = batch;
                if (batch % 5 == 0)
                    w->execute(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
            }
        } catch (const std::exception& e) {
            writerFailure = e.what();
        }
        writing = false;
    });
    const QString copy = dir.filePath(QStringLiteral("copy.db"));
    while (committed < 3 && writing)
        std::this_thread::yield();
    for (int i = 0; i < 20; ++i) {
        const int before = committed;
        here->backupTo(copy);
        auto c = Database::open(copy, {});
        const int rows = c->scalar(QStringLiteral("select count(*) from a")).toInt();
        EXPECT_EQ(c->scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(rows % 10, 0) << "a commit half in the copy";
        EXPECT_GE(rows, before * 10) << "a commit made before the copy is missing";
        EXPECT_EQ(c->scalar(QStringLiteral("pragma journal_mode")).toString(), QStringLiteral("delete"));
    }
    writer.request_stop();
    writer.join();
    EXPECT_EQ(writerFailure, "");
}

// The page copy of a backup is made in a folder of the user's own; one cut
// short by a kill (here SQLite's files of a copy, the process killed while
// they are open) is taken away by the next backup, while a copy another
// backup is still making (its lock held) is kept.
TEST_F(DatabaseTest, APageCopyLeftByAKillGoesWithTheNextBackup)
{
    if (qEnvironmentVariableIsSet("DESKVEL_KILLED_PAGE_COPY")) {
        const FileWrite::ScratchFile scratch(QStringLiteral("copy.db"));
        ASSERT_TRUE(scratch.ok());
        Database::create(scratch.path(), "pw")
            ->executeScript(QStringLiteral("PRAGMA journal_mode = WAL; create table a (b); insert into a values (1)"));
        auto open = Database::open(scratch.path(), "pw");
        open->execute(QStringLiteral("insert into a values (2)"));
        ::raise(SIGKILL);
    }
    QTemporaryDir cache;
    const ScopedEnv cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString folder = FileWrite::scratchFolder();
    ASSERT_TRUE(folder.startsWith(cache.path())) << folder.toStdString();
    const auto left = [&folder] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    std::optional<FileWrite::ScratchFile> live(std::in_place, QStringLiteral("copy.db"));
    ASSERT_TRUE(live->ok());
    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0700u);

    QProcess killed;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESKVEL_KILLED_PAGE_COPY"), QStringLiteral("1"));
    killed.setProcessEnvironment(env);
    killed.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=DatabaseTest.APageCopyLeftByAKillGoesWithTheNextBackup")});
    ASSERT_TRUE(killed.waitForFinished(120000));
    EXPECT_EQ(killed.exitStatus(), QProcess::CrashExit);
    QStringList dead = left();
    dead.removeAll(QFileInfo(live->path()).fileName());
    ASSERT_EQ(dead.size(), 3) << dead.join(QLatin1Char(' ')).toStdString();

    const QString path = dir.filePath(QStringLiteral("wal.db"));
    auto here = Database::create(path, "pw");
    here->executeScript(QStringLiteral("PRAGMA journal_mode = WAL; create table a (b); insert into a values (7)"));
    const QString copy = dir.filePath(QStringLiteral("copy.db"));
    here->backupTo(copy);
    EXPECT_EQ(Database::open(copy, "pw")->scalar(QStringLiteral("select b from a")).toInt(), 7);
    EXPECT_EQ(left(), QStringList{QFileInfo(live->path()).fileName()});
    live.reset();
    EXPECT_EQ(left(), QStringList());
}

} // namespace
