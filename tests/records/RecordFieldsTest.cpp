/*
 * Tests single record behaviours against a fresh database that each test makes with its own
 * TestFolder, so no state passes between tests. They check that long non-ASCII notes survive
 * insert and edit whole, that a NULL external reference reads as an empty string, and that a
 * stored number outside a 16-bit member's range is refused. They also check the client's full-name
 * format and that deleting a client's extras writes one journal row per extra.
 */
#include "RecordTraits.h"

#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "support/TestFolder.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(Booking, LongNotesAreStoredWholeOnInsertAndOnEdit)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    Booking b;
    // Repeating a text with accented letters and a trailing space runs to thousands of characters.
    // Any truncation, trimming or encoding slip on insert then shows as a mismatch.
    b.Notes = QStringLiteral("Late arrival; ñandú \u00e9t\u00e9 ").repeated(300);
    b.update(*db);
    Booking read;
    ASSERT_TRUE(read.fetch(*db, b.BBBookingID));
    EXPECT_EQ(read.Notes, b.Notes);

    // Adding another 5000 characters tests the edit path on an already stored row. Comparing sizes
    // first tells truncation apart from garbled content.
    b.Notes += QStringLiteral("x").repeated(5000);
    b.update(*db);
    ASSERT_TRUE(read.fetch(*db, b.BBBookingID));
    EXPECT_EQ(read.Notes.size(), b.Notes.size());
    EXPECT_EQ(read.Notes, b.Notes);
}

TEST(Booking, ANullExternalReferenceReadsAsEmpty)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    // The raw insert sets only two columns, so ExtBookingID stays NULL and FromDate keeps the
    // column default. The fetch by key 1 relies on this row getting the first local key.
    db->execute(QStringLiteral("insert into booking (bookingid, status) values (4711, 'C')"));
    Booking b;
    // Preset to a non-empty value so the check below proves that fetch overwrites it with an empty
    // string instead of leaving the old text.
    b.ExtBookingID = QStringLiteral("stale");
    ASSERT_TRUE(b.fetch(*db, 1));
    EXPECT_TRUE(db->query(QStringLiteral("select * from booking")).isNull(QStringLiteral("ExtBookingID")));
    EXPECT_EQ(b.ExtBookingID, QString());
    EXPECT_EQ(b.BookingID, 4711);
    // A date column that the insert left alone reads back as DbDate::zero().
    EXPECT_EQ(b.FromDate, DbDate::zero());
}

// A stored value too wide for a 16-bit member is refused, not wrapped.
TEST(RecordRead, SixteenBitMembersRefuseValuesOutOfRange)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    client c;
    c.update(*db);
    Guest g;
    g.update(*db);
    // 65536 does not fit any 16-bit member. Written as raw SQL, it reaches the column unconverted.
    db->execute(QStringLiteral("update guest set child2 = 65536"));
    try {
        Guest().fetch(*db, g.BBGuestID);
        ADD_FAILURE() << "value was read";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("out of range"))) << e.what();
        // The refusal must say why ("out of range") and name the member, here Child2.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Child2"))) << e.what();
    }
    // A client's rate sheet out of range names no other sheet: the client is
    // read with it unknown, and is not written back with one made up.
    for (const char* stored : {"32768", "-32769"}) {
        SCOPED_TRACE(stored);
        // 32768 and -32769 lie one past each end of the qint16 range. The number goes into the SQL
        // as text, so SQLite stores it as is.
        db->execute(QStringLiteral("update client set bbratesheetid = %1").arg(QLatin1String(stored)));
        client read;
        ASSERT_TRUE(read.fetch(*db, c.BBClientID));
        EXPECT_FALSE(read.BBRateSheetID.has_value());
        // A real change forces update to write. The save must still throw Unreadable, because the
        // rate sheet read back unknown.
        read.Surname = QStringLiteral("Changed");
        try {
            read.update(*db);
            ADD_FAILURE() << "written";
        } catch (const DbError& e) {
            EXPECT_EQ(e.cause(), DbError::Cause::Unreadable) << e.what();
        }
        // Concatenating both columns checks in one scalar that neither was rewritten. The result
        // equals the stored number alone only while surname is still the empty value from the
        // first save.
        EXPECT_EQ(db->scalar(QStringLiteral("select bbratesheetid || surname from client")).toString(),
                  QLatin1String(stored));
    }
    // -32768 is the lowest qint16 and must be read as a value, not refused.
    db->execute(QStringLiteral("update client set bbratesheetid = -32768"));
    client edge;
    ASSERT_TRUE(edge.fetch(*db, c.BBClientID));
    EXPECT_EQ(edge.BBRateSheetID, -32768);
}

TEST(Client, FullNameIsMadeOfTitleNamesAndCompany)
{
    client c;
    c.Title = QStringLiteral("Mr");
    c.Surname = QStringLiteral("Smith");
    c.Company = QStringLiteral("Acme");
    // The parts are joined with single spaces, so the empty FirstName leaves a double space; the
    // company follows after " @ ".
    EXPECT_EQ(c.FullName(), QStringLiteral("Mr  Smith @ Acme"));
}

TEST(ClientExtra, DeleteForClientJournalsEachField)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    // Saves an extra for the given client key and returns its new local key. Called in order, the
    // four calls get keys 1, 2, 3 and 4.
    auto add = [&](qint32 clientKey, const char* type) {
        ClientExtra e;
        e.BBClientID = clientKey;
        e.FieldType = QString::fromLatin1(type);
        e.FieldValue = QStringLiteral("v");
        e.update(*db);
        return e.BBClientExtraID;
    };
    add(7, "P");
    // Key 2 belongs to client 8 and must survive the delete for client 7.
    const qint32 kept = add(8, "C");
    add(7, "I");
    add(7, "N");
    // Emptying the journal leaves only the rows that deleteForClient itself writes.
    db->execute(QStringLiteral("delete from dblog"));

    ClientExtra::deleteForClient(*db, 7);

    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from clientextra where bbclientid = 7")).toInt(), 0);
    EXPECT_TRUE(ClientExtra().fetch(*db, kept));
    QStringList rows;
    for (Recordset rs = db->query(QStringLiteral("select logtype || ' ' || tablename || ' ' || bbtableid as r "
                                                 "from dblog order by logid"));
         !rs.eof(); rs.moveNext())
        rows << rs.getText(QStringLiteral("r"));
    // One "D" row for each deleted extra, keys 1, 3 and 4 in that order, and none for key 2.
    EXPECT_EQ(rows, QStringList({QStringLiteral("D clientextra 1"), QStringLiteral("D clientextra 3"),
                                 QStringLiteral("D clientextra 4")}));
}

} // namespace
