/*
 * Exercises the synchronisation transport against the fixture's fake service. Each transport test
 * points a SynchTransport at the fake service with prepare(), sets a message and sends a named
 * action. It then checks the reply, the request the service recorded, the boxes ScriptedUi
 * captured, or, when no window is shown, the log lines written. The remaining tests cover how
 * ServiceAddress picks the scheme, how dlgSynch's one button first runs a Synch and then closes
 * the window, and whole downloads through HttpClient.
 */
#include "ServiceFixture.h"
#include "app/MlStringModule.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/Screenshots.h"
#include "synch/JSON.h"
#include "synch/Synch.h"
#include "synch/ServiceAddress.h"
#include "synch/SetupDownload.h"
#include "synch/dlgSynch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

namespace {

class TransportTest : public ServiceFixture {
protected:
    // Fills in the connection fields the transport tests share. The password holds '&' and '=' so
    // a test can check they reach the service unchanged. showForm true makes failures appear as
    // boxes; the unattended tests pass false and expect log lines instead.
    void prepare(SynchTransport& t, bool showForm)
    {
        t.server = service.server();
        t.establishmentId = 10001;
        t.accountPassword = QStringLiteral("pa&ss=1");
        t.databaseVersion = 3;
        t.programVersion = QStringLiteral("deskvel 1.0.0");
        t.showForm = showForm;
    }
    // Puts English (1033) back before the fixture's own teardown, because a failed assertion in a
    // Spanish case would skip that test's own reset.
    void TearDown() override
    {
        changeLanguage(1033, QString());
        ServiceFixture::TearDown();
    }
};

// The handler prefixes "echo:" to whatever mydata held. The 70000-character message must therefore
// come back as 70000 + 5 = 70005 bytes. The second, short message must replace the first rather
// than be added to it, which the exact echo and the exact body below both prove.
TEST_F(TransportTest, EachMessageCarriesItsOwnTextAndTheReplyLandsInReplyText)
{
    service.setHandler(QStringLiteral("pcsynch"), [](const FakeService::Request& r) {
        return FakeService::Reply::text("echo:" + r.mydata.toUtf8());
    });
    SynchTransport t;
    prepare(t, true);
    ScriptedUi ui;
    t.setMessage(QString(70000, QLatin1Char('x')));
    ASSERT_TRUE(t.sendRequest(QStringLiteral("pcsynch")));
    EXPECT_EQ(t.replyText.size(), 70005);
    t.setMessage(QStringLiteral("{\"b\":2}"));
    ASSERT_TRUE(t.sendRequest(QStringLiteral("pcsynch")));
    EXPECT_EQ(t.replyText, QByteArray("echo:{\"b\":2}"));
    EXPECT_FALSE(t.failed);

    // The last recorded request carries the fields prepare() set as query values, with the
    // password's '&' and '=' decoded back to what was typed.
    const FakeService::Request& r = service.requests().last();
    EXPECT_EQ(r.query.value("a"), QStringLiteral("pcsynch"));
    EXPECT_EQ(r.query.value("bbid"), QStringLiteral("10001"));
    EXPECT_EQ(r.query.value("p"), QStringLiteral("pa&ss=1"));
    EXPECT_EQ(r.query.value("version"), QStringLiteral("3"));
    EXPECT_EQ(r.query.value("velgateversion"), QStringLiteral("deskvel 1.0.0"));
    // The body is the multipart form, byte for byte around the message.
    const QByteArray boundary = r.contentType.mid(r.contentType.indexOf("boundary=") + 9);
    // The boundary is read from the Content-Type after "boundary=" (9 characters) and must be 16
    // characters long. The body must be a single form part with an empty filename, holding only
    // the second message, closed by the boundary with its trailing "--".
    EXPECT_EQ(boundary.size(), 16);
    EXPECT_EQ(r.body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"mydata\"; filename=\"\"\r\n"
                                        "Content-Type: application/octet-stream\r\n\r\n{\"b\":2}\r\n--" +
                          boundary + "--\r\n");
}

// A 200 status with an empty body counts as no reply. sendRequest returns false and sets failed,
// the timeout box gets a Reason line after a blank line, and the progress label shows the timeout
// text.
TEST_F(TransportTest, NoReplyWithTheWindowShowsTheTimeoutMessage)
{
    service.script(QStringLiteral("pcsynch"), FakeService::Reply::text("", 200));
    dlgSynch form;
    SynchTransport t;
    prepare(t, true);
    t.progressForm = &form;
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Could not access the Quorvel server. You can test you have an Internet connection "
                                    "by visiting the Quorvel web site using your normal web browser. If this works, "
                                    "try pressing the Synchronise button again."));
    t.setMessage(QStringLiteral("{}"));
    EXPECT_FALSE(t.sendRequest(QStringLiteral("pcsynch")));
    EXPECT_TRUE(t.failed);
    // The message as it stands, then why no reply came.
    EXPECT_TRUE(ui.messages().back().text.endsWith(
        QStringLiteral("try pressing the Synchronise button again.\r\n\r\nReason: The service sent an empty reply.")))
        << ui.messages().back().text.toStdString();
    EXPECT_EQ(ui.messages().back().title, QStringLiteral("Connection not established"));
    EXPECT_EQ(namedChild<QLabel>(form, "lblProgress")->text(), QStringLiteral("Synchronisation Timeout..."));

    // In the person's language, and an error page is never taken for the reply.
    changeLanguage(3082, QString());
    // A 500 status must fail even though its body reads as success, and replyText stays empty, so
    // a caller never parses an error page as the service's answer. The message comes in Spanish
    // because the language was switched to 3082.
    service.script(QStringLiteral("pcsynch"), FakeService::Reply::text("{\"success\":true}", 500));
    ui.expectMessage(QStringLiteral("pruebe a pulsar de nuevo el botón Sincronizar.\r\n\r\nMotivo: El servicio "
                                    "respondió con el estado HTTP 500."));
    EXPECT_FALSE(t.sendRequest(QStringLiteral("pcsynch")));
    EXPECT_TRUE(t.replyText.isEmpty());
    changeLanguage(1033, QString());

    // reportFailure is given 130 characters but the expected text holds only 100 'z's followed
    // directly by the line end. The reason is shortened to its first 100 characters before the
    // support line.
    ui.expectMessage(QStringLiteral("Synchronisation failed - ") + QString(100, QLatin1Char('z')) +
                     QStringLiteral("\r\nPlease call Quorvel support +"));
    t.reportFailure(QString(130, QLatin1Char('z')));
    EXPECT_EQ(ui.messages().back().title, QStringLiteral("Synchronisation failed"));
    EXPECT_EQ(namedChild<QLabel>(form, "lblProgress")->text(), QStringLiteral("Synchronisation failed..."));
}

