/*
 * Exercises the synchronisation merge against a fresh test database per test: building the upload
 * from the journal (dblog), answering the service's requests, applying its acknowledgements and
 * updates, processing whole replies, checking progress, the synchronisation lock, a full re-send,
 * and the merge's day and member-name helpers. The fixture creates a database in a temporary
 * folder, builds one SynchMerge over it and gathers its failure and refusal reports into lists the
 * tests inspect. Each test seeds rows through the record classes or raw SQL, calls one merge step,
 * then reads back the out arrays, re-parsed from their JSON text, and the table contents. Tests
 * that loop over cases share one database and clear the tables each case uses at its start.
 */
#include "synch/FullResend.h"
#include "synch/JSON.h"
#include "synch/SynchLock.h"
#include "synch/SynchMerge.h"
#include "synch/SynchMergeDetail.h"

#include "platform/Clock.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/Transaction.h"
#include "records/Booking.h"
#include "records/DailyRate.h"
#include "records/DbLog.h"
#include "records/Guest.h"
#include "records/RecordStore.h"
#include "records/client.h"
#include "support/TestFolder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Parses a JSON text that must be an array and copies its items into a new JsonArray, the form the
// merge's answer and apply methods take. A parse error or a non-array is recorded as a non-fatal
// test failure and an empty array comes back, so the test goes on with nothing to apply.
JsonArrayPtr fixture(const char* json)
{
    const JsonValue v = parseJSON(QString::fromUtf8(json));
    EXPECT_TRUE(v.isArray()) << json;
    // jsonErrorText reports on the parse just made, so it must be read before anything else is
    // parsed.
    EXPECT_TRUE(jsonErrorText().isEmpty()) << jsonErrorText().toStdString();
    auto list = JsonArray::create();
    if (v.isArray())
        for (const JsonValue& item : *v.array())
            list->append(item);
    return list;
}

// Fixture shared by the merge tests: one database, one SynchMerge over it, and the reports it
// gave, plus helpers that seed bookings, legs and nights and read results back as comparable text.
class RoundsMergeTest : public ::testing::Test {
protected:
    RoundsMergeTest()
    {
        // The database must exist before the merge, which is built over a reference to it.
        database = folder.createDatabase();
        merge = std::make_unique<SynchMerge>(db());
        // The lambdas capture this and append to member lists, so a test sees each report in the
        // order the merge gave it.
        merge->reportFailure = [this](const QString& t) { failures << t; };
        merge->reportRefused = [this](const QString& t) { refusals << t; };
    }

    Database& db() { return *database; }
    // Reads the first column of the first row as a 64-bit integer; used for counts and also to
    // read one key or rate, where a missing row or a null reads as 0.
    qint64 count(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toLongLong(); }

    // Adds a booking with status "C" running from midnight of fromDay to midnight of toDay in one
    // fixed month, so addBooking(10, 12) covers the nights of days 10 and 11. Returns the local
    // key that update assigned.
    qint32 addBooking(int fromDay, int toDay)
    {
        Booking b;
        b.FromDate = QDateTime(QDate(2024, 3, fromDay), QTime(0, 0));
        b.ToDate = QDateTime(QDate(2024, 3, toDay), QTime(0, 0));
        b.Status = QStringLiteral("C");
        // Writing through the record class also journals the booking, which the upload tests rely
        // on to find it in the next upload without a writeDbLog call.
        b.update(db());
        return b.BBBookingID;
    }

    // Acknowledgements as [table, dblogid, tableid, bbtableid].
    QList<QList<QString>> acks() const
    {
        // Each acknowledgement is written out and read back as the service would see it, and the
        // four fields are taken as text so tests compare them without caring whether they were
        // sent as numbers or strings.
        QList<QList<QString>> out;
        for (const JsonValue& v : *merge->outAcknowledgements) {
            const JsonValue read = parseJSON(toJSON(v));
            const JsonObject& o = *read.object();
            out << QList<QString>{o.value(QStringLiteral("tablename")).toString(), o.value(QStringLiteral("dblogid")).toString(),
                                  o.value(QStringLiteral("tableid")).toString(), o.value(QStringLiteral("bbtableid")).toString()};
        }
        return out;
    }
    // The outgoing requests as one JSON text, compared whole, member order included.
    QString requests() const { return toJSON(merge->outRequests); }
    // Room by room, "booking / room: prices in date order", the bookings numbered 1, 2, ... as given.
    QStringList roomNights(const QList<qint32>& bookings)
    {
        // Groups nights by booking and room; the ordered inner select feeds group_concat so rates
        // come in calendar order. The booking is printed as its 1-based place in the given list (0
        // if absent) and rates print as SQLite shows reals, e.g. two nights at 150 in room 3 of
        // the first booking give "1/3: 150.0 150.0".
        QStringList nights;
        for (Recordset rs = db().query(QStringLiteral("select bbbookingid, bbroomid, group_concat(roomrate, ' ') from "
                                                      "(select * from dailyrate order by bbbookingid, bbroomid, "
                                                      "caldate) group by bbbookingid, bbroomid "
                                                      "order by bbbookingid, bbroomid"));
             !rs.eof(); rs.moveNext())
            nights << QStringLiteral("%1/%2: %3")
                          .arg(bookings.indexOf(qint32(rs.value(0).toInt())) + 1)
                          .arg(rs.value(1).toInt())
                          .arg(rs.value(2).toString());
        return nights;
    }
    // Nights of a booking's room that no leg of that booking stands on.
    qint64 nightsOfNoLeg()
    {
        // The move tests expect 0 here: after a reply every remaining night belongs to a room some
        // guest row of its booking occupies.
        return count(QStringLiteral("select count(*) from dailyrate d where not exists (select 1 from guest g "
                                    "where g.bbbookingid = d.bbbookingid and g.bbroomid = d.bbroomid)"));
    }
    // Two nights, days 10 and 11, at one rate for one room of a booking; these are exactly the
    // nights of a booking made with addBooking(10, 12).
    void addNights(qint32 booking, qint32 room, double rate)
    {
        for (int day : {10, 11}) {
            DailyRate n;
            n.CalDate = QDateTime(QDate(2024, 3, day), QTime(0, 0));
            n.BBBookingID = booking;
            n.BBRoomID = room;
            n.RoomRate = rate;
            n.update(db());
        }
    }
    // One leg: a guest row placing a booking in a room, with guestKey as its service key so a
    // service update with that tableid finds it.
    void addLeg(qint32 booking, qint32 room, qint32 guestKey)
    {
        Guest g;
        g.BBBookingID = booking;
        g.BBRoomID = room;
        g.GuestID = guestKey;
        g.update(db());
    }

    // Declaration order sets destruction order: the merge goes first, then the database it refers
    // to, then the folder holding its file.
    TestFolder folder;
    std::unique_ptr<Database> database;
    std::unique_ptr<SynchMerge> merge;
    QStringList failures;
    QStringList refusals;
};

