#include "EveryColumn.h"
#include "RecordTraits.h"

#include "platform/Clock.h"
#include "platform/DbError.h"
#include "platform/Transaction.h"
#include "records/DbLog.h"
#include "records/RecordStore.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace traits;

template <typename T>
class RecordSave : public ::testing::Test {
protected:
    using Record = typename T::Record;

    RecordSave() : db(folder.createDatabase()) {}

    QString table() const { return QString::fromLatin1(T::table); }

    QString line(const char* type, qint32 key) const
    {
        return QStringLiteral("%1 %2 %3").arg(QLatin1String(type), table()).arg(key);
    }

    // The journal in upload order, one "type table key" line per row; every
    // row must carry the time it was written.
    QStringList journal()
    {
        QStringList rows;
        for (Recordset rs = db->query(QStringLiteral("select * from dblog order by logid")); !rs.eof(); rs.moveNext()) {
            EXPECT_EQ(rs.getDate(QStringLiteral("logdate")), Clock::now());
            rows << QStringLiteral("%1 %2 %3")
                        .arg(rs.getText(QStringLiteral("logtype")), rs.getText(QStringLiteral("tablename")))
                        .arg(rs.getInt(QStringLiteral("bbtableid")));
        }
        return rows;
    }

    int rowCount()
    {
        // Table names come from the traits, never from data.
        return db->scalar(QStringLiteral("select count(*) from %1").arg(table())).toInt();
    }

    // A record of that variant, saved.
    Record saved(int variant)
    {
        Record r;
        T::fill(r, variant);
        r.update(*db);
        return r;
    }

    // The stored row equals the record, read back through fetch.
    void expectStored(Record expected)
    {
        Record read;
        ASSERT_TRUE(read.fetch(*db, T::key(expected)));
        EXPECT_EQ(shown(T::members(read)), shown(T::members(expected)));
    }

    void failJournalWrites()
    {
        db->setStatementHook([](const QString& sql) {
            if (sql.startsWith(QStringLiteral("insert into dblog")))
                throw DbError(QStringLiteral("disk full"));
        });
    }

    TestFolder folder;
    std::unique_ptr<Database> db;
};

// Every journaled class saved by the record save rule.
using SavedRecords = ::testing::Types<BookingT, GuestT, ClientT, ClientExtraT, ExtraT, AccountT, PaymentT,
                                      InvoiceItemT, ClientTranT>;
TYPED_TEST_SUITE(RecordSave, SavedRecords);

TYPED_TEST(RecordSave, FirstSaveInsertsWithANewKeyAndJournalsIt)
{
    this->saved(1);
    auto r = this->saved(2);
    EXPECT_EQ(TypeParam::key(r), 2);
    EXPECT_EQ(this->rowCount(), 2);
    this->expectStored(r);
    EXPECT_EQ(this->journal(), QStringList({this->line("U", 1), this->line("U", 2)}));
}

TYPED_TEST(RecordSave, SecondSaveEditsInPlaceAndMovesItsJournalRowToTheEnd)
{
    auto r = this->saved(1);
    const auto other = this->saved(3);
    const qint32 key = TypeParam::key(r);
    TypeParam::fill(r, 2);
    r.update(*this->db);
    EXPECT_EQ(TypeParam::key(r), key);
    EXPECT_EQ(this->rowCount(), 2);
    this->expectStored(r);
    this->expectStored(other);
    EXPECT_EQ(this->journal(), QStringList({this->line("U", 2), this->line("U", key)}));
}

// A row removed (on another PC) after the record was read is not written
// again: the save says so and writes nothing, and the record keeps its key.
TYPED_TEST(RecordSave, SaveAfterTheRowVanishedIsRefusedAndWritesNothing)
{
    auto r = this->saved(1);
    const auto other = this->saved(2);
    this->db->execute(QStringLiteral("delete from %1 where %2 = 1").arg(this->table(), QLatin1String(TypeParam::keyColumn)));
    clearDbLog(*this->db, this->table(), 1);
    TypeParam::fill(r, 3);
    EXPECT_THROW(r.update(*this->db), RecordGone);
    EXPECT_EQ(TypeParam::key(r), 1);
    EXPECT_EQ(this->rowCount(), 1);
    this->expectStored(other);
    EXPECT_EQ(this->journal(), QStringList({this->line("U", 2)}));
}

// A key below 1 is a record not yet stored: it gets a new key.
TYPED_TEST(RecordSave, AKeyBelowOneSavesANewRecord)
{
    const auto first = this->saved(1);
    typename TypeParam::Record r;
    TypeParam::fill(r, 2);
    TypeParam::key(r) = -7;
    r.update(*this->db);
    EXPECT_EQ(TypeParam::key(r), 2);
    EXPECT_EQ(this->rowCount(), 2);
    this->expectStored(r);
    EXPECT_EQ(this->journal(), QStringList({this->line("U", 1), this->line("U", 2)}));
}