// The failed exchange's boxes as the person sees them, with their reason.
TEST_F(TransportTest, NoConnectionMessagesWithTheirReasonShots)
{
    // Runs only when screenshots are wanted. For each language it raises two failures: an HTTP 500
    // on pcsynch, then SetupDownload's "s" request answered with a reply scripted with
    // resetAt(20). The two captured messages are redrawn as critical boxes and saved.
    SKIP_WITHOUT_SHOTS();
    auto db = linkedDatabase();
    for (const auto& [id, suffix] : {std::pair{1033, "en"}, std::pair{3082, "es"}}) {
        changeLanguage(id, QString());
        ScriptedUi ui;
        // One expectation is queued for each of the two boxes this loop raises.
        ui.expectMessage(QString()).expectMessage(QString());
        service.script(QStringLiteral("pcsynch"), FakeService::Reply::text("{}", 500));
        SynchTransport t;
        prepare(t, true);
        t.setMessage(QStringLiteral("{}"));
        t.sendRequest(QStringLiteral("pcsynch"));
        service.script(QStringLiteral("s"), FakeService::Reply::text("", 200).resetAt(20));
        SetupDownload setup;
        setup.setDB(*db);
        setup.setBBID(10001);
        setup.setPassword(QStringLiteral("demo"));
        setup.initialise();
        // Exactly two boxes must have been captured, the transport's first and the setup's second,
        // which the file names chosen below rely on.
        ASSERT_EQ(ui.messages().size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            const ScriptedUi::Shown& shown = ui.messages().at(i);
            QMessageBox box(QMessageBox::Critical, shown.title, shown.text, QMessageBox::Ok);
            Screenshots::save(box, QStringLiteral("%1_%2").arg(i == 0 ? "synchTimeout" : "setupNoConnection", suffix));
        }
    }
}