// Checks that one upload reads at most logLimit + 1 journal rows, oldest first, and deletes none
// of them.
TEST_F(RoundsMergeTest, UploadReadsLogLimitPlusOneRowsInLogOrder)
{
    // One transaction around the thousand journal writes commits them in a single step.
    Transaction t(db());
    for (int i = 0; i < 1000; ++i)
        writeDbLog(db(), QStringLiteral("D"), QStringLiteral("extra"), 1000 + i);
    t.commit();
    merge->logLimit = 300;
    merge->buildLogUpdates();
    // logLimit 300 yields 301 rows: the limit plus one.
    ASSERT_EQ(merge->outLogUpdates->count(), 301);
    // The whole text is compared, so the member order logtype, dblogid, tablename, bbtableid and
    // the quoting of numbers as strings are part of what is checked; the first row has log id 1
    // and record key 1000.
    EXPECT_EQ(toJSON(merge->outLogUpdates->at(0)),
              QStringLiteral("{\"logtype\":\"D\",\"dblogid\":\"1\",\"tablename\":\"extra\",\"bbtableid\":\"1000\"}"));
    const JsonValue last = parseJSON(toJSON(merge->outLogUpdates->at(300)));
    ASSERT_TRUE(last.isObject());
    // The row at index 300 carries key 1300, the 301st written, so rows went out in log order.
    EXPECT_EQ(last.object()->value(QStringLiteral("bbtableid")).toString(), QStringLiteral("1300"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog")), 1000);  // rows stay until acknowledged
}

// Checks what one upload carries: a record already queued for the service goes first, then
// journaled records with their column values; guests also carry avgrate, the mean of their room's
// nights; a journal row whose record no longer exists is dropped.
TEST_F(RoundsMergeTest, UploadSendsValuesGuestAverageAndDropsVanishedRecords)
{
    const qint32 booking = addBooking(10, 12);
    Guest g;
    g.BBBookingID = booking;
    g.BBRoomID = 4;
    g.update(db());
    Guest noNights;
    noNights.BBBookingID = booking;
    noNights.BBRoomID = 5;
    noNights.update(db());
    for (int day : {10, 11}) {
        DailyRate n;
        n.CalDate = QDateTime(QDate(2024, 3, day), QTime(0, 0));
        n.BBBookingID = booking;
        n.BBRoomID = 4;
        // Nights of 100 and 50 give this guest avgrate (100 + 50) / 2 = 75.
        n.RoomRate = day == 10 ? 100 : 50;
        n.update(db());
    }
    writeDbLog(db(), QStringLiteral("U"), QStringLiteral("client"), 77);  // no such client
    // A queued answer to an earlier service request; it leads the upload with dblogid "0".
    merge->requestedRecords->append(parseJSON(QStringLiteral("{\"logtype\":\"U\",\"dblogid\":\"0\",\"tablename\":\"booking\"}")));

    merge->buildLogUpdates();
    // Four entries: the queued record, the booking, and its two guests; the missing client yields
    // none.
    ASSERT_EQ(merge->outLogUpdates->count(), 4);  // the requested record, booking, two guests
    // The updates go out as written text: read them back as the service would.
    QList<JsonObject*> sent;
    // kept owns the read-back values; sent holds pointers into them, so kept must live as long as
    // sent is used.
    QList<JsonValue> kept;
    for (const JsonValue& update : *merge->outLogUpdates) {
        kept << parseJSON(toJSON(update));
        ASSERT_TRUE(kept.last().isObject());
        sent << kept.last().object();
    }
    EXPECT_EQ(sent[0]->value(QStringLiteral("dblogid")).toString(), QStringLiteral("0"));
    EXPECT_EQ(sent[1]->value(QStringLiteral("tablename")).toString(), QStringLiteral("booking"));
    const JsonObject& values = *sent[1]->value(QStringLiteral("values")).object();
    // Values use the record's column names, the local key first.
    EXPECT_EQ(values.members().first().first, QStringLiteral("BBBookingID"));
    EXPECT_EQ(values.value(QStringLiteral("Status")).toString(), QStringLiteral("C"));
    // avgrate belongs to guest values only.
    EXPECT_FALSE(values.contains(QStringLiteral("avgrate")));
    const JsonObject& guestValues = *sent[2]->value(QStringLiteral("values")).object();
    // avgrate is appended after the guest's own columns.
    EXPECT_EQ(guestValues.members().last().first, QStringLiteral("avgrate"));
    EXPECT_DOUBLE_EQ(guestValues.value(QStringLiteral("avgrate")).toDouble(), 75.0);
    // A guest whose room has no nights gets the integer 0, not null.
    EXPECT_EQ(sent[3]->value(QStringLiteral("values")).object()->value(QStringLiteral("avgrate")), JsonValue(qint64(0)));
    // Building the upload removed the journal row of the client that no longer exists.
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where tablename = 'client'")), 0);
}

// A night whose rate another program damaged (a text that is no number,
// bytes, or a number SQLite keeps as infinity: "1e999", a text of too many
// digits) is left out of its guest's average; the upload goes on for every
// record, the damaged value stays as it was.
TEST_F(RoundsMergeTest, ANightWithADamagedRateIsLeftOutOfTheAverageAndTheUploadGoesOn)
{
    // Booking over days 10–12 with one guest in room 4 and nights of 100, 50 and 7; each case
    // damages the third night and expects the guest's average to stay 75 from the two good nights.
    const qint32 booking = addBooking(10, 13);
    Guest g;
    g.BBBookingID = booking;
    g.BBRoomID = 4;
    g.update(db());
    for (int day : {10, 11, 12}) {
        DailyRate n;
        n.CalDate = QDateTime(QDate(2024, 3, day), QTime(0, 0));
        n.BBBookingID = booking;
        n.BBRoomID = 4;
        n.RoomRate = day == 10 ? 100 : day == 11 ? 50 : 7;
        n.update(db());
    }
    // A quoted text of 5000 digits, too long to read as a finite double.
    const QString digits = QStringLiteral("'%1'").arg(QString(5000, QLatin1Char('7')));
    const QString damagedValues[] = {QStringLiteral("'abc'"), QStringLiteral("x'00'"), QStringLiteral("'1e999'"),
                                     digits};
    for (const QString& damaged : damagedValues) {
        SCOPED_TRACE(damaged.left(10).toStdString());
        // The where clause finds the third night whatever form the previous case left it in: the 7
        // on the first round, then a text, a blob or a value read as above 1e300. The good nights
        // are reals below that and stay untouched.
        db().execute(QStringLiteral("update dailyrate set roomrate = %1"
                                    " where roomrate = 7 or typeof(roomrate) <> 'real' or roomrate > 1e300")
                         .arg(damaged));
        // Each call rebuilds outLogUpdates from the journal rows still present, so every round
        // sees the same booking and guest again.
        merge->buildLogUpdates();
        ASSERT_EQ(merge->outLogUpdates->count(), 2);  // the booking, its guest
        const JsonValue sent = parseJSON(toJSON(merge->outLogUpdates->at(1)));
        ASSERT_TRUE(sent.isObject());
        const JsonObject& guestValues = *sent.object()->value(QStringLiteral("values")).object();
        EXPECT_DOUBLE_EQ(guestValues.value(QStringLiteral("avgrate")).toDouble(), 75.0);
        // The damaged night is still there, exactly one row, unchanged by the upload.
        EXPECT_EQ(count(QStringLiteral("select count(*) from dailyrate where typeof(roomrate) in ('text', 'blob')"
                                       " or roomrate > 1e300")),
                  1);
    }
}

// A client whose online key another program damaged goes up as one the
// service has not keyed yet (0), from the journal and when the service asks
// for it, and no service record is taken for it; the acknowledgement then
// stamps the key the service gives. A key that reads (a stored fraction,
// rounded as the records read it) goes as read.
TEST_F(RoundsMergeTest, AClientWhoseOnlineKeyCannotBeReadGoesUpAsOneWithNoKey)
{
    // A client whose stored ClientID cannot be read as a key goes up with key 0 both from the
    // journal and as a request answer; a readable one goes as read; a service update does not
    // match the damaged row; an acknowledgement stamps the service key.
    client c;
    c.Surname = QStringLiteral("Núñez");
    c.update(db());
    // Runs one upload and one answer to a request for the client, and returns the ClientID found
    // in the last entry of outLogUpdates and of requestedRecords, each checked to be sent as an
    // integer.
    const auto sentKeys = [&] {
        QList<qint64> keys;
        merge->buildLogUpdates();
        merge->answerServerRequests(
            fixture(QStringLiteral(R"([{"tablename":"client","bbtableid":%1}])").arg(c.BBClientID).toUtf8().constData())
                .get());
        // The journal's update comes after the answers to the last reply's requests.
        for (const JsonArrayPtr& list : {merge->outLogUpdates, merge->requestedRecords}) {
            // The last entry of each list is the one this round added for the client.
            const JsonValue sent = parseJSON(toJSON(list->at(list->count() - 1)));
            const JsonValue key = sent.object()->value(QStringLiteral("values")).object()->value(QStringLiteral("ClientID"));
            EXPECT_EQ(key.type(), JsonValue::Type::Int);
            keys << key.toInt();
        }
        return keys;
    };
    struct Case {
        const char* stored;
        qint64 sent;
    } cases[] = {{"'abc'", 0}, {"''", 0}, {"x'07'", 0}, {"'1e999'", 0}, {"1e20", 0}, {"5e9", 0}, {"41.6", 42}, {"41", 41}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored);
        // Raw SQL puts the damaged value past the record class, as another program would.
        db().execute(QStringLiteral("update client set clientid = %1").arg(QString::fromLatin1(k.stored)));
        // The journal's copy and the request answer carry the same key in every case.
        EXPECT_EQ(sentKeys(), (QList<qint64>{k.sent, k.sent}));
    }

    // No service record is the damaged one: the service's client 0 or any other is not matched to it.
    db().execute(QStringLiteral("update client set clientid = 'abc'"));
    // With the local key 'abc', the service's client 77 becomes a second row instead of
    // overwriting the local one.
    merge->applyServerUpdates(fixture(R"([{"tablename":"client","logtype":"U","dblogid":5,"tableid":77,
                                           "values":{"clientid":77,"surname":"Other"}}])")
                                  .get());
    EXPECT_EQ(count(QStringLiteral("select count(*) from client where clientid = 'abc' and surname = 'Núñez'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from client where clientid = 77 and surname = 'Other'")), 1);

    // Acknowledged, the client carries the key the service gave it.
    merge->applyServerAcknowledgements(
        fixture(QStringLiteral(R"([{"tablename":"client","dblogid":1,"tableid":5502,"bbtableid":%1}])")
                    .arg(c.BBClientID)
                    .toUtf8()
                    .constData())
            .get());
    // The acknowledgement, matched by the local key in bbtableid, replaces 'abc' with the
    // service's 5502.
    EXPECT_EQ(count(QStringLiteral("select clientid from client where bbclientid = ?"), {c.BBClientID}), 5502);
}

