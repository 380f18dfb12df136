/*
 * Checks how extras are moved onto billing accounts, how a room's extras are compared with the
 * account it is billed to, and the order in which extras are listed. The fixture writes booking
 * and guest rows with plain SQL, saves extras through Extra::update, and reads back each extra's
 * account and the keys the dblog journal recorded. Cases that need fresh tables close the
 * connection and create a new database, so extra keys start again at 1. Every extra has the same
 * quantity, price and stock, so only room, account and day tell them apart.
 */
#include "records/Extra.h"
#include "records/ExtrasFromAccount.h"

#include "support/TestFolder.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// Bookings and booked rooms are written straight into their tables: these
// tests are about the extras only.
class ExtraAccounts : public ::testing::Test {
protected:
    ExtraAccounts() : db(folder.createDatabase()) {}

    // Only the key and the booking's account are written; the extras tests read nothing else of a
    // booking.
    void booking(qint32 key, qint32 account)
    {
        db->execute(QStringLiteral("insert into booking (bbbookingid, bbaccountid) values (?, ?)"), {key, account});
    }

    // A room with account 0 has no account of its own and is billed to its booking's account, as
    // the hasDifferentExtras cases show.
    void guest(qint32 key, qint32 bookingKey, qint32 account)
    {
        db->execute(QStringLiteral("insert into guest (bbguestid, bbbookingid, bbaccountid) values (?, ?, ?)"),
                    {key, bookingKey, account});
    }

    // Returns the key that update assigned; in a fresh database successive calls give 1, 2, 3 and
    // so on, which the expected lists below rely on.
    qint32 extra(qint32 guestKey, qint32 account, int day = 1)
    {
        Extra e;
        e.BBGuestID = guestKey;
        e.BBAccountID = account;
        e.ExtraDate = QDateTime(QDate(2024, 2, day), QTime(0, 0));
        e.Qty = 2;
        e.Price = 12.5;
        e.BBStockID = 7;
        e.update(*db);
        return e.BBExtraID;
    }

    // Account of every extra, by key.
    QMap<qint32, qint32> accounts()
    {
        QMap<qint32, qint32> m;
        for (Recordset rs = db->query(QStringLiteral("select bbextraid, bbaccountid from extra")); !rs.eof(); rs.moveNext())
            m.insert(rs.getInt(QStringLiteral("bbextraid")), rs.getInt(QStringLiteral("bbaccountid")));
        return m;
    }

    // Fails the test on any journal row that is not an update of an extra, so comparing the keys
    // alone also proves nothing else was journaled.
    QList<qint32> journaled()
    {
        QList<qint32> keys;
        for (Recordset rs = db->query(QStringLiteral("select * from dblog order by logid")); !rs.eof(); rs.moveNext()) {
            EXPECT_EQ(rs.getText(QStringLiteral("logtype")), QStringLiteral("U"));
            EXPECT_EQ(rs.getText(QStringLiteral("tablename")), QStringLiteral("extra"));
            keys << rs.getInt(QStringLiteral("bbtableid"));
        }
        return keys;
    }

    TestFolder folder;
    std::unique_ptr<Database> db;
};

