/*
 * Drives SynchRun end to end against a fake online service, using a database linked by the fixture
 * and a FakeSynchRounds that records each pcsynch round and holds the service's rows. Each test
 * seeds journal rows at the desk or queues bookings on the service side, runs a synchronisation,
 * then checks the requests sent, the local tables, the synchlock row, the synch.err log and any
 * scripted dialogs. Hooks on requestReceived fire while a request is in flight, so tests can move
 * the fake Clock forward, take the lock from a second connection, change data, or script the next
 * reply mid-run. Lock, failure and concurrency tests all expect the synchlock table to be empty
 * afterwards unless another connection still holds the lock.
 */
#include "ServiceFixture.h"

#include "FakeSynchRounds.h"
#include "app/Config.h"
#include "app/MlStringModule.h"
#include "platform/Clock.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/ProgramFolder.h"
#include "platform/Transaction.h"
#include "records/Booking.h"
#include "records/DbLog.h"
#include "records/Guest.h"
#include "records/client.h"
#include "support/HttpTestServers.h"
#include "support/NamedChild.h"
#include "support/ProcessEnded.h"
#include "support/ScriptedUi.h"
#include "synch/JSON.h"
#include "synch/SynchLock.h"
#include "synch/SynchRun.h"

#include <QLabel>

namespace {

// Gives every test the linked database with three rooms, a FakeSynchRounds bound to the fixture's
// service, and a helper that runs one unattended synchronisation.
class RoundsRunTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        db = linkedDatabase();
        // Rooms 1 to 3 exist so that online bookings naming rooms {1,2} or {3} can be stored, and
        // so the setup-failure cases can check that the room count stays at three.
        db->execute(QStringLiteral("insert into room (bbroomid, roomname) values (1, 'Blue'), (2, 'Green'), (3, 'Red')"));
    }

    // An unattended run; false when it failed.
    bool run(Database& on, SynchRun* keep = nullptr)
    {
        SynchRun local;
        // A caller-supplied SynchRun outlives the call, so the test can read cycles() afterwards;
        // otherwise a local one is used.
        SynchRun& s = keep ? *keep : local;
        s.setDB(on);
        s.setBBID(10001);
        s.setPassword(QStringLiteral("demo"));
        s.setShowForm(false);
        s.setCycleLimit(50);  // a looping run fails the test instead of hanging it
        const bool ok = s.SynchData();
        // NewData is copied into the fixture so tests that pass no SynchRun can still check
        // whether anything arrived.
        newData = s.NewData;
        return ok;
    }

    // Stores a confirmed desk booking of two nights starting on the given day of March, which
    // leaves one journal row (the lock test counts exactly one), and returns the local key
    // assigned by update.
    qint32 deskBooking(int day)
    {
        Booking b;
        b.FromDate = QDateTime(QDate(2024, 3, day), QTime(0, 0));
        b.ToDate = b.FromDate.addDays(2);
        b.Status = QStringLiteral("C");
        b.update(*db);
        return b.BBBookingID;
    }

    // One JSON message per pcsynch round, in the order the fake received them.
    QList<JsonObjectPtr> pcsynchMessages() const { return rounds.messages; }

    std::unique_ptr<Database> db;
    // Declared after db, and built from the fixture's service, which already exists when the
    // members are constructed.
    FakeSynchRounds rounds{service};
    bool newData = false;
};

// An idle database still costs one setup request ("s") and one round with three empty arrays; the
// lock is released and LastSynch is set to the current clock text.
TEST_F(RoundsRunTest, IdleRunIsOneSetupRequestAndOneEmptyRound)
{
    EXPECT_TRUE(run(*db));
    const QList<FakeService::Request>& all = service.requests();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].action(), QStringLiteral("s"));
    EXPECT_EQ(all[1].action(), QStringLiteral("pcsynch"));
    EXPECT_EQ(all[1].mydata, QStringLiteral("{\"data\":{\"logupdates\":[],\"acknowledgements\":[],\"requests\":[]}}"));
    EXPECT_EQ(count(*db, QStringLiteral("synchlock")), 0);
    EXPECT_EQ(readConfig(QStringLiteral("LastSynch"), QString()), DbDate::toText(Clock::now()));
    EXPECT_FALSE(newData);
}

