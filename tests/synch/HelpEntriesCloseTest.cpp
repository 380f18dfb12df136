/*
 * Checks that closing the main window while a Help entry waits on the service ends the entry
 * quietly, and that the close then completes. Remote support and upgrade are the entries tested.
 * SetUp publishes signed downloads and writes a fake installed program. It also swaps the process
 * starters for recorders, so no test actually runs anything. The two Help entries go through seams
 * that note whether the database is still open with its one waiting change. closeWhileWaitingFor
 * ties it together. It triggers an entry and queues a close once the chosen path is requested. It
 * then checks that the close was refused while the entry waited. Finally it pumps events until the
 * window lets go of its database.
 */
#include "ServiceFixture.h"

#include "calendar/MainWindowSeams.h"
#include "calendar/RemoteSupport.h"
#include "calendar/frmMain.h"
#include "platform/ChildProcess.h"
#include "platform/Gzip.h"
#include "platform/Shell.h"
#include "platform/Ui.h"
#include "platform/UpgradeSignature.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "synch/Upgrade.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QTimer>

namespace {

// The main window on a linked database with changes waiting for upload, and a
// service that offers signed downloads: the remote-support program and an
// upgrade package. A test closes the window while a Help entry waits for the
// service.
class HelpEntriesCloseTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        // A fresh key pair per test. Its public half goes into qvconfig.ini and its secret half
        // signs every download below.
        keys = UpgradeSignature::generateKeyPair();
        folder.writeConfig({QStringLiteral("Language=1033"), QStringLiteral("Server=") + service.server(),
                            QStringLiteral("SigningKey=") + QString::fromLatin1(keys.publicKey.toHex())});
        const QString teamViewer = QStringLiteral("/download/TeamViewer.exe");
        service.setDownload(teamViewer, remoteProgram);
        service.setDownload(teamViewer + QStringLiteral(".sig"), UpgradeSignature::sign(remoteProgram, keys.secretKey));
        // The upgrade package is the new program gzipped under the name qvnew.exe, with a
        // signature over the uncompressed bytes.
        service.setDownload(Upgrade::packagePath, Gzip::compress(newProgram, QStringLiteral("qvnew.exe")));
        service.setDownload(Upgrade::signaturePath, UpgradeSignature::sign(newProgram, keys.secretKey));
        QDir().mkpath(folder.file(QStringLiteral("bin")));
        programPath = folder.file(QStringLiteral("bin/deskvel"));
        QFile program(programPath);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write(oldProgram);
        program.close();

