/*
 * Drives SetupDownload against the fixture's test service and checks three things: what lands in
 * the linked database, what the request carries, and what the person is shown. Each test either
 * scripts the service's reply to the "s" action or keeps the default setup reply. It runs a
 * download with a ScriptedUi that holds the expected messages and modal windows, then reads the
 * tables, the service's recorded requests and the synch.err log. Failure cases check that the
 * previous setup stays whole. The last two tests run the whole start-up, where linking a new
 * database comes before any request.
 */
#include "ServiceFixture.h"
#include "app/AppContext.h"
#include "platform/DbError.h"
#include "platform/PasswordHash.h"
#include "support/NamedChild.h"
#include "support/ProcessEnded.h"
#include "support/ScriptedUi.h"
#include "support/SharedFile.h"
#include "synch/JSON.h"
#include "synch/SetupDownload.h"

namespace {

// Adds helpers that set up a SetupDownload the way a run does and that shape JSON replies for the
// service.
class SetupDownloadTest : public ServiceFixture {
protected:
    // Sets up one download for account 10001 and returns Status after initialise, which the tests
    // read as success. The password and lastupdated come from the stored bbsetup row, so a test
    // steers the request by what it stores there. With showForm false the download runs
    // unattended, and failures go to the log instead of a window.
    bool download(Database& db, bool showForm = true)
    {
        SetupDownload d;
        d.setDB(db);
        d.setBBID(10001);
        // The stored password is read here rather than a fixed one, so linkedDatabase("wrong")
        // makes the first request fail its log-in.
        d.setPassword(db.scalar(QStringLiteral("select password from bbsetup")).toString());
        d.setDoPostBBSetup(QStringLiteral("False"));
        d.setLastUpdated(db.scalar(QStringLiteral("select lastupdated from bbsetup")).toString());
        // The request's pcsynchcounter must echo this 7.
        d.setSynchCounter(QStringLiteral("7"));
        d.setShowForm(showForm);
        d.initialise();
        return d.Status;
    }

    // Builds one JSON row from name/value pairs in the order given; JsonValue takes numbers, text
    // and null alike, so rows can mix them.
    static JsonObjectPtr row(std::initializer_list<std::pair<const char*, JsonValue>> members)
    {
        JsonObjectPtr o = JsonObject::create();
        for (const auto& m : members)
            o->add(QString::fromUtf8(m.first), m.second);
        return o;
    }