TEST_F(RoundsRunTest, ReadTextFileGivesBytesOrNothing)
{
    QFile f(folder.file(QStringLiteral("note.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("caf\xe9\r\n");
    f.close();
    // The byte 0xE9 comes back as é and the CR LF ending is kept, so the file is read as
    // single-byte text without line translation.
    EXPECT_EQ(SynchRun::ReadTextFile(folder.file(QStringLiteral("note.txt"))), QStringLiteral("caf\u00e9\r\n"));
    // A missing file gives an empty string rather than an error.
    EXPECT_EQ(SynchRun::ReadTextFile(folder.file(QStringLiteral("missing.txt"))), QString());
}

TEST_F(RoundsRunTest, ThousandJournalRowsGoUpInCyclesOfLogLimitPlusOne)
{
    // LogLimit=300 caps how many journal rows one round carries.
    folder.writeConfig({QStringLiteral("Server=") + service.server(), QStringLiteral("LogLimit=300")});
    {
        // The thousand inserts are committed together, so every journal row exists before the run
        // starts.
        Transaction t(*db);
        for (int i = 0; i < 1000; ++i) {
            client c;
            c.Surname = QStringLiteral("Guest %1").arg(i);
            c.update(*db);
        }
        t.commit();
    }
    SynchRun s;
    EXPECT_TRUE(run(*db, &s));
    EXPECT_EQ(count(*db, QStringLiteral("dblog")), 0);
    ASSERT_GE(pcsynchMessages().size(), 4);
    // 301 = LogLimit + 1 rows in the first round.
    EXPECT_EQ(pcsynchMessages()[0]->value(QStringLiteral("logupdates")).array()->count(), 301);
    EXPECT_EQ(rounds.uploadsReceived, 1000);
    EXPECT_EQ(rounds.rows(QStringLiteral("client")).size(), 1000);
    // Every client carries the service's key now.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from client where clientid > 500000")).toInt(), 1000);
    EXPECT_EQ(s.cycles(), 5);  // 301 + 301 + 301 + 97, then one round that finds nothing
}

TEST_F(RoundsRunTest, BookingMadeOnlineArrivesWithGuestsBeforeTheBookingInOneReply)
{
    // Three nights in rooms 1 and 2 at 85.5: this should give two guest rows and 3 × 2 = 6
    // dailyrate rows, as checked below.
    const qint32 serviceKey = rounds.bookOnline(QStringLiteral("Online"), QDate(2024, 3, 10), 3, {1, 2}, 85.5, true);
    EXPECT_TRUE(run(*db));
    EXPECT_TRUE(newData);
    // bookingid holds the service's key, and bbbookingid is the local key the run assigned.
    const qint32 booking = db->scalar(QStringLiteral("select bbbookingid from booking where bookingid = ?"), {serviceKey}).toInt();
    ASSERT_GT(booking, 0);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from guest where bbbookingid = ?"), {booking}).toInt(), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from dailyrate where bbbookingid = ? and roomrate = 85.5"), {booking}).toInt(), 6);
    EXPECT_EQ(db->scalar(QStringLiteral("select surname from client, booking where client.bbclientid = booking.madeby"
                                        " and bbbookingid = ?"), {booking}).toString(),
              QStringLiteral("Online"));
    // The arrival is listed in newbooking so a later manual run can show it.
    EXPECT_EQ(db->scalar(QStringLiteral("select bbbookingid from newbooking")).toInt(), booking);
    // pending() of zero means every row the service sent was acknowledged in a later round.
    EXPECT_EQ(rounds.pending(), 0) << "every row of the service acknowledged";
    EXPECT_EQ(count(*db, QStringLiteral("dblog")), 0);
}