// With showForm false nothing is shown. A refused connection's timeout line goes to the file in
// LogDir, while reportFailure writes to the program folder. Each line starts with the time and the
// establishment id in brackets. The timeout line separates the id from its text with " - " and the
// failure line does not; the expected strings pin both forms.
TEST_F(TransportTest, UnattendedRunsLogTimeoutsInLogDirAndFailuresInTheProgramFolder)
{
    const QString logDir = folder.file(QStringLiteral("logs"));
    QDir().mkpath(logDir);
    folder.writeConfig({QStringLiteral("Server=") + service.server(), QStringLiteral("LogDir=") + logDir});
    SynchTransport t;
    prepare(t, false);
    ScriptedUi ui;  // nothing is shown
    service.setRefusing(true);
    EXPECT_FALSE(t.sendRequest(QStringLiteral("pcsynch")));
    t.reportFailure(QStringLiteral("Nothing From Server"));
    const QString timeout = QStringLiteral("15/01/2024 10:00 (10001) - Timeout error. Reason: The connection was "
                                           "broken off before the whole reply came.\r\n");
    EXPECT_EQ(logFile(logDir), timeout);
    EXPECT_EQ(logFile(folder.path()), QStringLiteral("15/01/2024 10:00 (10001)Nothing From Server\r\n"));

    // Without LogDir both land in the one file.
    folder.writeConfig({QStringLiteral("Server=") + service.server()});
    // The earlier file in the program folder is removed first. The combined file must then hold
    // only the two new lines, the timeout followed by the failure.
    QFile::remove(folder.file(QStringLiteral("synch.err")));
    t.reportTimeout();
    t.reportFailure(QStringLiteral("x"));
    EXPECT_EQ(logFile(folder.path()), timeout + QStringLiteral("15/01/2024 10:00 (10001)x\r\n"));
}