TYPED_TEST(RecordSave, FetchOfAMissingKeyAnswersNoAndChangesNothing)
{
    typename TypeParam::Record r;
    TypeParam::fill(r, 4);
    const QStringList before = shown(TypeParam::members(r));
    EXPECT_FALSE(r.fetch(*this->db, 99));
    EXPECT_EQ(shown(TypeParam::members(r)), before);
}

TYPED_TEST(RecordSave, AFailedJournalWriteLeavesNeitherRowNorJournal)
{
    auto kept = this->saved(1);
    clearDbLog(*this->db, this->table(), 1);
    this->failJournalWrites();

    typename TypeParam::Record fresh;
    TypeParam::fill(fresh, 2);
    EXPECT_THROW(fresh.update(*this->db), DbError);
    EXPECT_EQ(TypeParam::key(fresh), 0);

    auto edited = kept;
    TypeParam::fill(edited, 3);
    EXPECT_THROW(edited.update(*this->db), DbError);

    this->db->setStatementHook({});
    EXPECT_EQ(this->rowCount(), 1);
    this->expectStored(kept);
    EXPECT_TRUE(this->journal().isEmpty());
}

// Only these classes delete rows one by one: clients are retired, and the
// account tables keep their rows.
template <typename T>
class RecordDelete : public RecordSave<T> {};

using DeletableRecords = ::testing::Types<BookingT, GuestT, ClientExtraT, ExtraT>;
TYPED_TEST_SUITE(RecordDelete, DeletableRecords);