// Checks request answering: a record asked for twice is answered once, and requests that cannot be
// met are reported as failures.
TEST_F(RoundsMergeTest, RequestsAnsweredOnceAndMissingRecordsReported)
{
    const qint32 booking = addBooking(1, 2);
    // Two identical booking requests, a guest key that does not exist, and a table name that names
    // no synchronised table.
    merge->answerServerRequests(fixture(R"([
        {"tablename":"booking","bbtableid":1}, {"tablename":"booking","bbtableid":1},
        {"tablename":"guest","bbtableid":99}, {"tablename":"qvuser; drop table booking","bbtableid":1}])")
                                    .get());
    ASSERT_EQ(merge->requestedRecords->count(), 1);
    // Only the fixed head of the answer is compared, up to where the record's values begin.
    EXPECT_EQ(toJSON(merge->requestedRecords->at(0)).left(60),
              QStringLiteral("{\"logtype\":\"U\",\"dblogid\":\"0\",\"tablename\":\"booking\",\"values\":{").left(60));
    // An answer carries its local key inside values only.
    EXPECT_FALSE(merge->requestedRecords->at(0).object()->contains(QStringLiteral("bbtableid")));
    // Two failures are reported; the first names the missing guest 99.
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures[0], QStringLiteral("Could not find server requested record for local table: guest / ID: 99"));
    // The booking is still there after the request with the odd table name.
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking where bbbookingid = ?"), {booking}), 1);
}

// An acknowledgement clears its record's journal rows that the message sent,
// whatever dblogid the service puts in it (its own number, 0, or the echo of
// the desk's): a change journaled after the message was built still goes up.
TEST_F(RoundsMergeTest, AcknowledgementStoresServiceKeyAndClearsOnlyWhatWentUp)
{
    // For each dblogid the service might echo (the desk's real log id, chosen by -1, or 0, 1 or an
    // unrelated number), the acknowledgement clears only the journal rows that message sent and
    // stamps service keys; a change journaled after the build survives until the next message
    // sends it.
    for (const qint64 echoed : {qint64(-1), qint64(0), qint64(1), qint64(987654321)}) {
        SCOPED_TRACE(echoed);
        // Each round starts with an empty journal; booking and client are cleared at the end of
        // the round.
        db().execute(QStringLiteral("delete from dblog"));
        const qint32 booking = addBooking(1, 2);
        client other;
        other.Surname = QStringLiteral("Sent too");
        other.update(db());
        merge->buildLogUpdates();
        // The booking's journal row as it stands when the message is built.
        const qint64 sentLogId = count(QStringLiteral("select logid from dblog where tablename = 'booking'"));
        // The desk changes the booking while the message is on its way.
        Booking b;
        ASSERT_TRUE(b.fetch(db(), booking));
        b.Notes = QStringLiteral("late change");
        // This write journals the booking again after the message was built.
        b.update(db());

        const QString acks = QStringLiteral(R"([{"tablename":"booking","dblogid":%1,"tableid":5501,"bbtableid":%2},
                                                {"tablename":"client","dblogid":%1,"tableid":77,"bbtableid":%3}])")
                                 .arg(echoed < 0 ? sentLogId : echoed)
                                 .arg(booking)
                                 .arg(other.BBClientID);
        // Reset so the counter reads what this one call cleared.
        merge->journalRowsCleared = 0;
        merge->applyServerAcknowledgements(fixture(acks.toUtf8().constData()).get());
        EXPECT_EQ(count(QStringLiteral("select bookingid from booking where bbbookingid = ?"), {booking}), 5501);
        EXPECT_EQ(count(QStringLiteral("select clientid from client where bbclientid = ?"), {other.BBClientID}), 77);
        // The change made after the build remains, with a log id above the one sent.
        EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where tablename = 'booking' and logid > ?"),
                        {sentLogId}),
                  1)
            << "the later change must still go up";
        EXPECT_EQ(count(QStringLiteral("select count(*) from dblog")), 1);
        // The counter this call leaves at 1 is what checkProgress later weighs.
        EXPECT_EQ(merge->journalRowsCleared, 1);

        // Once the next message has sent it, its acknowledgement clears it.
        merge->buildLogUpdates();
        // The rebuilt message has sent the later change, so an acknowledgement with dblogid 0
        // clears it; the entry naming sqlite_master is refused, giving the one refusal checked
        // below.
        merge->applyServerAcknowledgements(
            fixture(QStringLiteral(R"([{"tablename":"booking","dblogid":0,"tableid":5501,"bbtableid":%1},
                                      {"tablename":"sqlite_master","dblogid":1,"tableid":1,"bbtableid":1}])")
                        .arg(booking)
                        .toUtf8()
                        .constData())
                .get());
        EXPECT_EQ(count(QStringLiteral("select count(*) from dblog")), 0);
        EXPECT_EQ(refusals.size(), 1);
        refusals.clear();
        // Clear the records so the next round starts from the same state.
        db().execute(QStringLiteral("delete from booking"));
        db().execute(QStringLiteral("delete from client"));
    }
}