// The log folder may be shared with another account, which plants a link
// as synch.err: an unattended time-out writes nothing through it.
TEST_F(TransportTest, AnUnattendedTimeoutWritesNothingThroughALinkPlantedAsTheLog)
{
    const QString logDir = folder.file(QStringLiteral("logs"));
    QDir().mkpath(logDir);
    folder.writeConfig({QStringLiteral("Server=") + service.server(), QStringLiteral("LogDir=") + logDir});
    const QString victim = folder.file(QStringLiteral("victim.txt"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine\n");
    }
    // synch.err in LogDir is made a symbolic link to a file outside it. After reportTimeout the
    // target must still hold exactly "mine\n", and the name must still be a link, so the log was
    // neither written through nor replaced.
    ASSERT_TRUE(QFile::link(victim, logDir + QStringLiteral("/synch.err")));
    SynchTransport t;
    prepare(t, false);
    ScriptedUi ui; // nothing is shown
    t.reportTimeout();
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mine\n"));
    EXPECT_TRUE(QFileInfo(logDir + QStringLiteral("/synch.err")).isSymLink());
}

// While the outer send waits for its reply, a second transport tries its own exchange. Only the
// outer one may get an answer, and the in-progress flag must be clear again once the outer send
// returns.
TEST_F(TransportTest, AnExchangeStartedDuringTheWaitGetsNoReply)
{
    service.script(QStringLiteral("pcsynch"), FakeService::Reply::json(FakeService::success(), 200));
    SynchTransport outer;
    prepare(outer, false);
    SynchTransport inner;
    prepare(inner, false);
    QByteArray innerReply("unset");
    // The timer fires 50 ms in, during the outer send's wait. The static flag is expected to be
    // set, so the inner httpPost returns an empty reply and records its own exchangeError.
    QTimer::singleShot(50, [&] {
        EXPECT_TRUE(SynchTransport::exchangeInProgress());
        innerReply = inner.httpPost(ServiceAddress::base(service.server()), QStringLiteral("{}"));
    });
    ScriptedUi ui;
    outer.setMessage(QStringLiteral("{}"));
    EXPECT_TRUE(outer.sendRequest(QStringLiteral("pcsynch")));
    EXPECT_EQ(outer.replyText, QByteArray("{\"success\":true}"));
    EXPECT_EQ(innerReply, QByteArray());
    EXPECT_EQ(inner.exchangeError, QStringLiteral("Another exchange with the service is under way."));
    EXPECT_TRUE(outer.exchangeError.isEmpty());
    EXPECT_FALSE(SynchTransport::exchangeInProgress());
}

TEST(ServiceAddressTest, HttpsExceptForLoopback)
{
    const struct {
        const char* server;
        const char* base;
    } cases[] = {
        {"sync.quorvel.example", "https://sync.quorvel.example"},
        {"https://sync.quorvel.example/", "https://sync.quorvel.example"},
        {"http://sync.quorvel.example", "https://sync.quorvel.example"},
        {"http://127.0.0.1:8765", "http://127.0.0.1:8765"},
        {"http://localhost:8765", "http://localhost:8765"},
        {"http://[::1]:8765", "http://[::1]:8765"},
        {"http://127.0.0.1.evil.example", "https://127.0.0.1.evil.example"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServiceAddress::base(QString::fromUtf8(c.server)), QString::fromUtf8(c.base)) << c.server;

    // Whatever a name says, plain http reaches no address but the loopback.
    HttpClient client;
    // setHostAddress maps the name on port 80 to 0.0.0.0. The plain http request must end with
    // status 0 and an error text that does not mention the requested host.
    client.setHostAddress(QStringLiteral("sync.quorvel.example:80:0.0.0.0"));
    ASSERT_TRUE(client.execute(QUrl(QStringLiteral("http://sync.quorvel.example/x")), {}, "text/plain"));
    client.waitForFinished();
    EXPECT_EQ(client.status(), 0);
    EXPECT_NE(client.error(), QString());
    EXPECT_FALSE(client.error().contains(QLatin1String("quorvel")));
}

// Counts its runs. During a run it checks that the form's button is disabled, then sets the
// progress text the test reads back.
class CountingSynch : public Synch {
public:
    int runs = 0;
    dlgSynch* form = nullptr;
    void Synchronise() override
    {
        ++runs;
        // While the run works the button cannot start another.
        EXPECT_FALSE(namedChild<QPushButton>(*form, "cmdProgress")->isEnabled());
        form->setProgress(QStringLiteral("Done"));
    }
};

// Tries every way to dismiss the window while the run goes on.
class DismissingSynch : public Synch {
public:
    dlgSynch* form = nullptr;
    bool shownThroughout = false;
    // Escape, close() and reject() are all tried in the middle of the run. shownThroughout is true
    // only if the form is still visible and its result still 0 after all three.
    void Synchronise() override
    {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(form, &escape);
        form->close();
        form->reject();
        shownThroughout = form->isVisible() && form->result() == 0;
    }
};

// The click runs Synchronise before it returns. Afterwards the form must not be busy and must
// still be visible, and close() must hide it again.
TEST(dlgSynchTest, TheWindowStaysWhileTheRunGoesOnAndClosesAfter)
{
    dlgSynch form;
    DismissingSynch synch;
    synch.form = &form;
    form.setSynch(&synch);
    form.show();
    namedChild<QPushButton>(form, "cmdProgress")->click();
    EXPECT_TRUE(synch.shownThroughout);
    EXPECT_FALSE(form.busy());
    EXPECT_TRUE(form.isVisible());
    // Finished, the close box works again as well as Exit.
    form.close();
    EXPECT_FALSE(form.isVisible());
}

// In each language the first captions come from string ids 1441 to 1443. The first click runs once
// and relabels the button Exit. setCaptions must keep that label, and the second click accepts and
// hides the form without a second run.
TEST(dlgSynchTest, FirstPressRunsSecondPressCloses)
{
    for (int language : {1033, 3082}) {
        changeLanguage(language, QString());
        dlgSynch form;
        CountingSynch synch;
        synch.form = &form;
        form.setSynch(&synch);
        auto* cmdProgress = namedChild<QPushButton>(form, "cmdProgress");
        auto* lblProgress = namedChild<QLabel>(form, "lblProgress");
        EXPECT_EQ(form.windowTitle(), getString(1441, QString()));
        EXPECT_EQ(cmdProgress->text(), getString(1442, QString()));
        EXPECT_EQ(lblProgress->text(), getString(1443, QString()));
        form.show();
        cmdProgress->click();
        EXPECT_EQ(synch.runs, 1);
        EXPECT_EQ(cmdProgress->text(), QStringLiteral("Exit"));
        EXPECT_TRUE(cmdProgress->isEnabled());
        EXPECT_EQ(lblProgress->text(), QStringLiteral("Done"));
        form.setCaptions();
        EXPECT_EQ(cmdProgress->text(), QStringLiteral("Exit"));
        cmdProgress->click();
        EXPECT_EQ(synch.runs, 1);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_FALSE(form.isVisible());
    }
    changeLanguage(1033, QString());
}

} // namespace

namespace {

// A 100000-byte file of i * 7 values is read back in 2048-byte chunks until getChunk returns
// empty: 48 full chunks and a last one of 100000 - 98304 = 1696 bytes. It must arrive whole and in
// order. A path the service lacks must give 404, sent as GET.
TEST_F(TransportTest, DownloadsComeWholeAndAMissingFileIsAnErrorPage)
{
    QByteArray file(100000, '\0');
    for (int i = 0; i < file.size(); ++i)
        file[i] = char(i * 7);
    service.setDownload(QStringLiteral("/download/qvnew.gz"), file);
    HttpClient client;
    ASSERT_TRUE(client.executeGet(QUrl(service.server() + QStringLiteral("/download/qvnew.gz"))));
    client.waitForFinished();
    QByteArray got;
    for (QByteArray chunk = client.getChunk(2048); !chunk.isEmpty(); chunk = client.getChunk(2048))
        got += chunk;
    EXPECT_EQ(got, file);
    EXPECT_EQ(client.status(), 200);

    ASSERT_TRUE(client.executeGet(QUrl(service.server() + QStringLiteral("/download/none"))));
    client.waitForFinished();
    EXPECT_EQ(client.status(), 404);
    EXPECT_EQ(service.requests().last().method, QStringLiteral("GET"));
}

} // namespace