    // A reply whose data holds the given tables.
    static FakeService::Reply dataReply(std::initializer_list<std::pair<const char*, QList<JsonObjectPtr>>> tables)
    {
        // Each table becomes an array under data, inside the service's success envelope. An empty
        // row list still names the table, which the hostile-name test depends on.
        JsonObjectPtr data = JsonObject::create();
        for (const auto& t : tables) {
            JsonArrayPtr rows = JsonArray::create();
            for (const JsonObjectPtr& r : t.second)
                rows->append(r);
            data->add(QString::fromUtf8(t.first), rows);
        }
        JsonObjectPtr reply = FakeService::success();
        reply->add(QStringLiteral("data"), data);
        return FakeService::Reply::json(reply);
    }
};

// Uses the default setup reply. The extra room row 99 is gone afterwards, so a setup table is
// replaced, not merged.
TEST_F(SetupDownloadTest, DataReplaysTheServiceTablesAndTheRequestCarriesTheProtocol)
{
    auto db = linkedDatabase();
    db->execute(QStringLiteral("insert into room (bbroomid, roomname) values (99, 'Old')"));
    // With no qvversion row, the request's version field falls back to 0.
    db->execute(QStringLiteral("delete from qvversion"));
    ScriptedUi ui;
    EXPECT_TRUE(download(*db));
    EXPECT_EQ(count(*db, "room"), 6);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from room where bbroomid = 99")).toInt(), 0);
    EXPECT_EQ(count(*db, "roomtype"), 3);
    EXPECT_EQ(count(*db, "rates"), 6); // three room types on the standard and the corporate sheet
    // Values arrive converted to the columns' types, dates in the stored form.
    EXPECT_EQ(db->scalar(QStringLiteral("select typeof(pax1) from rates limit 1")).toString(), QStringLiteral("real"));
    // Dates arrive with a midnight time part added to the stored text.
    EXPECT_EQ(db->scalar(QStringLiteral("select startdate from rates limit 1")).toString(),
              QStringLiteral("2000-01-01 00:00:00"));
    EXPECT_EQ(db->scalar(QStringLiteral("select bbname from bbsetup")).toString(), QStringLiteral("Demo Guest House"));

    // Exactly one request is made: a successful download never retries.
    ASSERT_EQ(service.requests().size(), 1);
    const FakeService::Request& r = service.requests().first();
    EXPECT_EQ(r.method, QStringLiteral("POST"));
    EXPECT_EQ(r.path, QStringLiteral("/velgate/Synchronisation"));
    EXPECT_EQ(r.action(), QStringLiteral("s"));
    EXPECT_EQ(r.query.value("bbid"), QStringLiteral("10001"));
    EXPECT_EQ(r.query.value("p"), QStringLiteral("demo"));
    EXPECT_EQ(r.query.value("version"), QStringLiteral("0"));  // no qvversion row
    EXPECT_EQ(r.query.value("velgateversion"), QStringLiteral("deskvel 1.0.0"));
    // bbsetup.lastupdated is null here, yet the request carries a fixed date value rather than an
    // empty field.
    EXPECT_EQ(r.query.value("pclastupdated"), QStringLiteral("1899-12-30 00:00:00"));
    EXPECT_EQ(r.query.value("pcsynchcounter"), QStringLiteral("7"));
    // The fields are read from the query string while the body is multipart form data; no mydata
    // value is sent.
    EXPECT_TRUE(r.contentType.startsWith("multipart/form-data; boundary=")) << r.contentType.toStdString();
    EXPECT_EQ(r.mydata, QString());
}

// The reply carries the password as plain text; it must be stored as a hash that still verifies
// against that text.
TEST_F(SetupDownloadTest, UsersPasswordsAreStoredHashed)
{
    service.setTable(QStringLiteral("qvuser"), {row({{"userid", 1}, {"username", "Ann"}, {"password", "s3cret"},
                                                     {"groupid", 1}})});
    service.setupTables = {QStringLiteral("qvuser")};
    auto db = linkedDatabase();
    ScriptedUi ui;
    EXPECT_TRUE(download(*db));
    const QString stored = db->scalar(QStringLiteral("select password from qvuser")).toString();
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("s3cret")));
}

// A reply with synconly writes only that number to bbsetup.synchcounter. The leftover room row
// keeps room at one row, so no table was replaced.
TEST_F(SetupDownloadTest, SynchOnlyStoresTheCounterAndTouchesNoTable)
{
    auto db = linkedDatabase();
    db->execute(QStringLiteral("insert into room (bbroomid, roomname) values (99, 'Old')"));
    JsonObjectPtr reply = FakeService::success();
    reply->add(QStringLiteral("synconly"), 1234);
    service.script(QStringLiteral("s"), FakeService::Reply::json(reply));
    ScriptedUi ui;
    EXPECT_TRUE(download(*db));
    EXPECT_EQ(db->scalar(QStringLiteral("select synchcounter from bbsetup")).toInt(), 1234);
    EXPECT_EQ(count(*db, "room"), 1);

    // The service's own rule: a setup at least as new as its own gets "synconly".
    db->execute(QStringLiteral("update bbsetup set lastupdated = '2024-01-10 00:00:00'"));
    // Here the service decides by itself: a lastupdated equal to its setupUpdated stamp gets
    // synconly, carrying synchCounter 55.
    service.synchCounter = 55;
    EXPECT_TRUE(download(*db));
    EXPECT_EQ(db->scalar(QStringLiteral("select synchcounter from bbsetup")).toInt(), 55);
}