// A record the message sent new, removed here while the reply was awaited:
// the reply's acknowledgement gives its removal the online key, and the
// service's copy of it, which does not name the local key, is not written back.
TEST_F(RoundsMergeTest, ARecordRemovedWhileItsUploadWaitsIsKnownByTheKeyItsAcknowledgementGives)
{
    // A new extra is journaled and sent, then removed locally before the reply; the reply's
    // acknowledgement gives the removal's journal row the service key 501, and the service's copy
    // of the extra, lacking the local key, is acknowledged but not written back.
    db().execute(QStringLiteral("insert into extra (bbguestid, qty, price) values (4, 2, 4.5)"));
    const qint32 extra = qint32(db().lastInsertId());
    // logUpdate journals the raw insert so the upload sends the extra.
    logUpdate(db(), QStringLiteral("extra"), extra);
    merge->buildLogUpdates();
    // Describes the extra table by name and key column for the generic removal.
    const RecordTable extras{QStringLiteral("extra"), QStringLiteral("bbextraid"), {}};
    RecordStore::remove(db(), extras, extra);

    ASSERT_TRUE(merge->processReply(QStringLiteral(R"({"success":true,"data":{
        "acknowledgements":[{"tablename":"extra","dblogid":0,"tableid":501,"bbtableid":%1}],
        "logupdates":[{"tablename":"extra","logtype":"U","dblogid":9,"tableid":501,
                       "values":{"extraid":501,"bbguestid":4,"qty":3,"price":4.5}}]}})")
                                        .arg(extra)
                                        .toUtf8()));
    // The service's copy did not recreate the removed extra.
    EXPECT_EQ(count(QStringLiteral("select count(*) from extra")), 0);
    // The removal's journal row now carries the service key, so the service can be told which
    // record went.
    EXPECT_EQ(count(QStringLiteral("select tableid from dblog where logtype = 'D' and bbtableid = ?"), {extra}), 501);
    // Only the log update is acknowledged, with the service's dblogid 9, its key and the local key
    // of the removed row.
    EXPECT_EQ(acks(), (QList<QList<QString>>{{"extra", "9", "501", QString::number(extra)}}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog")), 1) << "the removal goes up next round";
}

// A guest that names a booking arriving later in the same list is put off one pass and then
// written; both are acknowledged, booking first. Also checks how values are stored: day-only dates
// get midnight, numeric texts become numbers, columns not sent take the column default, and nights
// are rounded and filled.
TEST_F(RoundsMergeTest, GuestBeforeItsBookingWaitsOnePassAndBothAreAcknowledged)
{
    merge->applyServerUpdates(fixture(R"([
        {"tablename":"guest","logtype":"U","dblogid":11,"tableid":700,
         "values":{"guestid":700,"bbbookingid":{"table":"booking","tableid":9001},"bbroomid":3,"noadults":2,
                   "dailyrates":[{"caldate":"2024-03-10","roomrate":"1234.567"},{"caldate":"2024-03-11","roomrate":80}]}},
        {"tablename":"booking","logtype":"U","dblogid":12,"tableid":9001,
         "values":{"bookingid":9001,"bookingtype":"N","fromdate":"2024-03-10","todate":"2024-03-13 00:00:00","status":"C",
                   "deposit":"12.5","notes":"online"}}])")
                                  .get());
    // The request for booking 9001 was made while the guest waited and stays in outRequests even
    // though the booking came in the same list.
    EXPECT_EQ(requests(), QStringLiteral("[{\"tablename\":\"booking\",\"tableid\":9001}]"));
    const qint32 booking = qint32(count(QStringLiteral("select bbbookingid from booking where bookingid = 9001")));
    const qint32 guest = qint32(count(QStringLiteral("select bbguestid from guest where guestid = 700")));
    ASSERT_GT(booking, 0);
    ASSERT_GT(guest, 0);
    EXPECT_EQ(acks(), (QList<QList<QString>>{{"booking", "12", "9001", QString::number(booking)},
                                              {"guest", "11", "700", QString::number(guest)}}));
    EXPECT_EQ(count(QStringLiteral("select bbbookingid from guest where bbguestid = ?"), {guest}), booking);
    // A date given as day only is stored with a midnight time, the same as the fully written
    // todate.
    EXPECT_EQ(db().scalar(QStringLiteral("select fromdate from booking where bbbookingid = ?"), {booking}).toString(),
              QStringLiteral("2024-03-10 00:00:00"));
    // deposit sent as the text "12.5" is stored as the number 12.5.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("select deposit from booking where bbbookingid = ?"), {booking}).toDouble(), 12.5);
    // A column the service did not send gets the column's default, never Null.
    EXPECT_EQ(db().scalar(QStringLiteral("select currencycode from booking where bbbookingid = ?"), {booking}).toString(), QString());
    EXPECT_FALSE(db().scalar(QStringLiteral("select reserveduntil from booking where bbbookingid = ?"), {booking}).isNull());
    // Nights: service rates rounded half to even, a night without a rate gets 0.
    Recordset rs = db().query(QStringLiteral("select caldate, roomrate from dailyrate where bbbookingid = ? order by caldate"), {booking});
    QStringList nights;
    for (; !rs.eof(); rs.moveNext())
        nights << rs.value(0).toString().left(10) + QLatin1Char('=') + QString::number(rs.value(1).toDouble());
    // 1234.567 is stored rounded to two places as 1234.57, 80 as is, and the stay's third night,
    // with no rate sent, gets 0.
    EXPECT_EQ(nights, (QStringList{"2024-03-10=1234.57", "2024-03-11=80", "2024-03-12=0"}));
    // NewData is set and the written booking is noted once in newbooking.
    EXPECT_TRUE(merge->NewData);
    EXPECT_EQ(count(QStringLiteral("select count(*) from newbooking")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog")), 0) << "service writes journal nothing";
    // Two updates applied: the guest and the booking.
    EXPECT_EQ(merge->updatesApplied, 2);
}

// Three guests need booking 9001 and client 44 from the service: each missing record is requested
// once, in order of first need, and nothing is written or acknowledged while they are missing.
TEST_F(RoundsMergeTest, MissingReferencesAreRequestedOnceAndTheUpdateWaits)
{
    merge->applyServerUpdates(fixture(R"([
        {"tablename":"guest","logtype":"U","dblogid":1,"tableid":701,
         "values":{"guestid":701,"bbbookingid":{"table":"booking","tableid":9001},"bbclientid":{"table":"client","tableid":44}}},
        {"tablename":"guest","logtype":"U","dblogid":2,"tableid":702,
         "values":{"guestid":702,"bbclientid":{"table":"client","tableid":44}}},
        {"tablename":"guest","logtype":"U","dblogid":3,"tableid":703,
         "values":{"guestid":703,"bbclientid":{"table":"client","tableid":44}}}])")
                                  .get());
    EXPECT_EQ(requests(), QStringLiteral("[{\"tablename\":\"booking\",\"tableid\":9001},{\"tablename\":\"client\",\"tableid\":44}]"));
    EXPECT_TRUE(merge->outAcknowledgements->isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from guest")), 0);
}

// An update of an existing row changes only the columns it carries, ignores the local key it
// names, and the acknowledgement reports the row's own local key; a second write leaves one
// newbooking row.
TEST_F(RoundsMergeTest, ExistingRowKeepsWhatTheUpdateDoesNotCarryAndItsLocalKey)
{
    const qint32 booking = addBooking(1, 3);
    // Sets the service key 9001 so the update matches this row, plus two columns the test watches.
    db().execute(QStringLiteral("update booking set bookingid = 9001, notes = 'desk note', source = 'web' where bbbookingid = ?"), {booking});
    merge->applyServerUpdates(fixture(R"([{"tablename":"booking","logtype":"U","dblogid":5,"tableid":9001,
        "values":{"bbbookingid":777,"bookingid":9001,"status":"P","source":null}}])")
                                  .get());
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select status from booking where bbbookingid = ?"), {booking}).toString(), QStringLiteral("P"));
    EXPECT_EQ(db().scalar(QStringLiteral("select notes from booking where bbbookingid = ?"), {booking}).toString(), QStringLiteral("desk note"));
    // The null sent for source replaced 'web'.
    EXPECT_EQ(db().scalar(QStringLiteral("select source from booking where bbbookingid = ?"), {booking}).toString(), QString());
    EXPECT_EQ(acks(), (QList<QList<QString>>{{"booking", "5", "9001", QString::number(booking)}}));
    // Written again: still one newbooking row.
    merge->applyServerUpdates(fixture(R"([{"tablename":"booking","logtype":"U","dblogid":6,"tableid":9001,"values":{"status":"C"}}])").get());
    EXPECT_EQ(count(QStringLiteral("select count(*) from newbooking")), 1);
}

// A booking the service wrote is noted once for the desk's new-bookings
// notice, beside notes that are no key of it: a text another program left, a
// number beyond the keys whose low bits name it, a fraction.
TEST_F(RoundsMergeTest, ABookingWrittenIsNotedOnceBesideNotesThatAreNoKeyOfIt)
{
    // Three newbooking rows that are not this booking: a text, the key plus 2^32, whose low 32
    // bits equal the key, and the key plus 0.5. With key 1 these are "x", 4294967297 and 1.5.
    const qint32 booking = addBooking(1, 3);
    db().execute(QStringLiteral("update booking set bookingid = 9001 where bbbookingid = ?"), {booking});
    const QVariantList others{QStringLiteral("x"), qint64(booking) + (qint64(1) << 32), booking + 0.5};
    for (const QVariant& other : others)
        db().execute(QStringLiteral("insert into newbooking (bbbookingid) values (?)"), {other});
    // Two writes of the same booking with different dblogids; after each, one row names the
    // booking and the three other rows remain, four in all.
    for (int dblogid : {5, 6}) {
        SCOPED_TRACE(dblogid);
        merge->applyServerUpdates(fixture(QStringLiteral(R"([{"tablename":"booking","logtype":"U","dblogid":%1,)"
                                                         R"("tableid":9001,"values":{"status":"C"}}])")
                                              .arg(dblogid)
                                              .toUtf8()
                                              .constData())
                                      .get());
        EXPECT_EQ(count(QStringLiteral("select count(*) from newbooking where bbbookingid = ?"), {booking}), 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from newbooking")), 4);
    }
}

// A new row takes the local key the service sends when it is free (client 40) and gets another
// when it is in use (the booking's key already held by the existing booking).
TEST_F(RoundsMergeTest, NewRowTakesTheLocalKeyTheServiceRemembersUnlessTaken)
{
    const qint32 taken = addBooking(1, 2);
    merge->applyServerUpdates(fixture(QStringLiteral(R"([
        {"tablename":"client","logtype":"U","dblogid":1,"tableid":50,"values":{"bbclientid":40,"surname":"Free"}},
        {"tablename":"booking","logtype":"U","dblogid":2,"tableid":51,"values":{"bbbookingid":%1,"status":"C"}}])")
                                          .arg(taken)
                                          .toUtf8()
                                          .constData())
                                  .get());
    EXPECT_EQ(count(QStringLiteral("select bbclientid from client where clientid = 50")), 40);
    EXPECT_NE(count(QStringLiteral("select bbbookingid from booking where bookingid = 51")), taken);
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking")), 2);
}

