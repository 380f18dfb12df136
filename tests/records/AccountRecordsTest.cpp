/*
 * Typed tests run each record class through its traits against a fresh database made in a test
 * folder. The fixture counts rows, reads the dblog journal in logid order and finds the highest
 * logid. The suites use these to check, in turn, the save and delete rules with their journal
 * entries, the insert-only saving and lookup by number of issued documents, and that a read
 * failing on a null column leaves a record's fields as they were. Each suite relies on the traits'
 * fill values to tell one record's members from another's.
 */
#include "AccountRecordTraits.h"
#include "EveryColumn.h"

#include "platform/Clock.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace acctraits;

template <typename T>
class AccountRecord : public ::testing::Test {
protected:
    using Record = typename T::Record;

    // folder is declared before db, so it is built first and exists when createDatabase runs, and
    // db is destroyed before it.
    AccountRecord() : db(folder.createDatabase()) {}

    QString table() const { return QString::fromLatin1(T::table); }

    int rowCount()
    {
        // Table names come from the traits, never from data.
        return db->scalar(QStringLiteral("select count(*) from %1").arg(table())).toInt();
    }

    // The journal in upload order, one "type key" line per row; every row
    // must name this class's table and carry the clock's time.
    QStringList journal()
    {
        QStringList rows;
        for (Recordset rs = db->query(QStringLiteral("select * from dblog order by logid")); !rs.eof(); rs.moveNext()) {
            EXPECT_EQ(rs.getText(QStringLiteral("tablename")), table());
            EXPECT_EQ(rs.getDate(QStringLiteral("logdate")), Clock::now());
            // A row with logtype U and bbtableid 5 becomes "U 5", the form the cases' expected
            // journals use.
            rows << QStringLiteral("%1 %2").arg(rs.getText(QStringLiteral("logtype"))).arg(rs.getInt(QStringLiteral("bbtableid")));
        }
        return rows;
    }

    // On an empty dblog, max() is null, which toLongLong reads as 0.
    qint64 lastLogId() { return db->scalar(QStringLiteral("select max(logid) from dblog")).toLongLong(); }

    TestFolder folder;
    std::unique_ptr<Database> db;
};

template <typename T>
class SavedAccountRecord : public AccountRecord<T> {};
using SavedRecords = ::testing::Types<ExtraT, AccountT, PaymentT, InvoiceItemT, ClientTranT>;
TYPED_TEST_SUITE(SavedAccountRecord, SavedRecords);

// Each step works on the same record; a second stored record shows any
// statement that strays to other rows.
TYPED_TEST(SavedAccountRecord, SaveRuleAndJournal)
{
    using Record = typename TypeParam::Record;
    enum class Step { FirstSave, SaveAgain, SaveAfterRowVanished, DeleteSavedButNeverUploaded, DeleteKeyWithoutRow };
    struct Case {
        const char* name;
        Step step;
        bool stored;           // the record's row exists afterwards
        QStringList journal;   // "%k" stands for the record's key
    } cases[] = {
        {"first save", Step::FirstSave, true, {"U %k"}},
        {"second save", Step::SaveAgain, true, {"U %k"}},
        {"save after the row vanished", Step::SaveAfterRowVanished, true, {"U %k"}},
        {"delete of a row never uploaded", Step::DeleteSavedButNeverUploaded, false, {"D %k"}},
        {"delete of a key without a row", Step::DeleteKeyWithoutRow, false, {"D %k", "D 999"}},
    };
    // A second record, filled with variant 9 and saved first, must come through every step
    // unchanged.
    Record other;
    TypeParam::fill(other, 9);
    other.update(*this->db);
    // Emptying the journal here leaves only the entries made by the steps below.
    this->db->execute(QStringLiteral("delete from dblog"));

    Record probe;
    TypeParam::fill(probe, 7);
    const QStringList unread = shown(TypeParam::members(probe));
    // No row has key 999, so the fetch fails and must leave the variant-7 values in place.
    EXPECT_FALSE(probe.fetch(*this->db, 999));
    EXPECT_EQ(shown(TypeParam::members(probe)), unread);

    Record r;
    qint32 key = 0;
    qint64 logId = this->lastLogId();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        switch (c.step) {
        case Step::FirstSave:
            TypeParam::fill(r, 1);
            r.update(*this->db);
            key = TypeParam::key(r);
            // A new record takes a key above the one already stored.
            EXPECT_GT(key, TypeParam::key(other));
            break;
        case Step::SaveAgain:
            TypeParam::fill(r, 2);
            r.update(*this->db);
            break;
        case Step::SaveAfterRowVanished:
            // The row is removed behind the record's back, so this update must write it again
            // under the same key, as the check after the switch demands.
            this->db->execute(QStringLiteral("delete from %1 where %2 = ?").arg(this->table(), QLatin1String(TypeParam::keyColumn)),
                              {key});
            TypeParam::fill(r, 3);
            r.update(*this->db);
            break;
        case Step::DeleteSavedButNeverUploaded:
        case Step::DeleteKeyWithoutRow:
            // Traits without remove skip both delete steps; continue also skips the checks below,
            // whose stored-false expectations would not hold for them.
            if constexpr (requires { TypeParam::remove(*this->db, key); }) {
                // Deleting key 999 adds its own D line, while the D line for key from the step
                // before remains, as the last case's journal shows.
                TypeParam::remove(*this->db, c.step == Step::DeleteKeyWithoutRow ? 999 : key);
            } else {
                continue;  // these rows are never deleted one by one
            }
            break;
        }
        EXPECT_EQ(TypeParam::key(r), key);
        // Two rows while r is stored alongside other, one after a delete.
        EXPECT_EQ(this->rowCount(), c.stored ? 2 : 1);
        Record read;
        EXPECT_EQ(read.fetch(*this->db, key), c.stored);
        if (c.stored) {
            EXPECT_EQ(shown(TypeParam::members(read)), shown(TypeParam::members(r)));
        }
        Record otherRead;
        ASSERT_TRUE(otherRead.fetch(*this->db, TypeParam::key(other)));
        EXPECT_EQ(shown(TypeParam::members(otherRead)), shown(TypeParam::members(other)));

        QStringList expected = c.journal;
        expected.replaceInStrings(QStringLiteral("%k"), QString::number(key));
        // Each key has one line: after a second save the journal still shows a single U line for
        // key, so the earlier entry does not remain, yet lastLogId still grows.
        EXPECT_EQ(this->journal(), expected);
        // The record's latest change goes to the end of the upload order.
        EXPECT_GT(this->lastLogId(), logId);
        logId = this->lastLogId();
    }
}