// Two PCs on one file: the counter alone is written, under the file's write
// lock, so what the other PC writes in the setup row as the reply is stored
// (at the last moment it can: as this PC takes the lock) is kept, and a setup
// not yet stamped stays so.
TEST_F(SetupDownloadTest, SynchOnlyKeepsWhatAnotherPcWroteInTheSetupRow)
{
    auto db = linkedDatabase();
    OtherPc other(*db);
    JsonObjectPtr reply = FakeService::success();
    reply->add(QStringLiteral("synconly"), 1234);
    service.script(QStringLiteral("s"), FakeService::Reply::json(reply));
    SetupDownload d;
    d.setDB(*db);
    d.setBBID(10001);
    d.setPassword(QStringLiteral("demo"));
    d.setSynchCounter(QStringLiteral("7"));
    bool otherActed = false;
    // The hook sees every statement on this connection. The first BEGIN issued while no write lock
    // is held comes just before the download takes the lock, and the other connection writes at
    // exactly that point.
    db->setStatementHook([&](const QString& sql) {
        if (!otherActed && !db->holdsWriteLock() && sql.startsWith(QLatin1String("BEGIN"))) {
            otherActed = true;
            // Changes both password and counter; the download must overwrite only the counter and
            // leave the password as the other PC wrote it.
            other.db().execute(QStringLiteral("update bbsetup set password = 'changed', synchcounter = 9"));
        }
    });
    ScriptedUi ui;
    d.initialise();
    db->setStatementHook(nullptr);
    EXPECT_TRUE(d.Status);
    EXPECT_TRUE(otherActed);
    Recordset rs = db->query(QStringLiteral("select * from bbsetup"));
    EXPECT_EQ(rs.getInt(QStringLiteral("synchcounter")), 1234);
    EXPECT_EQ(rs.getText(QStringLiteral("password")), QStringLiteral("changed"));
    // lastupdated stays null, because synconly stamps no setup date.
    EXPECT_TRUE(rs.isNull(QStringLiteral("lastupdated")));
}

// A failed log-in shows the message, then dlgLogin filled in with the stored account. After the
// person corrects it, a second request succeeds and the setup is applied.
TEST_F(SetupDownloadTest, LoginFailAsksForTheAccountAgainThenDownloads)
{
    auto db = linkedDatabase(QStringLiteral("wrong"));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Incorrect BBID / Password"));
    ui.expectModal(QStringLiteral("dlgLogin"), [](QDialog& d) {
        // The stored values are offered; the person corrects the password.
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtBBID")->text(), QStringLiteral("10001"));
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtPassword")->text(), QStringLiteral("wrong"));
        // Delegates to the fixture's typeLink once the prefilled values are checked.
        return typeLink(QStringLiteral("10001"), QStringLiteral("demo"))(d);
    });
    EXPECT_TRUE(download(*db));
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("Incorrect login details"));
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_EQ(service.requests().at(0).query.value("p"), QStringLiteral("wrong"));
    EXPECT_EQ(service.requests().at(1).query.value("p"), QStringLiteral("demo"));
    EXPECT_EQ(count(*db, "room"), 6);
}

// Cancelling the re-link window throws ProcessEnded out of the download instead of returning
// false.
TEST_F(SetupDownloadTest, LoginFailThenCancelEndsTheProgram)
{
    auto db = linkedDatabase(QStringLiteral("wrong"));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Incorrect BBID / Password"));
    ui.expectModal(QStringLiteral("dlgLogin"), [](QDialog& d) {
        namedChild<QPushButton>(d, "cmdCancel")->click();
        return d.result();
    });
    EXPECT_THROW(download(*db), ProcessEnded);
}

// Nothing is scripted, so any window would break the ScriptedUi. One request is made with no
// retry, and the failure goes to synch.err with a timestamp, the account in brackets and a CRLF
// ending.
TEST_F(SetupDownloadTest, UnattendedLoginFailLogsAndShowsNothing)
{
    auto db = linkedDatabase(QStringLiteral("wrong"));
    ScriptedUi ui;
    EXPECT_FALSE(download(*db, false));
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_TRUE(logFile(folder.path()).contains(QStringLiteral("15/01/2024 10:00 (10001)Incorrect BBID / Password\r\n")))
        << logFile(folder.path()).toStdString();
}