// Eight updates the merge must refuse: each is reported and none is acknowledged, requested or
// written.
TEST_F(RoundsMergeTest, UnsafeUpdatesAreRefusedAndNotAcknowledged)
{
    const qint32 unsent = addBooking(1, 2);  // service key 0: not yet uploaded
    // In order: service key 0; no tableid; a guest naming booking key 0, which would match the
    // unsent booking; a deletion by key 0; a table that is not synchronised; a table name with
    // extra SQL; a client reference to the room table; a deposit that is not a number.
    merge->applyServerUpdates(fixture(R"([
        {"tablename":"booking","logtype":"U","dblogid":1,"tableid":0,"values":{"bookingid":0,"status":"X"}},
        {"tablename":"booking","logtype":"U","dblogid":2,"values":{"status":"X"}},
        {"tablename":"guest","logtype":"U","dblogid":3,"tableid":9,"values":{"bbbookingid":{"table":"booking","tableid":0}}},
        {"tablename":"booking","logtype":"D","dblogid":4,"tableid":0},
        {"tablename":"qvuser","logtype":"U","dblogid":5,"tableid":1,"values":{"qvuserid":1,"password":"x"}},
        {"tablename":"booking; delete from client","logtype":"D","dblogid":6,"tableid":1},
        {"tablename":"guest","logtype":"U","dblogid":7,"tableid":10,"values":{"bbclientid":{"table":"room","tableid":3}}},
        {"tablename":"booking","logtype":"U","dblogid":8,"tableid":12,"values":{"deposit":"lots"}}])")
                                  .get());
    EXPECT_TRUE(merge->outAcknowledgements->isEmpty());
    EXPECT_TRUE(merge->outRequests->isEmpty());
    // Eight refusals for eight rows.
    EXPECT_EQ(refusals.size(), 8);
    // The unsent booking, whose service key is 0, kept status "C".
    EXPECT_EQ(db().scalar(QStringLiteral("select status from booking where bbbookingid = ?"), {unsent}).toString(), QStringLiteral("C"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from guest")), 0);
}

// Deletions from the service remove the rows, copy booking and guest to their cancel logs marked
// as deleted by "synch", and each deletion is acknowledged once, even one for a booking not held
// here, while a new client write causes a second pass.
TEST_F(RoundsMergeTest, DeletionsCopyToTheCancelLogAndAreAcknowledgedOnce)
{
    const qint32 booking = addBooking(1, 3);
    db().execute(QStringLiteral("update booking set bookingid = 9001 where bbbookingid = ?"), {booking});
    Guest g;
    g.BBBookingID = booking;
    g.GuestID = 800;
    g.update(db());
    // Two extras; only 300 is deleted by the service.
    db().execute(QStringLiteral("insert into extra (extraid, bbguestid) values (300, 1), (301, 1)"));
    // An empty journal, so any row left later would come from the service writes.
    db().execute(QStringLiteral("delete from dblog"));

    merge->applyServerUpdates(fixture(R"([
        {"tablename":"booking","logtype":"D","dblogid":1,"tableid":9001},
        {"tablename":"guest","logtype":"D","dblogid":2,"tableid":800},
        {"tablename":"extra","logtype":"D","dblogid":3,"tableid":300},
        {"tablename":"booking","logtype":"D","dblogid":4,"tableid":9999},
        {"tablename":"client","logtype":"U","dblogid":5,"tableid":60,"values":{"surname":"Later"}}])")
                                  .get());
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from guest")), 0);
    // Only extra 301 remains.
    EXPECT_EQ(count(QStringLiteral("select extraid from extra")), 301);
    EXPECT_EQ(db().scalar(QStringLiteral("select deluser from bookingdel where bbbookingid = ?"), {booking}).toString(), QStringLiteral("synch"));
    EXPECT_EQ(count(QStringLiteral("select bookingid from bookingdel")), 9001);
    EXPECT_EQ(count(QStringLiteral("select count(*) from guestdel where guestid = 800")), 1);
    EXPECT_EQ(acks().size(), 5);  // two passes (the client write), still one acknowledgement per deletion
    // A deletion's acknowledgement carries local key "0".
    EXPECT_EQ(acks()[0], (QList<QString>{"booking", "1", "9001", "0"}));
    // Service deletions and writes add no journal rows.
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog")), 0);
}

// While linking (isLink), a service deletion removes the booking without copying it to bookingdel.
TEST_F(RoundsMergeTest, DeletionWhileLinkingSkipsTheCancelLog)
{
    const qint32 booking = addBooking(1, 3);
    db().execute(QStringLiteral("update booking set bookingid = 9001 where bbbookingid = ?"), {booking});
    merge->isLink = true;
    merge->applyServerUpdates(fixture(R"([{"tablename":"booking","logtype":"D","dblogid":1,"tableid":9001}])").get());
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from bookingdel")), 0);
}

// A guest update whose nights merge with those already held: an existing night keeps its rate, a
// sent night is added, a rate that reads as no number gets 0, and a night outside the stay is
// removed.
TEST_F(RoundsMergeTest, GuestNightsMergedWithTheStay)
{
    // The booking runs 10 to 13 March; the room had nights of 9 and 10 March.
    const qint32 booking = addBooking(10, 13);
    db().execute(QStringLiteral("update booking set bookingid = 9001 where bbbookingid = ?"), {booking});
    for (int day : {9, 10}) {
        DailyRate n;
        n.CalDate = QDateTime(QDate(2024, 3, day), QTime(0, 0));
        n.BBBookingID = booking;
        n.BBRoomID = 3;
        n.RoomRate = 55;
        n.update(db());
    }
    merge->applyServerUpdates(fixture(R"([{"tablename":"guest","logtype":"U","dblogid":1,"tableid":700,
        "values":{"bbbookingid":{"table":"booking","tableid":9001},"bbroomid":3,
                  "dailyrates":[{"caldate":"2024-03-10","roomrate":99},{"caldate":"2024-03-11","roomrate":"70.5abc"},
                                {"caldate":"2024-03-12","roomrate":"x"}]}}])")
                                  .get());
    Recordset rs = db().query(QStringLiteral("select caldate, roomrate from dailyrate where bbbookingid = ? order by caldate"), {booking});
    QStringList nights;
    for (; !rs.eof(); rs.moveNext())
        nights << rs.value(0).toString().left(10) + QLatin1Char('=') + QString::number(rs.value(1).toDouble());
    // Day 10 keeps 55 over the sent 99, "70.5abc" is read as 70.5, "x" gives 0, and day 9, before
    // the stay, is gone.
    EXPECT_EQ(nights, (QStringList{"2024-03-10=55", "2024-03-11=70.5", "2024-03-12=0"}));
}

// A guest the service moves to another booking brings its room's night with it and leaves none on
// the old booking.
TEST_F(RoundsMergeTest, GuestMovedToAnotherBookingTakesItsNightsAlong)
{
    const qint32 first = addBooking(10, 12);
    const qint32 second = addBooking(10, 12);
    // Service keys 9000 plus the local key, so the move can name the second booking's online key.
    db().execute(QStringLiteral("update booking set bookingid = 9000 + bbbookingid"));
    Guest g;
    g.BBBookingID = first;
    g.BBRoomID = 3;
    g.GuestID = 700;
    g.update(db());
    DailyRate n;
    n.CalDate = QDateTime(QDate(2024, 3, 10), QTime(0, 0));
    n.BBBookingID = first;
    n.BBRoomID = 3;
    n.RoomRate = 42;
    n.update(db());
    merge->applyServerUpdates(fixture(QStringLiteral(R"([{"tablename":"guest","logtype":"U","dblogid":1,"tableid":700,
        "values":{"bbbookingid":{"table":"booking","tableid":%1},"bbroomid":3}}])")
                                          .arg(9000 + second)
                                          .toUtf8()
                                          .constData())
                                  .get());
    EXPECT_EQ(count(QStringLiteral("select roomrate from dailyrate where bbbookingid = ? and caldate like '2024-03-10%'"), {second}), 42);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dailyrate where bbbookingid = ?"), {first}), 0);
}