// A guest goes up without its booking; the service asks for the booking, and the next round
// answers with it.
TEST_F(RoundsRunTest, MissingRecordIsAskedForAndAnswered)
{
    const qint32 booking = deskBooking(5);
    Guest g;
    g.BBBookingID = booking;
    g.BBRoomID = 1;
    g.update(*db);
    clearDbLog(*db, QStringLiteral("booking"), booking);  // only the guest goes up
    EXPECT_TRUE(run(*db));
    ASSERT_GE(pcsynchMessages().size(), 2);
    const JsonArray& second = *pcsynchMessages()[1]->value(QStringLiteral("logupdates")).array();
    ASSERT_GE(second.count(), 1);
    // A dblogid of "0" marks a row sent in answer to the request rather than from the journal.
    EXPECT_EQ(second.at(0).object()->value(QStringLiteral("dblogid")).toString(), QStringLiteral("0"));
    EXPECT_EQ(second.at(0).object()->value(QStringLiteral("tablename")).toString(), QStringLiteral("booking"));
    // The service now knows the booking under its own key.
    EXPECT_GT(rounds.serviceKeyOf(QStringLiteral("booking"), booking), 0);
}

TEST_F(RoundsRunTest, DeletionFromTheServiceGoesToTheCancelLog)
{
    // One night in room 3; the first run stores it locally before the deletion is queued.
    const qint32 serviceKey = rounds.bookOnline(QStringLiteral("Gone"), QDate(2024, 4, 1), 1, {3}, 50);
    ASSERT_TRUE(run(*db));
    rounds.queueDeletion(QStringLiteral("booking"), serviceKey);
    ASSERT_TRUE(run(*db));
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from booking where bookingid = ?"), {serviceKey}).toInt(), 0);
    // The deleted booking is kept in bookingdel with "synch" as the deleting user.
    EXPECT_EQ(db->scalar(QStringLiteral("select deluser from bookingdel where bookingid = ?"), {serviceKey}).toString(),
              QStringLiteral("synch"));
    EXPECT_EQ(rounds.pending(), 0);
}

TEST_F(RoundsRunTest, LockHeldByAnotherPcEndsTheRunAsSuccessWithoutARequest)
{
    deskBooking(1);
    // A lock row four minutes old counts as held by another PC.
    db->execute(QStringLiteral("insert into synchlock (locktime) values (?)"), {Clock::now().addSecs(-4 * 60)});
    // A held lock ends the run as a success, with no request sent and the journal row left for a
    // later run.
    EXPECT_TRUE(run(*db));
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(count(*db, QStringLiteral("synchlock")), 1) << "another PC's lock is not touched";
    EXPECT_EQ(count(*db, QStringLiteral("dblog")), 1);

    // At six minutes old the lock is taken over: the run uploads, clears the journal and removes
    // its lock.
    db->execute(QStringLiteral("update synchlock set locktime = ?"), {Clock::now().addSecs(-6 * 60)});
    EXPECT_TRUE(run(*db));
    EXPECT_EQ(count(*db, QStringLiteral("dblog")), 0);
    EXPECT_EQ(count(*db, QStringLiteral("synchlock")), 0);
}