// Each case scripts one bad reply and checks the Critical message text and title, the hourglass
// being cleared, and the room row 99 still being there.
TEST_F(SetupDownloadTest, RepliesThatAreNotASuccess)
{
    // A 150-character failure message is shown cut to its first 100 characters.
    const QString longMessage = QString(150, QLatin1Char('m'));
    const struct {
        FakeService::Reply reply;
        QString text;
        QString title;
    } cases[] = {
        {FakeService::failure(longMessage), QString(100, QLatin1Char('m')) + "\r\n\r\nPlease call Quorvel support",
         "Communication error"},
        {FakeService::Reply::text("abc"), "Nothing From Server\r\n\r\nPlease call Quorvel support", "Communication error"},
        {FakeService::Reply::text("[1,2]"), "Nothing From Server", "Communication error"},
        // A reply the reader had to cut short is not half-applied.
        {FakeService::Reply::text("{\"success\":true,\"synconly\":99999999999999999999}"), "Nothing From Server",
         "Communication error"},
        {FakeService::Reply::text("", 200), "Could not access the Quorvel server. Please test you have an Internet",
         "Connection not established"},
    };
    for (const auto& c : cases) {
        auto db = linkedDatabase();
        db->execute(QStringLiteral("insert into room (bbroomid, roomname) values (99, 'Old')"));
        service.script(QStringLiteral("s"), c.reply);
        ScriptedUi ui;
        ui.expectMessage(c.text);
        // Set before each download so the test shows that every failure path clears it again.
        Ui::setHourglass(true);
        EXPECT_FALSE(download(*db)) << c.text.toStdString();
        EXPECT_FALSE(Ui::hourglass());
        ASSERT_FALSE(ui.messages().empty());
        EXPECT_EQ(ui.messages().back().title, c.title);
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Critical);
        EXPECT_EQ(count(*db, "room"), 1);
    }
}

// A connection the service refuses is reported like no Internet access at all.
TEST_F(SetupDownloadTest, RefusedConnectionIsNoConnection)
{
    service.setRefusing(true);
    auto db = linkedDatabase();
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Could not access the Quorvel server."));
    EXPECT_FALSE(download(*db));
}

TEST_F(SetupDownloadTest, NoAnswerInTimeIsNoConnection)
{
    // Lowers the timeout cap below the fixture's 5000 so the hanging reply times out quickly;
    // TearDown resets the cap to 0.
    HttpClient::setTimeoutCap(300);
    service.script(QStringLiteral("s"), FakeService::Reply::hanging());
    auto db = linkedDatabase();
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Could not access the Quorvel server."));
    EXPECT_FALSE(download(*db));
}