TYPED_TEST(RecordDelete, DeleteRemovesTheRowAndJournalsD)
{
    struct Case {
        const char* name;
        bool acknowledged;  // the service knows the row: service key set, journal row gone
    } cases[] = {{"acknowledged", true}, {"never uploaded", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->db->execute(QStringLiteral("delete from dblog"));
        auto other = this->saved(1);
        typename TypeParam::Record r;
        TypeParam::fill(r, 2);
        TypeParam::serviceKey(r) = 0;
        r.update(*this->db);
        const qint32 key = TypeParam::key(r);
        if (c.acknowledged) {
            // What the upload does when the service answers with its key.
            this->db->execute(QStringLiteral("update %1 set %2 = 5000 where %3 = ?")
                                  .arg(this->table(), QString::fromLatin1(TypeParam::keyColumn).mid(2),
                                       QLatin1String(TypeParam::keyColumn)),
                              {key});
            clearDbLog(*this->db, this->table(), key);
        }
        clearDbLog(*this->db, this->table(), TypeParam::key(other));
        TypeParam::remove(*this->db, key);
        typename TypeParam::Record gone;
        EXPECT_FALSE(gone.fetch(*this->db, key));
        this->expectStored(other);
        EXPECT_EQ(this->journal(), QStringList({this->line("D", key)}));
    }
}

TYPED_TEST(RecordDelete, DeleteOfAKeyWithoutARowStillJournalsD)
{
    this->saved(1);
    TypeParam::remove(*this->db, 999);
    EXPECT_EQ(this->rowCount(), 1);
    EXPECT_EQ(this->journal(), QStringList({this->line("U", 1), this->line("D", 999)}));
}

TYPED_TEST(RecordDelete, AFailedJournalWriteKeepsTheRow)
{
    auto r = this->saved(1);
    this->failJournalWrites();
    EXPECT_THROW(TypeParam::remove(*this->db, TypeParam::key(r)), DbError);
    this->db->setStatementHook({});
    this->expectStored(r);
    EXPECT_EQ(this->journal(), QStringList({this->line("U", TypeParam::key(r))}));
}

template <typename T>
class IssuedDocument : public RecordSave<T> {};
using IssuedDocuments = ::testing::Types<InvoiceT, CreditNoteT>;
TYPED_TEST_SUITE(IssuedDocument, IssuedDocuments);

TYPED_TEST(IssuedDocument, EverySaveInsertsANewRowAndFetchReadsTheFirstByNumber)
{
    using Record = typename TypeParam::Record;
    auto r = this->saved(1);
    const qint32 first = TypeParam::key(r);
    const Record issued = r;
    const qint32 number = TypeParam::number(r);
    EXPECT_GT(first, 0);
    EXPECT_EQ(this->journal(), QStringList({this->line("U", first)}));

    // The same number again, other values: still a new row, the first one untouched.
    TypeParam::fill(r, 2);
    TypeParam::number(r) = number;
    r.update(*this->db);
    const qint32 second = TypeParam::key(r);
    EXPECT_GT(second, first);
    EXPECT_EQ(this->rowCount(), 2);
    EXPECT_EQ(this->journal(), QStringList({this->line("U", first), this->line("U", second)}));

    Record read;
    ASSERT_TRUE(read.fetch(*this->db, number));
    EXPECT_EQ(shown(TypeParam::members(read)), shown(TypeParam::members(issued)));

    Record untouched;
    TypeParam::fill(untouched, 5);
    const QStringList before = shown(TypeParam::members(untouched));
    EXPECT_FALSE(untouched.fetch(*this->db, 4242));
    EXPECT_EQ(shown(TypeParam::members(untouched)), before);
}

template <typename T>
class RecordRead : public RecordSave<T> {};
using AllRecords = ::testing::Types<BookingT, GuestT, ClientT, ClientExtraT, ExtraT, AccountT, PaymentT,
                                    InvoiceItemT, ClientTranT, InvoiceT, CreditNoteT>;
TYPED_TEST_SUITE(RecordRead, AllRecords);

// A key handed out inside an action that does not land is handed out again
// by SQLite, so the record that first got it must give it back.
template <typename T>
class KeyHandBackTest : public RecordSave<T> {
protected:
    QStringList storedUnder(qint32 key)
    {
        typename T::Record read;
        read.fillFields(this->db->query(
            QStringLiteral("select * from %1 where %2 = ?").arg(this->table(), QLatin1String(T::keyColumn)), {key}));
        return shown(T::members(read));
    }
};
TYPED_TEST_SUITE(KeyHandBackTest, AllRecords);

TYPED_TEST(KeyHandBackTest, AKeyFromAnActionThatDoesNotCommitGoesBackToZero)
{
    using Record = typename TypeParam::Record;
    auto& db = *this->db;
    auto kept = this->saved(1);
    Record a;
    TypeParam::fill(a, 2);
    {
        Transaction action(db);
        a.update(db);
        EXPECT_EQ(TypeParam::key(a), 2);
    }
    EXPECT_EQ(TypeParam::key(a), 0);

    // The next new record gets that key again; saving a again must not touch it.
    auto b = this->saved(3);
    ASSERT_EQ(TypeParam::key(b), 2);
    TypeParam::fill(a, 4);
    a.update(db);
    EXPECT_EQ(TypeParam::key(a), 3);
    EXPECT_EQ(this->rowCount(), 3);
    EXPECT_EQ(this->storedUnder(2), shown(TypeParam::members(b)));
    EXPECT_EQ(this->storedUnder(3), shown(TypeParam::members(a)));
    EXPECT_EQ(this->storedUnder(1), shown(TypeParam::members(kept)));

    // An outermost COMMIT that fails (the file locked past the busy time) is a
    // rollback too, for both kinds of transaction.
    const auto failedCommit = [&](Transaction& action, Record& c) {
        TypeParam::fill(c, 5);
        c.update(db);
        db.setStatementHook([](const QString& sql) {
            if (sql == QLatin1String("COMMIT"))
                throw DbError(QStringLiteral("database is locked"));
        });
        EXPECT_THROW(action.commit(), DbError);
        db.setStatementHook({});
    };
    Record c;
    {
        Transaction action(db);
        failedCommit(action, c);
    }
    EXPECT_EQ(TypeParam::key(c), 0);
    {
        ImmediateTransaction action(db);
        failedCommit(action, c);
    }
    EXPECT_EQ(TypeParam::key(c), 0);

    // A record saved and committed inside the action keeps its key; one gone
    // before the rollback is simply skipped.
    Record d;
    TypeParam::fill(d, 6);
    {
        Transaction action(db);
        d.update(db);
        action.commit();
    }
    {
        Transaction action(db);
        Record gone;
        TypeParam::fill(gone, 7);
        gone.update(db);
    }
    EXPECT_EQ(TypeParam::key(d), 4);
    EXPECT_EQ(this->rowCount(), 4);
}

TEST(KeyHandBack, ARetriedBookingDoesNotOverwriteTheOneThatTookItsKey)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    Booking a;
    a.Notes = QStringLiteral("A");
    {
        Transaction confirm(*db);
        a.update(*db);
    }
    Booking b;
    b.Notes = QStringLiteral("B");
    b.update(*db);

    a.Notes = QStringLiteral("A again");
    a.update(*db);
    EXPECT_NE(a.BBBookingID, b.BBBookingID);
    Booking read;
    ASSERT_TRUE(read.fetch(*db, b.BBBookingID));
    EXPECT_EQ(read.Notes, QStringLiteral("B"));
    ASSERT_TRUE(read.fetch(*db, a.BBBookingID));
    EXPECT_EQ(read.Notes, QStringLiteral("A again"));
}

TYPED_TEST(RecordRead, ANullColumnFailsTheReadAndLeavesTheFields)
{
    using Record = typename TypeParam::Record;
    this->saved(1);
    // Read without a key condition, so that the key column itself is tried too.
    const QString sql = QStringLiteral("select * from %1").arg(this->table());
    expectEveryColumnRequired(
        *this->db, this->table(),
        [&](Database& db) {
            Record read;
            TypeParam::fill(read, 4);
            const QStringList before = shown(TypeParam::members(read));
            try {
                read.fillFields(db.query(sql));
            } catch (...) {
                EXPECT_EQ(shown(TypeParam::members(read)), before);
                throw;
            }
        },
        TypeParam::mayBeNull());
}

} // namespace
