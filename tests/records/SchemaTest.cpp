/*
 * Checks the database the program creates against a separate checklist file and against fixed
 * expectations, each test on a fresh database from TestFolder. The first test reads
 * schema_columns.txt, where each line other than blanks and '#' comments is "table: column column
 * ...". It compares those names, in order, with what SQLite reports, then checks that the database
 * has no table the checklist lacks. The other tests cover the seeded lookup rows, key numbering
 * after a delete, and a set of zero-count consistency queries over the generated demo diary.
 */
#include "support/TestFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The checklist of tables and columns is kept apart from the schema script,
// so a column dropped or misspelt in the script shows here.
TEST(Schema, DeliveredDatabaseHasEveryTableAndColumnInOrder)
{
    // DESKVEL_SOURCE_DIR must expand to a string literal, which the compiler joins with the path,
    // so the checklist is read from the source tree.
    QFile list(QStringLiteral(DESKVEL_SOURCE_DIR "/resources/schema_columns.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    TestFolder folder;
    auto db = folder.createDatabase();
    int tables = 0;
    while (!list.atEnd()) {
        // Trimming drops the trailing newline and stray blanks, so an indented or padded line
        // still parses and a whitespace-only line counts as empty.
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // For a line "room: x  y" the table is "room", and the expected list is {"x", "y"}. The
        // text after the first colon is split on spaces, and SkipEmptyParts stops a double space
        // from adding an empty name.
        const QString table = line.section(QLatin1Char(':'), 0, 0).trimmed();
        const QStringList expected = line.section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList actual;
        // A pragma takes no parameters; the name comes from the checklist, not from a user.
        for (Recordset rs = db->query(QStringLiteral("pragma table_info(\"%1\")").arg(table)); !rs.eof(); rs.moveNext())
            actual << rs.getText(QStringLiteral("name"));
        EXPECT_EQ(actual, expected) << table.toStdString();
        // Counts checklist lines, so a table listed twice would break the final count check.
        ++tables;
    }
    // Names starting with "sqlite" are SQLite's own tables, such as the sequence table
    // AUTOINCREMENT keeps, and are excluded. An equal count proves no extra table exists beyond
    // those checked above.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' "
                                        "and name not like 'sqlite%'")).toInt(), tables);
}

TEST(Schema, DeliveredRows)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    // One expected status row: its code and the red, green and blue values stored for it.
    struct Status {
        const char* code;
        int red, green, blue;
    } colours[] = {{"C", 85, 185, 255}, {"W", 175, 240, 255}, {"P", 255, 220, 255}, {"R", 255, 180, 255},
                   {"S", 170, 220, 130}, {"O", 205, 60, 100}, {"U", 200, 200, 200}};
    for (const Status& s : colours) {
        Recordset rs = db->query(QStringLiteral("select * from status where status = ?"), {QString::fromLatin1(s.code)});
        ASSERT_FALSE(rs.eof()) << s.code;
        EXPECT_EQ(rs.getInt(QStringLiteral("red")), s.red) << s.code;
        EXPECT_EQ(rs.getInt(QStringLiteral("green")), s.green) << s.code;
        EXPECT_EQ(rs.getInt(QStringLiteral("blue")), s.blue) << s.code;
    }
    // Seven codes are checked above, so any further status row fails here.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from status")).toInt(), 7);
    // The ordered letters are glued into one string, so a missing, extra or duplicated fieldtype
    // changes the text in a single comparison.
    EXPECT_EQ(db->scalar(QStringLiteral("select group_concat(fieldtype, '') from "
                                        "(select fieldtype from clientxsort order by fieldtype)")).toString(),
              QStringLiteral("CFINOPST"));
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from qvversion")).toInt(), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from bbsetup")).toInt(), 0);
}

TEST(Schema, DeletedKeysAreNeverHandedOutAgainButCanBeRestored)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    db->execute(QStringLiteral("insert into client (surname) values ('A')"));
    db->execute(QStringLiteral("insert into client (surname) values ('B')"));
    // Keys 1 and 2 exist; deleting 2 leaves 1 as the highest key still present.
    db->execute(QStringLiteral("delete from client where bbclientid = 2"));
    db->execute(QStringLiteral("insert into client (surname) values ('C')"));
    // Plain rowid numbering would hand out 2 again, one above the highest remaining key; expecting
    // 3 proves the highest key ever used is remembered.
    EXPECT_EQ(db->lastInsertId(), 3);
    // An explicit key is still accepted, so a deleted client can be put back under its old number.
    db->execute(QStringLiteral("insert into client (bbclientid, surname) values (2, 'B')"));
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from client")).toInt(), 3);
}

// The demo diary is what the program is first tried on: every booking has its
// rooms, one nightly rate per night per room, no room is booked twice a night,
// and provisional bookings still hold their rooms.
TEST(Schema, DemoDiaryIsConsistent)
{
    TestFolder folder;
    auto db = folder.createDemoDatabase(QStringLiteral("demo.db"), 6);
    // At least 50 bookings, so the fault queries run over a filled diary and cannot pass by having
    // nothing to check.
    ASSERT_GT(db->scalar(QStringLiteral("select count(*) from booking")).toInt(), 50);
    // Each query counts rows that break a rule. A stay from 2024-03-01 to 2024-03-03 is two nights
    // by julianday, so each of its guest rooms needs two dailyrate rows dated on or after fromdate
    // and before todate.
    const char* const faults[] = {
        "select count(*) from booking b where not exists (select 1 from guest g where g.bbbookingid = b.bbbookingid)",
        "select count(*) from booking where todate <= fromdate",
        "select count(*) from guest g join booking b on b.bbbookingid = g.bbbookingid "
        "where (select count(*) from dailyrate d where d.bbbookingid = g.bbbookingid and d.bbroomid = g.bbroomid) "
        "!= cast(julianday(b.todate) - julianday(b.fromdate) as integer)",
        "select count(*) from dailyrate d join booking b on b.bbbookingid = d.bbbookingid "
        "where d.caldate < b.fromdate or d.caldate >= b.todate",
        "select count(*) from (select caldate, bbroomid from dailyrate group by caldate, bbroomid having count(*) > 1)",
        "select count(*) from guest g where not exists (select 1 from client c where c.bbclientid = g.bbclientid) "
        "or not exists (select 1 from room r where r.bbroomid = g.bbroomid)",
        "select count(*) from booking b where not exists (select 1 from client c where c.bbclientid = b.madeby)",
        "select count(*) from booking where status = 'P' and reserveduntil <= '2024-01-15 10:00:00'",
    };
    for (const char* sql : faults)
        EXPECT_EQ(db->scalar(QString::fromUtf8(sql)).toInt(), 0) << sql;
}

} // namespace