// Table names in the reply are checked, not run. booking is not taken as setup, and a name with
// SQL appended and sqlite_master are both ignored; only room is replaced.
TEST_F(SetupDownloadTest, HostileTableNamesAreIgnoredAndNothingElseIsTouched)
{
    auto db = folder.createDemoDatabase(QStringLiteral("QVbase.db"), 4);
    const int bookings = count(*db, "booking");
    ASSERT_GT(bookings, 0);
    service.script(QStringLiteral("s"),
                   dataReply({{"room", {row({{"bbroomid", 1}, {"bbrtid", 1}, {"roomname", "Sea"}, {"orderby", 1}}),
                                        row({{"bbroomid", 2}, {"bbrtid", 1}, {"roomname", "Hill"}, {"orderby", 2}}),
                                        row({{"bbroomid", 3}, {"bbrtid", 1}, {"roomname", "Lane"}, {"orderby", 3}}),
                                        row({{"bbroomid", 4}, {"bbrtid", 1}, {"roomname", "Yard"}, {"orderby", 4}})}},
                              {"booking", {}},
                              {"room; delete from client", {}},
                              {"sqlite_master", {}}}));
    ScriptedUi ui;
    EXPECT_TRUE(download(*db));
    EXPECT_EQ(count(*db, "booking"), bookings);
    // client still has rows, so the delete statement in the table name was never executed.
    EXPECT_GT(count(*db, "client"), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("select roomname from room where bbroomid = 1")).toString(),
              QStringLiteral("Sea"));
    const QString log = logFile(folder.path());
    // Each ignored name is logged on its own, so a maintainer can see what the service sent.
    EXPECT_TRUE(log.contains(QStringLiteral("Setup table ignored: booking"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Setup table ignored: sqlite_master")));
}

// A bad value in a later table fails the whole download with nothing changed. room keeps its 4
// rows even though its new row came first in the reply.
TEST_F(SetupDownloadTest, AReplyThatFailsHalfWayLeavesThePreviousSetupWhole)
{
    auto db = folder.createDemoDatabase(QStringLiteral("QVbase.db"), 4);
    const int roomTypes = count(*db, "roomtype");
    service.script(QStringLiteral("s"),
                   dataReply({{"room", {row({{"bbroomid", 1}, {"bbrtid", 1}, {"roomname", "Only"}, {"orderby", 1}})}},
                              {"roomtype", {row({{"bbrtid", 1}, {"rtname", "Double"}, {"maxadults", "two"}})}}}));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Setup value for roomtype.maxadults is not valid"));
    EXPECT_FALSE(download(*db));
    EXPECT_EQ(count(*db, "room"), 4);
    EXPECT_EQ(count(*db, "roomtype"), roomTypes);

    // A database failure in the middle rolls back the same way.
    service.script(QStringLiteral("s"),
                   dataReply({{"room", {row({{"bbroomid", 1}, {"roomname", "Only"}})}},
                              {"stock", {row({{"bbstockid", 1}, {"stockname", "Tea"}})}}}));
    // Throws DbError at the first stock insert, after room has already been replaced within the
    // same download, to prove the rollback covers it.
    db->setStatementHook([](const QString& sql) {
        if (sql.startsWith(QLatin1String("insert into stock")))
            throw DbError(QStringLiteral("disk full"));
    });
    ScriptedUi ui2;
    ui2.expectMessage(QStringLiteral("disk full"));
    EXPECT_FALSE(download(*db));
    db->setStatementHook(nullptr);
    // room is back to its 4 demo rows after the database failure as well.
    EXPECT_EQ(count(*db, "room"), 4);
}

// The table name Room is applied as room. The member RoomName does not fill roomname, which takes
// the column default like the absent bbrtid and the null orderby.
TEST_F(SetupDownloadTest, MissingMembersTakeTheColumnDefaultAndNamesAreLowerCase)
{
    service.script(QStringLiteral("s"),
                   dataReply({{"Room", {row({{"bbroomid", 7}, {"RoomName", "Upper"}, {"orderby", JsonValue::null()}})}},
                              {"rates", {row({{"bbrtid", 1}, {"pax1", "1250.50"}, {"startdate", "2024-03-02"}})}}}));
    auto db = linkedDatabase();
    ScriptedUi ui;
    EXPECT_TRUE(download(*db));
    Recordset rs = db->query(QStringLiteral("select * from room"));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.getText(QStringLiteral("roomname")), QString());
    EXPECT_EQ(rs.getInt(QStringLiteral("orderby")), 0);
    EXPECT_EQ(rs.getInt(QStringLiteral("bbrtid")), 0);
    Recordset rate = db->query(QStringLiteral("select * from rates"));
    // The text "1250.50" is converted to the real column value 1250.5.
    EXPECT_DOUBLE_EQ(rate.getDouble(QStringLiteral("pax1")), 1250.5);
    EXPECT_EQ(rate.getText(QStringLiteral("startdate")), QStringLiteral("2024-03-02 00:00:00"));
    // An absent date member takes the column's default date, stored in the same full form.
    EXPECT_EQ(rate.getText(QStringLiteral("enddate")), QStringLiteral("1899-12-30 00:00:00"));
}

// Replacing room with a single row while the demo has future bookings still succeeds, but is
// reported under the title Error in database.
TEST_F(SetupDownloadTest, RoomsDeletedUnderFutureBookingsAreReported)
{
    auto db = folder.createDemoDatabase(QStringLiteral("QVbase.db"), 4);
    service.script(QStringLiteral("s"), dataReply({{"room", {row({{"bbroomid", 1}, {"roomname", "Only"}})}}}));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Rooms have been deleted from the Server Setup with future bookings. Please call Quorvel."));
    EXPECT_TRUE(download(*db));
    EXPECT_EQ(ui.messages().back().title, QStringLiteral("Error in database"));
}

// Signs that carry meaning in a query string (&, =, space, %) arrive intact, so the password is
// encoded and bbid is not disturbed.
TEST_F(SetupDownloadTest, PasswordWithQuerySignsTravelsWhole)
{
    service.password = QStringLiteral("a&p=x y%");
    auto db = linkedDatabase(service.password);
    ScriptedUi ui;
    EXPECT_TRUE(download(*db));
    EXPECT_EQ(service.requests().first().query.value("p"), service.password);
    EXPECT_EQ(service.requests().first().query.value("bbid"), QStringLiteral("10001"));
}

TEST_F(SetupDownloadTest, VersionsOfProgramAndDatabase)
{
    auto db = folder.createDatabase();
    db->execute(QStringLiteral("delete from qvversion"));
    // Gives the program version and the database version, with "0" when qvversion has no row.
    EXPECT_EQ(getVersionInfo(*db), QStringList({"deskvel 1.0.0", "0"}));
    // The stored version is trimmed, so ' 12 ' reads as 12.
    db->execute(QStringLiteral("insert into qvversion (versionno) values (' 12 ')"));
    EXPECT_EQ(getVersionInfo(*db).at(1), QStringLiteral("12"));
}

} // namespace