// A leg the service moves takes its nights along. Those the room it comes to
// held for a leg no longer there (cancelled here) give way to them, so no
// room holds two nights of one booking and date; two legs swapping rooms
// take each its own.
TEST_F(RoundsMergeTest, AMovedGuestsNightsReplaceThoseNoLegHeldWhereItGoes)
{
    // Set-up: the first booking has legs 700 in room 1 (nights 100) and 701 in room 2 (nights 120)
    // and room 3 nights at 150 with no leg; the second booking has room 1 nights at 80 with no
    // leg. Each case moves leg 700 and expects its 100 nights to follow and replace any leg-less
    // nights in the target room, with the 90 it sends not used. In the swap, 701's 120 nights go
    // to room 1 and 700's 100 to room 2.
    struct Case {
        const char* what;
        const char* moves;  // the guest updates, %1 and %2 the online keys of the two bookings
        QStringList nights; // booking (1 or 2) / room: prices in date order
    } const cases[] = {
        {"to a room of its booking a cancelled leg left",
         R"({"tablename":"guest","logtype":"U","dblogid":1,"tableid":700,
             "values":{"bbbookingid":{"table":"booking","tableid":%1},"bbroomid":3,"dailyrates":[{"caldate":"2024-03-10","roomrate":90}]}})",
         {"1/2: 120.0 120.0", "1/3: 100.0 100.0", "2/1: 80.0 80.0"}},
        {"to another booking whose cancelled leg left nights in that room",
         R"({"tablename":"guest","logtype":"U","dblogid":1,"tableid":700,
             "values":{"bbbookingid":{"table":"booking","tableid":%2},"bbroomid":1}})",
         {"1/2: 120.0 120.0", "1/3: 150.0 150.0", "2/1: 100.0 100.0"}},
        {"to another booking and room",
         R"({"tablename":"guest","logtype":"U","dblogid":1,"tableid":700,
             "values":{"bbbookingid":{"table":"booking","tableid":%2},"bbroomid":3}})",
         {"1/2: 120.0 120.0", "1/3: 150.0 150.0", "2/1: 80.0 80.0", "2/3: 100.0 100.0"}},
        {"two legs of the booking swapping rooms",
         R"({"tablename":"guest","logtype":"U","dblogid":1,"tableid":700,
             "values":{"bbbookingid":{"table":"booking","tableid":%1},"bbroomid":2}},
            {"tablename":"guest","logtype":"U","dblogid":2,"tableid":701,
             "values":{"bbbookingid":{"table":"booking","tableid":%1},"bbroomid":1}})",
         {"1/1: 120.0 120.0", "1/2: 100.0 100.0", "1/3: 150.0 150.0", "2/1: 80.0 80.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"booking", "guest", "dailyrate"})
            db().execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        const QList<qint32> bookings{addBooking(10, 12), addBooking(10, 12)};
        // Service keys 9000 plus local key, the values the placeholders become.
        db().execute(QStringLiteral("update booking set bookingid = 9000 + bbbookingid"));
        // The first booking: guests 700 in room 1 and 701 in room 2, and
        // nights of room 3, whose leg was cancelled; the second: nights of
        // room 1, whose leg was cancelled.
        addLeg(bookings[0], 1, 700);
        addLeg(bookings[0], 2, 701);
        addNights(bookings[0], 1, 100);
        addNights(bookings[0], 2, 120);
        addNights(bookings[0], 3, 150);
        addNights(bookings[1], 1, 80);
        // Replaced as text, not with arg, because one case uses %1 twice.
        const QString moves = QString::fromUtf8(c.moves)
                                  .replace(QStringLiteral("%1"), QString::number(9000 + bookings[0]))
                                  .replace(QStringLiteral("%2"), QString::number(9000 + bookings[1]));
        merge->applyServerUpdates(fixture(('[' + moves + ']').toUtf8().constData()).get());
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QLatin1Char('\n')).toStdString();
        // No refusals and each booking/room line as the case expects.
        EXPECT_EQ(roomNights(bookings), c.nights);
    }
}

// One reply moves p1 from room 1 to room 2 and p2 from room 2 to room 6,
// whose cancelled leg left nights there: listed in either order, each leg
// takes its own prices along and no room keeps nights for no leg.
TEST_F(RoundsMergeTest, AChainOfMovesInOneReplyGivesEachLegItsOwnNightsInEitherOrder)
{
    // p1 moves 700 from room 1 to 2 and p2 moves 701 from room 2 to 6, both in the one booking,
    // each sending a rate of 90 that the expected nights do not use.
    const char* p1 = R"({"tablename":"guest","logtype":"U","dblogid":1,"tableid":700,
        "values":{"bbbookingid":{"table":"booking","tableid":%1},"bbroomid":2,"dailyrates":[{"caldate":"2024-03-10","roomrate":90}]}})";
    const char* p2 = R"({"tablename":"guest","logtype":"U","dblogid":2,"tableid":701,
        "values":{"bbbookingid":{"table":"booking","tableid":%1},"bbroomid":6,"dailyrates":[{"caldate":"2024-03-10","roomrate":90}]}})";
    struct Case {
        const char* what;
        const char* first;
        const char* second;
    } const cases[] = {{"p1 listed first", p1, p2}, {"p2 listed first", p2, p1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"booking", "guest", "dailyrate"})
            db().execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        refusals.clear();
        const QList<qint32> bookings{addBooking(10, 12)};
        db().execute(QStringLiteral("update booking set bookingid = 9000 + bbbookingid"));
        addLeg(bookings[0], 1, 700);
        addLeg(bookings[0], 2, 701);
        addNights(bookings[0], 1, 100);
        addNights(bookings[0], 2, 120);
        // Room 6 nights at 150 with no leg; 701's 120 nights must replace them whichever row comes
        // first.
        addNights(bookings[0], 6, 150);
        QString reply = QStringLiteral("[") + QString::fromUtf8(c.first) + QStringLiteral(",") +
                        QString::fromUtf8(c.second) + QStringLiteral("]");
        reply.replace(QStringLiteral("%1"), QString::number(9000 + bookings[0]));
        merge->applyServerUpdates(fixture(reply.toUtf8().constData()).get());
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(guestid || '@' || bbroomid) from "
                                             "(select * from guest order by guestid)"))
                      .toString(),
                  QStringLiteral("700@2,701@6"));
        // 700 carries its 100 nights to room 2, 701 its 120 to room 6, and the 150 nights are
        // gone.
        EXPECT_EQ(roomNights(bookings), (QStringList{"1/2: 100.0 100.0", "1/6: 120.0 120.0"}));
        EXPECT_EQ(nightsOfNoLeg(), 0);
    }
}

// A leg written twice in one reply, or three legs turned round, end with
// their own nights where they end, and no room keeps nights for no leg.
TEST_F(RoundsMergeTest, ALegWrittenTwiceOrThreeLegsTurnedRoundEndWithTheirOwnNights)
{
    // One guest row moving a guest to a room of the booking; %BOOKING is left for the caller
    // because arg only fills the numbered placeholders.
    const auto row = [](int dblogid, int guest, int room) {
        return QStringLiteral(R"({"tablename":"guest","logtype":"U","dblogid":%1,"tableid":%2,
            "values":{"bbbookingid":{"table":"booking","tableid":%BOOKING},"bbroomid":%3,
                      "dailyrates":[{"caldate":"2024-03-10","roomrate":90}]}})")
            .arg(dblogid)
            .arg(guest)
            .arg(room);
    };
    // Three legs, 700, 701 and 702 in rooms 1, 2 and 3 with nights 100, 120 and 130. A leg moved
    // twice ends with its own nights in its final room; a rotation of all three gives each its own
    // nights in either listing order.
    struct Case {
        const char* what;
        QStringList rows;
        const char* rooms;   // guest@room after the reply
        QStringList nights;  // booking / room: prices in date order
    } const cases[] = {
        {"moved on by its second row", {row(1, 700, 4), row(2, 700, 5)}, "700@5,701@2,702@3",
         {"1/2: 120.0 120.0", "1/3: 130.0 130.0", "1/5: 100.0 100.0"}},
        {"moved back by its second row", {row(1, 700, 4), row(2, 700, 1)}, "700@1,701@2,702@3",
         {"1/1: 100.0 100.0", "1/2: 120.0 120.0", "1/3: 130.0 130.0"}},
        {"three legs turned round", {row(1, 700, 2), row(2, 701, 3), row(3, 702, 1)}, "700@2,701@3,702@1",
         {"1/1: 130.0 130.0", "1/2: 100.0 100.0", "1/3: 120.0 120.0"}},
        {"three legs turned round, listed the other way", {row(1, 702, 1), row(2, 701, 3), row(3, 700, 2)},
         "700@2,701@3,702@1", {"1/1: 130.0 130.0", "1/2: 100.0 100.0", "1/3: 120.0 120.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"booking", "guest", "dailyrate"})
            db().execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        refusals.clear();
        const QList<qint32> bookings{addBooking(10, 12)};
        db().execute(QStringLiteral("update booking set bookingid = 9000 + bbbookingid"));
        addLeg(bookings[0], 1, 700);
        addLeg(bookings[0], 2, 701);
        addLeg(bookings[0], 3, 702);
        addNights(bookings[0], 1, 100);
        addNights(bookings[0], 2, 120);
        addNights(bookings[0], 3, 130);
        QString reply = QStringLiteral("[") + c.rows.join(QLatin1Char(',')) + QStringLiteral("]");
        reply.replace(QStringLiteral("%BOOKING"), QString::number(9000 + bookings[0]));
        merge->applyServerUpdates(fixture(reply.toUtf8().constData()).get());
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(guestid || '@' || bbroomid) from "
                                             "(select * from guest order by guestid)"))
                      .toString(),
                  QString::fromUtf8(c.rooms));
        EXPECT_EQ(roomNights(bookings), c.nights);
        EXPECT_EQ(nightsOfNoLeg(), 0);
    }
}