// An exchange may take as long as the lock lasts: the run takes the lock
// afresh before each one, so another PC still finds it held when a slow reply
// arrives, and a run whose lock was taken over meanwhile applies nothing of
// what comes back.
TEST_F(RoundsRunTest, TheLockIsTakenAfreshForEachExchangeAndLostLocksApplyNothing)
{
    // A second connection to the same file stands for the other PC.
    auto second = Database::open(db->path(), QByteArray());
    // Starts true, so the expectation below fails if no pcsynch request ever reaches the hook.
    bool secondGotIt = true;
    const auto slow = QObject::connect(&service, &FakeService::requestReceived, [&](const FakeService::Request& r) {
        // The setup takes half a minute, the round nearly the whole time-out.
        Clock::setNow(Clock::now().addSecs(r.action() == QLatin1String("s") ? 30 : 290));
        // The other PC tries the lock only once the clock is 320 seconds past the start, which is
        // when the round is in flight.
        if (r.action() == QLatin1String("pcsynch"))
            secondGotIt = SynchLock().acquireLock(*second);
    });
    EXPECT_TRUE(run(*db));
    EXPECT_FALSE(secondGotIt) << "the lock went stale while this PC waited for the service";
    EXPECT_EQ(count(*db, QStringLiteral("synchlock")), 0);

    // Now a round outlasts the lock: the other PC takes it over, and the reply,
    // with a booking made online, is not applied.
    QObject::disconnect(slow);
    const qint32 serviceKey = rounds.bookOnline(QStringLiteral("Late"), QDate(2024, 6, 1), 2, {1}, 70);
    SynchLock taker;
    QObject::connect(&service, &FakeService::requestReceived, [&](const FakeService::Request& r) {
        if (r.action() != QLatin1String("pcsynch"))
            return;
        // Six minutes ages this run's lock the same way as the six-minute row that was taken over
        // in the lock test above.
        Clock::setNow(Clock::now().addSecs(6 * 60));
        EXPECT_TRUE(taker.acquireLock(*second));
    });
    // The run fails, logs the takeover, stores nothing from the reply and leaves the other PC's
    // row in place.
    EXPECT_FALSE(run(*db));
    EXPECT_TRUE(logFile(folder.path()).contains(QStringLiteral("Another PC took over the synchronisation lock.")));
    EXPECT_EQ(count(*db, QStringLiteral("booking")), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from booking where bookingid = ?"), {serviceKey}).toInt(), 0);
    EXPECT_EQ(count(*db, QStringLiteral("synchlock")), 1) << "the other PC's lock stays";
    // Releases the lock through the connection that took it.
    taker.releaseLock(*second);
}

// Whatever way a run ends, its lock goes with it: here the person cancels
// the account question that a refused password brings, which ends the program.
TEST_F(RoundsRunTest, TheLockIsReleasedWhenTheRunEndsTheProgram)
{
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Incorrect BBID / Password"));
    ui.expectModal(QStringLiteral("dlgLogin"), [](QDialog& d) {
        namedChild<QPushButton>(d, "cmdCancel")->click();
        return d.result();
    });
    SynchRun s;
    s.setDB(*db);
    s.setBBID(10001);
    s.setPassword(QStringLiteral("wrong"));
    s.setShowForm(true);
    // Synchronise rather than SynchData: cancelling the login dialog throws ProcessEnded, and the
    // lock row must still be removed.
    EXPECT_THROW(s.Synchronise(), ProcessEnded);
    EXPECT_EQ(count(*db, QStringLiteral("synchlock")), 0);
}

// A run the person started shows the failure's cause whole in the chosen
// language, however long it is there; only the technical detail is cut short.
TEST_F(RoundsRunTest, AManualRunShowsTheWholeCauseOfADatabaseFailure)
{
    // 26 characters of prefix, 200 x's and ')' make 227, so the 100-character cut keeps the prefix
    // and 74 x's.
    const QString detail = QStringLiteral("database or disk is full (") + QString(200, QLatin1Char('x')) +
                           QLatin1Char(')');
    // Fails only while the service's booking is being stored, raising the disk-full cause whose
    // text is translated.
    db->setStatementHook([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("insert into dailyrate")))
            throw DbError(detail, DbError::Cause::DiskFull);
    });
    // Expected starts of the message box for 1033 and 3082, with the translated cause followed by
    // the untranslated detail.
    struct {
        int language;
        const char* text;
    } const languages[] = {
        {1033, "Synchronisation failed - The service's updates could not be stored: The disk that holds the "
               "database is full.\r\n\r\nTechnical detail: database or disk is full (xxx"},
        {3082, "La sincronización ha fallado - No se pudieron guardar las actualizaciones del servicio: El disco "
               "que contiene la base de datos está lleno.\r\n\r\nDetalle técnico: database or disk is full (xxx"},
    };
    for (const auto& l : languages) {
        changeLanguage(l.language, QString());
        // Each pass queues a booking so the reply has dailyrate rows and the hook fires again.
        rounds.bookOnline(QStringLiteral("Late"), QDate(2024, 6, 1), 2, {1}, 70);
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgSynch"), [](QDialog& d) {
              // The first click starts the run and the second closes the window after the failure.
              auto* button = namedChild<QPushButton>(d, "cmdProgress");
              button->click();
              button->click();
              return d.result();
          }).expectMessage(QString::fromUtf8(l.text));
        SynchRun s;
        s.setDB(*db);
        s.setBBID(10001);
        s.setPassword(QStringLiteral("demo"));
        s.setShowForm(true);
        s.setCycleLimit(50);
        EXPECT_FALSE(s.SynchData());
        ASSERT_EQ(ui.messages().size(), 1u);
        // The detail is cut to 100 characters, the box stays short.
        const QString shown = ui.messages()[0].text;
        EXPECT_FALSE(shown.contains(detail)) << shown.toStdString();
        // The cut detail is followed directly by CR LF, so nothing of the rest of the detail is
        // shown.
        EXPECT_TRUE(shown.contains(detail.left(100) + QStringLiteral("\r\n"))) << shown.toStdString();
    }
    // Restores English and removes the hook so the fixture's later teardown runs normally.
    changeLanguage(1033, QString());
    db->setStatementHook({});
}