        // Both starters only record the program name. ChildProcess returns no process and Shell
        // reports success, so nothing runs.
        ChildProcess::setStarter([this](const QString& program, const QStringList&) {
            started << program;
            return std::unique_ptr<ChildProcess>();
        });
        Shell::setProgramStarter([this](const QString& program, const QStringList&) {
            started << program;
            return true;
        });
        mainWindowSeams().remoteSupport = [this](frmMain& m) {
            remoteSupport.start();
            // Read after the entry returns. It stays true only if the window still holds its
            // database with exactly the one waiting change.
            usableAfterTheEntry = m.hasDB() && count(m.DB(), QStringLiteral("dblog")) == 1;
        };
        mainWindowSeams().upgrade = [this](frmMain& m) {
            // The upgrade's end callback ends the window nicely, the path the third test expects
            // after the new program starts.
            Upgrade upgrade([&m] { m.endNicely(); });
            upgrade.executablePath = programPath;
            upgrade.arguments = {};
            upgrade.processId = 4242;
            upgrade.initialise(m);
            usableAfterTheEntry = m.hasDB() && count(m.DB(), QStringLiteral("dblog")) == 1;
        };
    }
    void TearDown() override
    {
        // The window goes first, while the recording starters and seams it may call still exist.
        main.reset();
        ChildProcess::setStarter(nullptr);
        Shell::setProgramStarter(nullptr);
        ServiceFixture::TearDown();
    }

    // Opens a main window, triggers the Help entry and asks for the close as
    // soon as the service receives the request for path, which it never
    // finishes answering. True when the window closed after the entry had
    // ended on a database that was still open (the close asks its question
    // about the waiting change then).
    bool closeWhileWaitingFor(const char* entry, const QString& path)
    {
        // Reset each time, since the seams set it only when the entry returns.
        usableAfterTheEntry = false;
        openMain();
        // Starts true, so the EXPECT_FALSE below also fails if the close never ran.
        bool closedAtOnce = true;
        const QMetaObject::Connection closing = QObject::connect(
            &service, &FakeService::requestReceived, main.get(),
            [this, path, &closedAtOnce](const FakeService::Request& r) {
                // Queued rather than called directly. The close then runs from the event loop the
                // entry spins while it waits, not inside the service's signal.
                if (r.path == path)
                    QTimer::singleShot(0, main.get(), [this, &closedAtOnce] { closedAtOnce = main->close(); });
            });
        main->show();
        // Returns only when the entry has ended.
        namedChild<QAction>(*main, entry)->trigger();
        // Disconnected so requests in later cases or tests cannot close this window.
        QObject::disconnect(closing);
        // The first close is refused; the entry was still waiting.
        EXPECT_FALSE(closedAtOnce);
        // The entry must not leave the busy cursor on.
        EXPECT_FALSE(Ui::hourglass());
        waitForTheClose();
        // The close must come after the entry has finished, with the database still usable, and
        // must then release it.
        return usableAfterTheEntry && !main->hasDB();
    }

    // The window shown on a fresh linked database with one change waiting for upload.
    void openMain()
    {
        main = std::make_unique<frmMain>();
        // refreshBBSetup runs after setDB so the window reads the setup row of the database it now
        // holds.
        main->setDB(linkedDatabase());
        main->refreshBBSetup();
        // The single row the seams count, and the change that makes the close ask its question.
        main->DB().execute(QStringLiteral("insert into dblog (logdate, logtype, tablename, bbtableid) "
                                          "values ('2024-01-15 09:00:00', 'U', 'client', 1)"));
    }

    // A close asked for during an entry follows from the event loop.
    void waitForTheClose()
    {
        // Each pass waits at most 50 ms for events, so the loop gives up within about five seconds
        // if the database is never released.
        const QDeadlineTimer deadline(5000);
        while (main->hasDB() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    // Some file under the program folder begins with these bytes.
    bool written(const QByteArray& start) const
    {
        // Hidden files and subfolders are searched too, so a partial download anywhere in the
        // folder is found.
        for (QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            // A file shorter than start reads fewer bytes and does not match.
            if (f.open(QIODevice::ReadOnly) && f.read(start.size()) == start)
                return true;
        }
        return false;
    }

    QByteArray programIn(const QString& path) const
    {
        QFile f(path);
        // A marker that differs from both program contents, so a deleted program fails the
        // comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    const QString exitQuestion = QStringLiteral("You have not synchronised. Are you sure you want to exit?");
    const QByteArray remoteProgram = QByteArray("#!/bin/sh\nremote support\n") + QByteArray(3000, 'r');
    const QByteArray oldProgram = "old program";
    const QByteArray newProgram = QByteArray("#!/bin/sh\nnew program\n").repeated(500);
    UpgradeSignature::KeyPair keys;
    QString programPath;
    QStringList started;
    RemoteSupport remoteSupport;
    bool usableAfterTheEntry = false;
    std::unique_ptr<frmMain> main;
};

TEST_F(HelpEntriesCloseTest, ClosingDuringTheRemoteSupportDownloadDropsItQuietlyThenCloses)
{
    // Part of the file has come when the window is closed.
    const QString cases[] = {QStringLiteral("/download/TeamViewer.exe"),
                             QStringLiteral("/download/TeamViewer.exe.sig")};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        // The stall is set back with -1 at the end of the case, so it does not carry into the next
        // one.
        service.stallDownload(path, 20);
        service.clearRequests();
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Are you ready to fetch TeamViewer from the Internet?"), MsgAnswer::Yes)
            .expectMessage(exitQuestion, MsgAnswer::Yes);
        EXPECT_TRUE(closeWhileWaitingFor("m2TeamViewer", path));
        // Two messages: the fetch question, then the exit question after the entry ended.
        EXPECT_EQ(ui.messages().size(), 2u);
        // The signature is fetched after the program, so stalling it means two requests.
        EXPECT_EQ(service.requests().size(), path.endsWith(QLatin1String(".sig")) ? 2 : 1);
        // Nothing was started and nothing was left behind: no program, no signature, no partial
        // bytes.
        EXPECT_TRUE(started.isEmpty());
        EXPECT_FALSE(QFile::exists(RemoteSupport::programPath()));
        EXPECT_FALSE(QFile::exists(RemoteSupport::signaturePath()));
        EXPECT_FALSE(written(remoteProgram.left(20)));
        service.stallDownload(path, -1);
    }
}

TEST_F(HelpEntriesCloseTest, ClosingDuringTheUpgradesExchangesDropsThemQuietlyThenCloses)
{
    struct Case {
        QString path;
        int requests;  // made before the close
    } cases[] = {
        {QStringLiteral("/velgate/Synchronisation"), 1},
        {Upgrade::packagePath, 2},
        {Upgrade::signaturePath, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // In the first case the upgrade answer never ends. In the others "OK" lets the downloads
        // begin.
        if (c.path == cases[0].path)
            service.script(QStringLiteral("upgrade"), FakeService::Reply::hanging());
        else
            service.script(QStringLiteral("upgrade"), FakeService::Reply::text("OK"));
        service.stallDownload(c.path, 20);
        service.clearRequests();
        ScriptedUi ui;
        int result = -1;
        ui.expectModal(QStringLiteral("dlgUpgrade"), [&result](QDialog& d) {
            d.show();
            namedChild<QPushButton>(d, "cmdUpgrade")->click();
            result = d.result();
            // The close rejects the dialog and hides it, even though cmdUpgrade was clicked.
            EXPECT_FALSE(d.isVisible());
            return result;
        });
        ui.expectMessage(exitQuestion, MsgAnswer::Yes);
        EXPECT_TRUE(closeWhileWaitingFor("m2Upgrade", c.path));
        // One message only: the dialog is a modal, not a message.
        EXPECT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(result, int(QDialog::Rejected));
        EXPECT_EQ(service.requests().size(), c.requests);
        // The installed program is untouched, and no marker or working folder is left.
        EXPECT_EQ(programIn(programPath), oldProgram);
        EXPECT_TRUE(started.isEmpty());
        EXPECT_FALSE(QFile::exists(folder.file(Upgrade::markerName)));
        EXPECT_FALSE(QDir(Upgrade::workingFolder()).exists());
        EXPECT_FALSE(written(newProgram.left(20)));
        service.stallDownload(c.path, -1);
    }
}

TEST_F(HelpEntriesCloseTest, AnUpgradeThatStartedTheNewProgramStillEndsWithoutTheQuestion)
{
    // "OK" with no stall, so the upgrade runs to the end.
    service.script(QStringLiteral("upgrade"), FakeService::Reply::text("OK"));
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgUpgrade"), [](QDialog& d) {
        namedChild<QPushButton>(d, "cmdUpgrade")->click();
        return d.result();
    });
    openMain();
    main->show();
    namedChild<QAction>(*main, "m2Upgrade")->trigger();
    EXPECT_EQ(programIn(programPath), newProgram);
    // One recorded start, the new program; endNicely then closes the window.
    EXPECT_EQ(started.size(), 1);
    waitForTheClose();
    EXPECT_FALSE(main->hasDB());
    // No exit question, although a change is still waiting for upload.
    EXPECT_TRUE(ui.messages().empty());
}

} // namespace