template <typename T>
class IssuedDocument : public AccountRecord<T> {};
using IssuedDocuments = ::testing::Types<InvoiceT, CreditNoteT>;
TYPED_TEST_SUITE(IssuedDocument, IssuedDocuments);

TYPED_TEST(IssuedDocument, EverySaveInsertsANewRowAndFetchReadsTheFirstByNumber)
{
    using Record = typename TypeParam::Record;
    Record r;
    TypeParam::fill(r, 1);
    r.update(*this->db);
    const qint32 first = TypeParam::key(r);
    const Record issued = r;
    const qint32 number = TypeParam::number(r);
    EXPECT_GT(first, 0);
    EXPECT_EQ(this->journal(), QStringList({QStringLiteral("U %1").arg(first)}));

    // The same number again, other values: still a new row, the first one untouched.
    TypeParam::fill(r, 2);
    // Given the first document's number, to show that a repeated number still inserts a row.
    TypeParam::number(r) = number;
    r.update(*this->db);
    const qint32 second = TypeParam::key(r);
    EXPECT_GT(second, first);
    EXPECT_EQ(this->rowCount(), 2);
    EXPECT_EQ(this->journal(), QStringList({QStringLiteral("U %1").arg(first), QStringLiteral("U %1").arg(second)}));

    Record read;
    // With two rows of that number, the read must match the first one saved, copied into issued
    // before the second fill.
    ASSERT_TRUE(read.fetch(*this->db, number));
    EXPECT_EQ(shown(TypeParam::members(read)), shown(TypeParam::members(issued)));

    Record untouched;
    TypeParam::fill(untouched, 5);
    const QStringList before = shown(TypeParam::members(untouched));
    EXPECT_FALSE(untouched.fetch(*this->db, 4242));
    EXPECT_EQ(shown(TypeParam::members(untouched)), before);
}

template <typename T>
class AccountRecordRead : public AccountRecord<T> {};
using AllAccountRecords = ::testing::Types<ExtraT, AccountT, PaymentT, InvoiceItemT, ClientTranT, InvoiceT, CreditNoteT>;
TYPED_TEST_SUITE(AccountRecordRead, AllAccountRecords);

TYPED_TEST(AccountRecordRead, ANullInAnyColumnFailsTheReadAndLeavesTheFields)
{
    using Record = typename TypeParam::Record;
    Record stored;
    TypeParam::fill(stored, 1);
    stored.update(*this->db);
    // The callback reads every row of the table with fillFields.
    expectEveryColumnRequired(*this->db, this->table(), [&](Database& db) {
        Record read;
        // Variant 4 differs from the stored variant 1, so any field written before the read failed
        // would show.
        TypeParam::fill(read, 4);
        const QStringList before = shown(TypeParam::members(read));
        try {
            read.fillFields(db.query(QStringLiteral("select * from %1").arg(this->table())));
        } catch (...) {
            EXPECT_EQ(shown(TypeParam::members(read)), before);
            // Rethrown so that expectEveryColumnRequired still sees the failure once the fields
            // have been checked.
            throw;
        }
    });
}

} // namespace