// A reply that cannot be stored takes back with it the lock time written in
// its transaction: the run still finds its own row to release, fails, and the
// other PC, like this one's next run, can synchronise at once.
TEST_F(RoundsRunTest, TheLockIsReleasedAfterAReplyThatCouldNotBeStored)
{
    rounds.bookOnline(QStringLiteral("Late"), QDate(2024, 6, 1), 2, {1}, 70);
    // Each request moves the clock forward 30 seconds, so the run writes a new lock time inside
    // the transaction that fails.
    QObject::connect(&service, &FakeService::requestReceived,
                     [&](const FakeService::Request&) { Clock::setNow(Clock::now().addSecs(30)); });
    db->setStatementHook([](const QString& sql) {
        if (sql.startsWith(QLatin1String("insert into dailyrate")))
            throw DbError(QStringLiteral("disk full"));
    });
    SynchRun failing;
    EXPECT_FALSE(run(*db, &failing));
    const QString log = logFile(folder.path());
    EXPECT_TRUE(log.contains(QStringLiteral("The service's updates could not be stored: "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Technical detail: disk full"))) << log.toStdString();
    // The lock row is gone even though the failed transaction took back the lock time written in
    // it.
    EXPECT_EQ(count(*db, QStringLiteral("synchlock")), 0);
    auto second = Database::open(db->path(), QByteArray());
    SynchLock other;
    EXPECT_TRUE(other.acquireLock(*second)) << "the other PC is not shut out";
    other.releaseLock(*second);

    db->setStatementHook({});
    SynchRun next;
    EXPECT_TRUE(run(*db, &next));
    // With the hook gone the next run works at once and stores the booking.
    EXPECT_GT(next.cycles(), 0);
    EXPECT_EQ(count(*db, QStringLiteral("booking")), 1);
}

TEST_F(RoundsRunTest, ServiceThatNeverAcknowledgesEndsTheRunAsFailed)
{
    deskBooking(1);
    // Rows go up but are never acknowledged, so the journal row never clears.
    rounds.acknowledgeUploads = false;
    SynchRun s;
    EXPECT_FALSE(run(*db, &s));
    // The run gives up after two cycles that make no progress, logs "No progress", keeps the
    // journal row and releases the lock.
    EXPECT_EQ(s.cycles(), 2);
    EXPECT_TRUE(logFile(folder.path()).contains(QStringLiteral("No progress")));
    EXPECT_EQ(count(*db, QStringLiteral("dblog")), 1);
    EXPECT_EQ(count(*db, QStringLiteral("synchlock")), 0);
}

TEST_F(RoundsRunTest, FailureInALaterCycleKeepsNewDataAndReleasesTheLock)
{
    rounds.bookOnline(QStringLiteral("Early"), QDate(2024, 5, 1), 2, {1}, 60);
    int pcsynch = 0;
    QObject::connect(&service, &FakeService::requestReceived, [&](const FakeService::Request& r) {
        // Scripted as it arrives, so the second round gets the error page.
        if (r.action() == QLatin1String("pcsynch") && ++pcsynch == 2)
            service.script(QStringLiteral("pcsynch"), FakeService::Reply::text("<html>Server Error</html>", 500));
    });
    EXPECT_FALSE(run(*db));
    EXPECT_TRUE(newData);
    EXPECT_EQ(count(*db, QStringLiteral("synchlock")), 0);
    // An HTTP error in a round is logged as a timeout error naming the status.
    EXPECT_TRUE(logFile(folder.path()).contains(QStringLiteral("(10001) - Timeout error. Reason: The service answered "
                                                               "with HTTP status 500.")));
}

// Whatever the failing reply holds, nothing of it is applied, and synch.err
// says why the exchange failed, for the setup request and for a round alike.
TEST_F(RoundsRunTest, AFailedExchangeAppliesNothingAndSynchErrSaysWhy)
{
    using Reply = FakeService::Reply;
    struct Case {
        const char* name;
        // The certificate case has no change because its request never reaches the fake service.
        std::function<Reply(Reply)> change;  // of the reply that would otherwise apply
        QString reason;
        bool overTls = false;
    };
    // Builds a change that sets the status and the redirect target, which is left empty when none
    // is given.
    auto withStatus = [](int status, const QByteArray& location = {}) {
        return [=](Reply r) {
            r.status = status;
            r.location = location;
            return r;
        };
    };
    const Case cases[] = {
        {"moved to another host", withStatus(302, "https://elsewhere.example/velgate/Synchronisation"),
         "The service sent the request elsewhere (HTTP status 302); it is not followed."},
        {"not found", withStatus(404), "The service answered with HTTP status 404."},
        {"server error", withStatus(500), "The service answered with HTTP status 500."},
        {"over the size cap",
         [](Reply r) {
             // Two MiB of padding exceeds the one-MiB cap set on the run below.
             r.body += QByteArray(2 * 1024 * 1024, ' ');
             return r;
         },
         "The reply is too long."},
        {"connection reset", [](Reply r) { return r.resetAt(40); },
         "The connection was broken off before the whole reply came."},
        {"certificate refused", nullptr, "The service's certificate was refused: the connection cannot be trusted.",
         true},
    };
    rounds.bookOnline(QStringLiteral("Online"), QDate(2024, 3, 10), 2, {1}, 70);
    TlsServer untrusted;
    // Prefixes of the synch.err line under the fixture's clock: the first for a failed round, the
    // second for a failed setup request.
    const QString timeout = QStringLiteral("15/01/2024 10:00 (10001) - Timeout error. Reason: ");
    const QString noSetup = QStringLiteral("15/01/2024 10:00 (10001)Could not access the Quorvel server. Please test "
                                           "you have an Internet connection and then try again. Reason: ");
    // The setup request first: the rooms stay the local three until a setup succeeds.
    for (const QString& action : {QStringLiteral("s"), QStringLiteral("pcsynch")}) {
        for (const Case& c : cases) {
            if (c.overTls && action != QLatin1String("s"))
                continue;  // no exchange reaches that service at all
            SCOPED_TRACE(action.toStdString() + ": " + c.name);
            // Each case rewrites the config; the TLS case points Server at a server whose
            // certificate is refused.
            folder.writeConfig({QStringLiteral("Language=1033"),
                                QStringLiteral("Server=") + (c.overTls ? untrusted.url({}, QStringLiteral("https"))
                                                                              .toString()
                                                                        : service.server())});
            // The change applies only to replies for this action and is removed at the end of the
            // case.
            service.alterReplies(action, c.change);
            service.clearRequests();
            // synch.err is removed first because the whole file must equal this case's single
            // line.
            QFile::remove(folder.file(QStringLiteral("synch.err")));
            SynchRun s;
            s.Inet().setMaxReplyBytes(1024 * 1024);
            EXPECT_FALSE(run(*db, &s));

            EXPECT_EQ(logFile(folder.path()), (action == QLatin1String("s") ? noSetup : timeout) + c.reason + "\r\n");
            // A failed setup leaves the rooms alone and sends no round at all.
            if (action == QLatin1String("s")) {
                EXPECT_EQ(count(*db, QStringLiteral("room")), 3);
                EXPECT_TRUE(service.requests(QStringLiteral("pcsynch")).isEmpty());
            }
            EXPECT_EQ(count(*db, QStringLiteral("booking")), 0);
            EXPECT_EQ(count(*db, QStringLiteral("client")), 0);
            EXPECT_FALSE(newData);
            EXPECT_EQ(count(*db, QStringLiteral("synchlock")), 0);
            service.alterReplies(action, nullptr);
        }
    }
}

TEST_F(RoundsRunTest, RefusedAccountIsReportedWithCodeAndMessage)
{
    // A well-formed refusal is shown as code and message, and the progress label reads
    // "Synchronisation failed..." before Exit.
    service.script(QStringLiteral("pcsynch"),
                   FakeService::Reply::text(R"({"success":false,"error":{"code":7,"message":"Account closed"}})"));
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgSynch"), [](QDialog& d) {
          auto* button = namedChild<QPushButton>(d, "cmdProgress");
          button->click();
          EXPECT_EQ(namedChild<QLabel>(d, "lblProgress")->text(), QStringLiteral("Synchronisation failed..."));
          button->click();
          return d.result();
      }).expectMessage(QStringLiteral("7 - Account closed"));
    SynchRun s;
    s.setDB(*db);
    s.setBBID(10001);
    s.setPassword(QStringLiteral("demo"));
    s.setShowForm(true);
    EXPECT_FALSE(s.SynchData());
}

// Two PCs on one database file: the second cannot start while the first
// waits for the service, and a change made meanwhile is not lost.
TEST_F(RoundsRunTest, TwoInstancesOnOneFileSynchroniseOneAfterTheOther)
{
    // The second PC has its own program folder; ProgramFolder::set switches between the two around
    // each run.
    TestFolder other;  // the second PC's program folder, pointing at the same service
    other.writeConfig({QStringLiteral("Language=1033"), QStringLiteral("Server=") + service.server()});
    auto second = Database::open(db->path(), QByteArray());
    ProgramFolder::set(folder.path());

    const qint32 booking = deskBooking(1);
    bool secondRan = false;
    bool secondOk = false;
    QObject::connect(&service, &FakeService::requestReceived, [&](const FakeService::Request& r) {
        // secondRan limits the hook to the first pcsynch, so the second run's requests and later
        // rounds do not repeat it.
        if (r.action() != QLatin1String("pcsynch") || secondRan)
            return;
        secondRan = true;
        // While the first waits for the reply, the second PC changes the
        // booking and tries its own run.
        Booking b;
        // The edit through the second connection journals a new row while the first upload is
        // still in flight.
        b.fetch(*second, booking);
        b.Notes = QStringLiteral("changed on the second PC");
        b.update(*second);
        ProgramFolder::set(other.path());
        SynchRun s;
        s.setDB(*second);
        s.setBBID(10001);
        s.setPassword(QStringLiteral("demo"));
        s.setShowForm(false);
        // The first run holds the lock, so this run returns success without sending a request.
        secondOk = s.SynchData();
        ProgramFolder::set(folder.path());
    });
    const int requestsBefore = int(service.requests().size());
    EXPECT_TRUE(run(*db));
    ASSERT_TRUE(secondRan);
    EXPECT_TRUE(secondOk);
    // The first run's own requests only: the second made none.
    EXPECT_EQ(service.requests().size() - requestsBefore, 1 + rounds.messages.size());
    // The acknowledgement of the first upload did not clear the change made
    // meanwhile: it went up in the first run's next cycle.
    EXPECT_EQ(count(*second, QStringLiteral("dblog")), 0);
    // Two uploads: the desk booking, then the change made during the first round.
    EXPECT_EQ(rounds.uploadsReceived, 2);
    ProgramFolder::set(other.path());
    // The second PC's own run then finds nothing left that would undo the change on the service.
    EXPECT_TRUE(run(*second));
    ProgramFolder::set(folder.path());
    const qint32 serviceKey = rounds.serviceKeyOf(QStringLiteral("booking"), booking);
    EXPECT_EQ(rounds.rows(QStringLiteral("booking")).value(serviceKey)->value(QStringLiteral("notes")).toString(),
              QStringLiteral("changed on the second PC"));
}

} // namespace