#include "startup/StartUp.h"
#include "calendar/frmMain.h"

#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>

namespace {

// A new database with no link: the account link dialog, then the setup from
// the service, then the log-in with the service's users, then the diary.
TEST_F(SetupDownloadTest, ANewDatabaseLinksDownloadsAndStarts)
{
    // Creates the default database with no bbsetup row and drops the handle at once, so start-up
    // opens the file itself.
    folder.createDatabase().reset();
    service.setTable(QStringLiteral("qvuser"), {row({{"userid", 2}, {"username", "Manager"}, {"password", "manager"},
                                                     {"groupid", 0}})});
    // The pid in the option makes its value unique to this test process.
    const StartUpOptions options{QStringLiteral("deskvel-synch-test-%1").arg(QCoreApplication::applicationPid())};
    ScriptedUi ui;
    // The link window names the default database and offers an empty account, since nothing is
    // linked yet.
    ui.expectModal(QStringLiteral("dlgLogin"), [](QDialog& d) {
        EXPECT_EQ(namedChild<QLabel>(d, "lblDatabase")->text(), QStringLiteral("Default database"));
        EXPECT_TRUE(namedChild<QLineEdit>(d, "txtBBID")->text().isEmpty());
        return typeLink(QStringLiteral("10001"), QStringLiteral("demo"))(d);
    });
    // The user list comes from the setup just downloaded, so Manager exists only because of the
    // service's qvuser row.
    ui.expectModal(QStringLiteral("dlgPassword"), [](QDialog& d) {
        auto* list = namedChild<QComboBox>(d, "cboUserName");
        list->setCurrentIndex(list->findText(QStringLiteral("Manager")));
        namedChild<QLineEdit>(d, "txtPassword")->setText(QStringLiteral("manager"));
        namedChild<QPushButton>(d, "cmdOK")->click();
        return d.result();
    });
    std::unique_ptr<frmMain> main = startUp(options);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->BBID(), 10001);
    EXPECT_EQ(main->getBBSetup().BBName, QStringLiteral("Demo Guest House"));
    EXPECT_EQ(main->Rooms().size(), 6);
    EXPECT_EQ(main->getUser().UserName, QStringLiteral("Manager"));
    // Start-up makes exactly one setup request, using the password typed at link time.
    ASSERT_EQ(service.requests(QStringLiteral("s")).size(), 1);
    EXPECT_EQ(service.requests().first().query.value("p"), QStringLiteral("demo"));
}

// Cancelling the link makes startUp return nullptr, and the service never receives a request.
TEST_F(SetupDownloadTest, CancellingTheLinkOfANewDatabaseEndsTheStartBeforeAnyRequest)
{
    folder.createDatabase().reset();
    const StartUpOptions options{QStringLiteral("deskvel-synch-test-%1").arg(QCoreApplication::applicationPid())};
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgLogin"), [](QDialog& d) {
        namedChild<QPushButton>(d, "cmdCancel")->click();
        return d.result();
    });
    EXPECT_EQ(startUp(options), nullptr);
    EXPECT_TRUE(service.requests().isEmpty());
}

} // namespace