// Traced with the setup below: when room 11 shares booking 1's account 100, extras 1 and 3
// (account 0, booking 1) become 100, while 2 (already on 300) and 4 (booking 2) stay. When room 12
// has its own account 200, only extra 3 moves.
TEST_F(ExtraAccounts, UpdateExtraWithAccountGivesOnlyUnassignedExtrasTheRoomAccount)
{
    struct Case {
        const char* name;
        qint32 guestKey, roomAccount;
        QList<qint32> accounts;  // of extras 1..4 afterwards
        QList<qint32> journaled;
    } cases[] = {
        {"booking and room share the account: every room of the booking", 11, 100, {100, 300, 100, 0}, {1, 3}},
        {"room with an account of its own: that room only", 12, 200, {0, 300, 200, 0}, {3}},
        {"a room without unassigned extras", 99, 200, {0, 300, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.reset();  // close before the file is replaced
        db = folder.createDatabase();
        booking(1, 100);
        guest(11, 1, 0);
        guest(12, 1, 200);
        booking(2, 100);
        guest(21, 2, 0);
        extra(11, 0);
        extra(11, 300);
        extra(12, 0);
        extra(21, 0);  // another booking's
        // Values another program damaged in the extras that move: only the
        // account column is written, so they stop nothing and stay as stored.
        db->execute(QStringLiteral("update extra set qty = 'two', extradate = 'soon' where bbextraid = 1"));
        db->execute(QStringLiteral("update extra set extraid = X'00', price = '1e999' where bbextraid = 3"));
        // Quotes every column except the account, so the damaged values compare exactly as stored
        // before and after the call.
        const QString rest = QStringLiteral("select group_concat(quote(extraid) || quote(bbguestid) || "
                                            "quote(extradate) || quote(qty) || quote(price) || quote(bbstockid)) "
                                            "from extra");
        const QVariant before = db->scalar(rest);
        db->execute(QStringLiteral("delete from dblog"));

        Extra::updateExtraWithAccount(*db, 1, 100, c.guestKey, c.roomAccount);
        EXPECT_EQ(accounts().values(), c.accounts);
        EXPECT_EQ(journaled(), c.journaled);
        EXPECT_EQ(db->scalar(rest), before);
    }
}

TEST_F(ExtraAccounts, ChangeAccountMovesOnlyThatBookingsExtrasOnTheOldAccount)
{
    booking(1, 100);
    guest(11, 1, 0);
    guest(12, 1, 200);
    booking(2, 100);
    guest(21, 2, 0);
    const qint32 a = extra(11, 100);
    const qint32 b = extra(12, 100);
    const qint32 otherBooking = extra(21, 100);
    const qint32 otherAccount = extra(11, 300);
    db->execute(QStringLiteral("delete from dblog"));

    // Moves booking 1's extras from account 100 to 400; extras of booking 2 on 100, and extras on
    // account 300, must stay.
    Extra::changeAccount(*db, 100, 400, 1);
    const QMap<qint32, qint32> expected{{a, 400}, {b, 400}, {otherBooking, 100}, {otherAccount, 300}};
    EXPECT_EQ(accounts(), expected);
    EXPECT_EQ(journaled(), QList<qint32>({a, b}));
}

// The billed account is the room's own when it is not 0, otherwise the booking's. Any extra on
// another account, 0 included, answers true, so with booking and room both on 0, extras on 0
// answer false.
TEST_F(ExtraAccounts, HasDifferentExtrasComparesWithTheAccountTheRoomIsBilledTo)
{
    struct Case {
        const char* name;
        qint32 roomAccount, bookingAccount;
        QList<qint32> extras;
        bool different;
    } cases[] = {
        {"room without extras", 0, 100, {}, false},
        {"own account, an extra on no account", 200, 100, {200, 0}, true},
        {"own account, every extra on it", 200, 100, {200, 200}, false},
        {"own account, an extra on the booking's", 200, 100, {100}, true},
        {"booking's account, every extra on it", 0, 100, {100, 100}, false},
        {"booking's account, an extra on another", 0, 100, {100, 300}, true},
        {"booking's account, an extra on no account", 0, 100, {0}, true},
        {"no account anywhere", 0, 0, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.reset();  // close before the file is replaced
        db = folder.createDatabase();
        booking(1, c.bookingAccount);
        guest(11, 1, c.roomAccount);
        guest(12, 1, 0);
        extra(12, 999);  // another room's extra never counts
        for (qint32 account : c.extras)
            extra(11, account);
        EXPECT_EQ(Extra::hasDifferentExtras(*db, 11), c.different);
    }
}

// Example for account 100: day 1 gives keys 2 and 4, day 2 gives 5, and day 3 gives 1 and 6, hence
// {2, 4, 5, 1, 6}.
TEST_F(ExtraAccounts, ExtraListsComeByDayThenKey)
{
    booking(1, 100);
    guest(11, 1, 0);
    guest(12, 1, 0);
    booking(2, 100);
    guest(21, 2, 0);
    // Keys 1..6; the days run against the key order.
    extra(11, 100, 3);
    extra(12, 100, 1);
    extra(11, 200, 1);
    extra(11, 100, 1);
    extra(21, 100, 2);
    extra(11, 100, 3);

    struct Case {
        const char* name;
        RecordList<Extra> list;
        QList<qint32> keys;
    } cases[] = {
        {"account", ExtrasFromAccount::getExtras(*db, 100), {2, 4, 5, 1, 6}},
        {"account without extras", ExtrasFromAccount::getExtras(*db, 555), {}},
        {"room", ExtrasFromAccount::getExtrasByRoom(*db, 11), {3, 4, 1, 6}},
        {"booking and account", ExtrasFromAccount::getExtrasByBookingAndAccount(*db, 1, 100), {2, 4, 1, 6}},
        {"room and account", ExtrasFromAccount::getExtrasByRoomAndAccount(*db, 11, 100), {4, 1, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<qint32> keys;
        for (const Extra& e : c.list) {
            keys << e.BBExtraID;
            Extra stored;
            // Each listed extra must equal the row fetched by its key, so the lists carry every
            // column and not only the key.
            ASSERT_TRUE(stored.fetch(*db, e.BBExtraID));
            EXPECT_EQ(e, stored);
        }
        EXPECT_EQ(keys, c.keys);
    }
}

} // namespace