// A row that moves a leg but is refused changes nothing: the leg, its
// nights and those of the room it was to go to stay as they are. Refused
// for a count the program cannot use, or because the nights where it goes
// may be those of a leg of the booking whose room cannot be read (the rates
// window keeps them). Once the cause is gone, the service's next copy moves
// the leg with its nights.
TEST_F(RoundsMergeTest, ARefusedMoveLeavesTheLegAndTheNightsAndALaterGoodOneMovesThem)
{
    // Two ways a move can be refused. The first sends noadults "abc", and its damage and cure
    // statements change nothing; the second damages the room of leg 701, so the nights in room 6
    // might be that leg's and the move must not replace them, and the cure restores room 2.
    struct Case {
        const char* what;
        const char* adults;
        const char* damage;  // run before the first reply
        const char* cure;    // run before the second
        const char* refusal;
    } const cases[] = {
        {"a count that cannot be used", R"("abc")", "update guest set noadults = noadults",
         "update guest set noadults = noadults",
         "Server update of guest 700 with an unusable NoAdults refused"},
        {"nights that may be a leg's whose room cannot be read", "2",
         "update guest set bbroomid = 'abc' where guestid = 701",
         "update guest set bbroomid = 2 where guestid = 701",
         "Server update of guest 700 refused: the nights where it goes may be those of a leg of that booking whose "
         "room cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"booking", "guest", "dailyrate"})
            db().execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        refusals.clear();
        const QList<qint32> bookings{addBooking(10, 12)};
        db().execute(QStringLiteral("update booking set bookingid = 9000 + bbbookingid"));
        addLeg(bookings[0], 1, 700);
        addLeg(bookings[0], 2, 701);
        addNights(bookings[0], 1, 100);
        // Room 6 nights at 150 that no readable leg stands on.
        addNights(bookings[0], 6, 150);  // a cancelled leg's, or the damaged one's
        db().execute(QString::fromUtf8(c.damage));
        // Sends one update moving 700 to room 6 with the given adult count.
        const auto move = [&](const char* adults) {
            merge->applyServerUpdates(
                fixture(QStringLiteral(R"([{"tablename":"guest","logtype":"U","dblogid":1,"tableid":700,
                    "values":{"bbbookingid":{"table":"booking","tableid":%1},"bbroomid":6,"noadults":%2,
                              "dailyrates":[{"caldate":"2024-03-10","roomrate":90}]}}])")
                            .arg(9000 + bookings[0])
                            .arg(QLatin1String(adults))
                            .toUtf8()
                            .constData())
                    .get());
        };
        move(c.adults);
        EXPECT_EQ(refusals, QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_TRUE(merge->outAcknowledgements->isEmpty());
        EXPECT_EQ(count(QStringLiteral("select bbroomid from guest where guestid = 700")), 1);
        // Refused: 700 is still in room 1 and both sets of nights are unchanged.
        EXPECT_EQ(roomNights(bookings), (QStringList{"1/1: 100.0 100.0", "1/6: 150.0 150.0"}));

        refusals.clear();
        db().execute(QString::fromUtf8(c.cure));
        // The same move with a usable count, after the cure.
        move("2");
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(count(QStringLiteral("select bbroomid from guest where guestid = 700")), 6);
        // 700's 100 nights moved to room 6 and replaced the 150s; 701 in room 2 has no nights to
        // show.
        EXPECT_EQ(roomNights(bookings), (QStringList{"1/6: 100.0 100.0"}));
    }
}

// processReply returns false on a non-JSON reply, on success false (reported as "code - message")
// and on a cut-off reply; then a statement made to throw mid-cycle undoes the whole cycle's writes
// and acknowledgements.
TEST_F(RoundsMergeTest, ReplyFailuresAndTheCycleTransaction)
{
    EXPECT_FALSE(merge->processReply(QByteArrayLiteral("<html><body>502 Bad Gateway</body></html>")));
    EXPECT_FALSE(merge->processReply(QByteArrayLiteral(R"({"success":false,"error":{"code":7,"message":"Account closed"}})")));
    EXPECT_FALSE(merge->processReply(QByteArrayLiteral(R"({"success":true,"data":{"logupdates":[{"tablename":"client",)")));
    // The first two failure texts are fixed; the third, for the cut-off reply, is only counted.
    EXPECT_EQ(failures.mid(0, 2), (QStringList{"Nothing From Server", "7 - Account closed"}));
    ASSERT_EQ(failures.size(), 3);

    // A statement failing half-way leaves nothing of the cycle behind.
    const qint32 booking = addBooking(1, 2);
    db().execute(QStringLiteral("delete from dblog"));
    // The hook throws before any insert into client, which the reply's second update needs after
    // the first has written a booking.
    db().setStatementHook([](const QString& sql) {
        if (sql.startsWith(QLatin1String("insert into client")))
            throw DbError(QStringLiteral("disk full"));
    });
    EXPECT_FALSE(merge->processReply(QByteArrayLiteral(R"({"success":true,"data":{
        "acknowledgements":[{"tablename":"booking","dblogid":0,"tableid":5501,"bbtableid":1}],
        "logupdates":[{"tablename":"booking","logtype":"U","dblogid":1,"tableid":9002,"values":{"status":"C"}},
                      {"tablename":"client","logtype":"U","dblogid":2,"tableid":60,"values":{"surname":"X"}}]}})")));
    db().setStatementHook({});
    // The acknowledgement's key 5501 was rolled back along with the rest of the cycle.
    EXPECT_EQ(count(QStringLiteral("select bookingid from booking where bbbookingid = ?"), {booking}), 0);
    // Booking 9002, written before the failure, is gone too, and no newbooking row remains.
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from newbooking")), 0);
    EXPECT_TRUE(merge->outAcknowledgements->isEmpty());
}

// A reply that acknowledges nothing and brings no updates writes nothing: it
// is taken while another PC holds the file write-locked, without asking
// after the synchronisation lock, and its requests are answered.
TEST_F(RoundsMergeTest, AReplyWithNothingToWriteTakesNoWriteLock)
{
    // A reply with no acknowledgements and no updates but a request returns true while a second
    // connection holds a write transaction on the same file, never calls lockStillHeld, and
    // answers the request.
    const qint32 booking = addBooking(1, 2);
    bool asked = false;
    merge->lockStillHeld = [&asked] {
        asked = true;
        return true;
    };
    // A second connection to the same database file.
    auto otherPc = Database::open(db().path(), QByteArray());
    // Holding an immediate transaction keeps the write lock for the rest of the test.
    ImmediateTransaction busy(*otherPc);
    EXPECT_TRUE(merge->processReply(QStringLiteral(R"({"success":true,"data":{"acknowledgements":[],"logupdates":[],
        "requests":[{"tablename":"booking","bbtableid":%1}]}})")
                                        .arg(booking)
                                        .toUtf8()));
    EXPECT_FALSE(asked);
    EXPECT_EQ(merge->requestedRecords->count(), 1);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

// Numbers beyond the double range: too large in a reply rejects the whole reply, too small is
// stored as 0, and an infinity already stored goes up as null in a message the program's own
// parser reads.
TEST_F(RoundsMergeTest, NumbersBeyondTheDoublesNeverReachTheTablesOrTheUpload)
{
    // Too large for a double: the reply is refused whole, nothing stored.
    for (const char* deposit : {"1e400", "-1e400"}) {
        SCOPED_TRACE(deposit);
        failures.clear();
        // The reply is assembled from two literals with the deposit text between them.
        EXPECT_FALSE(merge->processReply(
            QByteArrayLiteral(R"({"success":true,"data":{"logupdates":[{"tablename":"booking","logtype":"U",)"
                              R"("dblogid":1,"tableid":9003,"values":{"status":"C","deposit":)") +
            deposit + QByteArrayLiteral("}}]}}")));
        // The one failure is the fixed unreadable-reply text, and no booking was stored.
        EXPECT_EQ(failures, QStringList{QStringLiteral("The service's reply could not be read.")});
        EXPECT_EQ(count(QStringLiteral("select count(*) from booking")), 0);
    }
    // Too small to tell from 0: stored as 0.
    EXPECT_TRUE(merge->processReply(QByteArrayLiteral(
        R"({"success":true,"data":{"logupdates":[{"tablename":"booking","logtype":"U","dblogid":1,"tableid":9003,)"
        R"("values":{"status":"C","deposit":1e-400}}]}})")));
    // 1e-400 underflows to 0 and is stored as the real 0.0.
    EXPECT_EQ(db().scalar(QStringLiteral("select deposit from booking where bookingid = 9003")), QVariant(0.0));

    // A row that holds infinity all the same goes up with null there, in a
    // message the program's own reader reads.
    const qint32 booking = addBooking(1, 2);
    // 9e999 and -9e999 are read by SQLite as positive and negative infinity.
    db().execute(QStringLiteral("update booking set deposit = 9e999, agentcomm = -9e999 where bbbookingid = ?"),
                 {booking});
    merge->buildLogUpdates();
    const QString message = merge->buildMessage();
    EXPECT_FALSE(message.contains(QLatin1String("inf"), Qt::CaseInsensitive));
    const JsonValue read = parseJSON(message);
    EXPECT_TRUE(jsonErrorText().isEmpty()) << jsonErrorText().toStdString();
    // The only journaled record is the booking just added, since service writes journal nothing,
    // so it is the first log update.
    const JsonValue update = read.object()->value(QStringLiteral("data")).object()->value(QStringLiteral("logupdates"))
                                 .array()->at(0);
    const JsonObject& values = *update.object()->value(QStringLiteral("values")).object();
    EXPECT_TRUE(values.value(QStringLiteral("Deposit")).isNull());
    EXPECT_TRUE(values.value(QStringLiteral("AgentComm")).isNull());
    // The key still goes up as read beside the nulls.
    EXPECT_EQ(values.value(QStringLiteral("BBBookingID")).toInt(), booking);
}

// checkProgress compares a message with the one before it: the first is progress, a repeat with an
// update applied is progress, and a repeat with nothing cleared and nothing applied is not and is
// reported once.
TEST_F(RoundsMergeTest, SameMessageWithNothingTakenIsNoProgress)
{
    const QString message = QStringLiteral("{\"data\":{\"logupdates\":[1]}}");
    merge->journalRowsCleared = 0;
    merge->updatesApplied = 0;
    EXPECT_TRUE(merge->checkProgress(message));
    merge->updatesApplied = 1;
    EXPECT_TRUE(merge->checkProgress(message));
    merge->updatesApplied = 0;
    EXPECT_FALSE(merge->checkProgress(message));
    EXPECT_EQ(failures.size(), 1);
}

TEST_F(RoundsMergeTest, LockIsTakenOnceRefreshedAndStaleLocksTakenOver)
{
    // Two lock holders on one database, sharing the single synchlock row.
    SynchLock a, b;
    EXPECT_TRUE(a.acquireLock(db()));
    EXPECT_FALSE(b.acquireLock(db()));
    EXPECT_EQ(count(QStringLiteral("select count(*) from synchlock")), 1);

    // Moving the test clock on 4 minutes leaves a's lock in force.
    Clock::setNow(Clock::now().addSecs(4 * 60));
    EXPECT_FALSE(b.acquireLock(db()));
    EXPECT_TRUE(a.refresh(db()));  // a long run keeps its lock fresh
    // Another 4 minutes, 8 in all but 4 since a's refresh: still held.
    Clock::setNow(Clock::now().addSecs(4 * 60));
    EXPECT_FALSE(b.acquireLock(db()));

    // 10 minutes since the last refresh: b takes the stale lock over and stamps the current time.
    Clock::setNow(Clock::now().addSecs(6 * 60));  // a stopped without releasing
    EXPECT_TRUE(b.acquireLock(db()));
    EXPECT_EQ(db().scalar(QStringLiteral("select locktime from synchlock")).toString(), DbDate::toText(Clock::now()));
    // refresh reports false once the row belongs to another holder.
    EXPECT_FALSE(a.refresh(db()));  // a learns it lost the lock
    a.releaseLock(db());
    EXPECT_EQ(count(QStringLiteral("select count(*) from synchlock")), 1) << "a must not release b's lock";
    b.releaseLock(db());
    EXPECT_EQ(count(QStringLiteral("select count(*) from synchlock")), 0);
}

// Every record goes up again; a change or removal still pending keeps its
// own row (a change goes up as such, and no reply writes over it), and an
// earlier re-send's rows are queued again in this one's order.
TEST_F(RoundsMergeTest, FullResendQueuesEveryRowAndKeepsPendingChangesDeletionsAndCreditNotes)
{
    // One booking and one client went up, so their journal rows are cleared; then a client
    // journaled but unsent, a pending guest removal, a credit-note change, and an insert row for
    // the booking as an earlier re-send would leave. After queueFullResend, the pending change,
    // removal and credit note keep their own rows first, and insert rows follow for the sent
    // client and the booking, with no second row for the unsent client.
    const qint32 booking = addBooking(1, 2);
    client lee;
    lee.Surname = QStringLiteral("Lee");
    lee.update(db());
    db().execute(QStringLiteral("delete from dblog"));  // both went up
    client ruiz;
    ruiz.Surname = QStringLiteral("Ruiz");
    ruiz.update(db());  // not yet sent
    writeDbLog(db(), QStringLiteral("D"), QStringLiteral("guest"), 55);
    writeDbLog(db(), QStringLiteral("U"), QStringLiteral("creditnote"), 3);
    writeDbLog(db(), QStringLiteral("I"), QStringLiteral("booking"), booking);
    queueFullResend(db());
    Recordset rs = db().query(QStringLiteral("select logtype, tablename, bbtableid from dblog order by logid"));
    QStringList rows;
    for (; !rs.eof(); rs.moveNext())
        rows << rs.value(0).toString() + rs.value(1).toString() + rs.value(2).toString();
    EXPECT_EQ(rows, (QStringList{"Uclient" + QString::number(ruiz.BBClientID), "Dguest55", "Ucreditnote3",
                                 "Iclient" + QString::number(lee.BBClientID), "Ibooking" + QString::number(booking)}));
}

} // namespace

// The merge reads and writes days without Qt's date formatter; the result must
// be what the formatter gives, odd texts included.
TEST(RoundsMergeDetail, DaysAndMemberNamesReadAsTheGeneralFormsDo)
{
    using namespace SynchMergeDetail;
    // Valid days, an invalid leap day, month 13, old and four-digit-padded years, a one-digit
    // month, slashes, a non-digit, the last four-digit day and an empty text; dayFromText must
    // match QDate::fromString on each, an invalid QDate included.
    const QStringList texts = {QStringLiteral("2025-03-01"), QStringLiteral("2024-02-29"), QStringLiteral("2025-02-29"),
                               QStringLiteral("2025-13-01"), QStringLiteral("1899-12-30"), QStringLiteral("0999-12-31"),
                               QStringLiteral("2025-3-01"),  QStringLiteral("2025/03/01"), QStringLiteral("2025-03-0x"),
                               QStringLiteral("9999-12-31"), QString()};
    for (const QString& t : texts)
        EXPECT_EQ(dayFromText(t), QDate::fromString(t, QStringLiteral("yyyy-MM-dd"))) << t.toStdString();
    // isoDay must match toString, including a year below 1000, one beyond 9999, and an invalid
    // date.
    for (const QDate& d : {QDate(2025, 1, 9), QDate(1899, 12, 30), QDate(999, 5, 6), QDate(10000, 1, 1), QDate()})
        EXPECT_EQ(isoDay(d), d.toString(QStringLiteral("yyyy-MM-dd")));

    // member looks a name up in an object; fast is true only when every member name is lowercase
    // ASCII. Both objects must find "surname", the mixed-case "SurName" included, and neither may
    // find a name it lacks.
    JsonObjectPtr mixed = JsonObject::create();
    mixed->add(QStringLiteral("SurName"), QStringLiteral("Ruiz"));
    JsonObjectPtr lower = JsonObject::create();
    lower->add(QStringLiteral("surname"), QStringLiteral("Ruiz"));
    for (const JsonObjectPtr& o : {mixed, lower}) {
        const bool fast = std::all_of(o->begin(), o->end(), [](const auto& m) { return nameIsLowerAscii(m.first); });
        EXPECT_EQ(fast, o == lower);
        ASSERT_NE(member(*o, QStringLiteral("surname"), fast), nullptr);
        EXPECT_EQ(member(*o, QStringLiteral("surname"), fast)->toString(), QStringLiteral("Ruiz"));
        EXPECT_EQ(member(*o, QStringLiteral("notes"), fast), nullptr);
    }
}
