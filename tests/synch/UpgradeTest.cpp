#include "ServiceFixture.h"
#include "app/AppContext.h"
#include "app/DatabaseOpen.h"
#include "app/MlStringModule.h"
#include "platform/Gzip.h"
#include "platform/Shell.h"
#include "platform/UpgradeSignature.h"
#include "support/KilledWrite.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "synch/Upgrade.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cerrno>

namespace {

// A linked establishment whose service offers a signed package, and a copy of
// "the program" in a folder of its own that an upgrade may replace.
class UpgradeTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        keys = UpgradeSignature::generateKeyPair();
        configure({});
        main.setDB(linkedDatabase(QStringLiteral("p&q=1 x")));
        QDir().mkpath(folder.file(QStringLiteral("bin")));
        programPath = folder.file(QStringLiteral("bin/deskvel"));
        writeFile(programPath, oldProgram);
        QFile::setPermissions(programPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Shell::setProgramStarter([this](const QString& program, const QStringList& arguments) {
            started.append(QStringList{program} + arguments);
            return startResult;
        });
    }
    void TearDown() override
    {
        changeLanguage(1033, QString());
        Shell::setProgramStarter(nullptr);
        ServiceFixture::TearDown();
    }

    // qvconfig.ini: the service, the signing key, and the extra lines.
    void configure(const QStringList& extra)
    {
        folder.writeConfig(QStringList{QStringLiteral("Language=1033"), QStringLiteral("Server=") + service.server(),
                                       QStringLiteral("SigningKey=") + QString::fromLatin1(keys.publicKey.toHex())} +
                           extra);
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    void offer(const QByteArray& package, const QByteArray& signature)
    {
        service.setDownload(Upgrade::packagePath, package);
        service.setDownload(Upgrade::signaturePath, signature);
    }
    void offerGood() { offer(Gzip::compress(newProgram, QStringLiteral("qvnew.exe")), sign(newProgram)); }
    QByteArray sign(const QByteArray& data) const { return UpgradeSignature::sign(data, keys.secretKey); }

    // Opens the window, presses Upgrade Software and expects the messages (text
    // parts, in order); true when the program was ended.
    bool run(ScriptedUi& ui, const QStringList& messages = {}, const std::function<void(Upgrade&)>& tune = {})
    {
        bool ended = false;
        Upgrade upgrade([&] { ended = true; });
        upgrade.executablePath = programPath;
        upgrade.arguments = {QStringLiteral("--home"), folder.path()};
        upgrade.processId = 4242;
        if (tune)
            tune(upgrade);
        ui.expectModal(QStringLiteral("dlgUpgrade"), [&](QDialog& d) {
            openDialog = &d;
            d.show();
            namedChild<QPushButton>(d, "cmdUpgrade")->click();
            progress = namedChild<QLabel>(d, "lblProgress")->text();
            openDialog = nullptr;
            return d.result();
        });
        for (const QString& m : messages)
            ui.expectMessage(m);
        upgrade.initialise(main);
        return ended;
    }

    // Nothing of the program changed and nothing was started.
    void expectUntouched()
    {
        EXPECT_EQ(readFile(programPath), oldProgram);
        EXPECT_FALSE(QFile::exists(folder.file(Upgrade::markerName)));
        EXPECT_TRUE(started.isEmpty());
        EXPECT_EQ(QDir(folder.file(QStringLiteral("bin"))).entryList(QDir::Files), QStringList{"deskvel"});
    }

    // Some file under the program folder holds exactly these bytes.
    bool written(const QByteArray& bytes) const
    {
        for (QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            if (readFile(it.next()) == bytes)
                return true;
        return false;
    }

    static QString titleOf(const ScriptedUi& ui, const QString& textPart)
    {
        for (const auto& m : ui.messages())
            if (m.text.contains(textPart))
                return m.title;
        return QStringLiteral("<none>");
    }

    const QByteArray oldProgram = "old program";
    const QByteArray newProgram = QByteArray("#!/bin/sh\nnew program\n").repeated(500);
    UpgradeSignature::KeyPair keys;
    AppContext main;
    QString programPath;
    QList<QStringList> started;
    bool startResult = true;
    QString progress;
    QDialog* openDialog = nullptr;
};

TEST_F(UpgradeTest, OnlyAnExactOkAllowsTheUpgrade)
{
    struct Case {
        QByteArray reply;
        QString message;  // empty: allowed
        QString title;
        int status = 200;
    } cases[] = {
        {"", "Error accessing the Quorvel server. You can test you have an Internet connection ",
         "Connection not established"},
        {"ok", "Upgrade failure. \r\n\r\nReason: ok\r\nPlease call Quorvel support on", "Upgrade Failure"},
        {"Account not paid", "Reason: Account not paid\r\n", "Upgrade Failure"},
        // An error page says nothing for the service, whatever it holds.
        {"OK", "try to run the upgrade program again.\r\n\r\nReason: The service answered with HTTP status 503.",
         "Connection not established", 503},
        {"OK", "", ""},
    };
    offerGood();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        service.clearRequests();
        service.script(QStringLiteral("upgrade"), FakeService::Reply::text(c.reply, c.status));
        ScriptedUi ui;
        const bool ended = run(ui, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(ended, c.message.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(ui.messages().size(), 1u);
            EXPECT_EQ(ui.messages().front().title, c.title);
            EXPECT_EQ(ui.messages().front().icon, MsgIcon::Critical);
            // Nothing is fetched, prepared or backed up without the service's consent.
            EXPECT_EQ(service.requests().size(), 1);
            EXPECT_FALSE(QDir(Upgrade::workingFolder()).exists());
            expectUntouched();
        }
        ASSERT_FALSE(service.requests().isEmpty());
        const FakeService::Request& r = service.requests().first();
        EXPECT_EQ(r.method, QStringLiteral("POST"));
        EXPECT_EQ(r.path, QStringLiteral("/velgate/Synchronisation"));
        EXPECT_EQ(r.query.value("bbid"), QStringLiteral("10001"));
        // Encoded in the query, the password's "&" and "=" arrive as typed.
        EXPECT_EQ(r.query.value("p"), QStringLiteral("p&q=1 x"));
        EXPECT_TRUE(r.body.isEmpty());
    }
    EXPECT_EQ(progress, QStringLiteral("Unzipping new files..."));
}

// A refusal names the service's words only when they read as one short line
// of text (an "OK" that is not exactly "OK" among them); the box's own words
// are the same in both languages.
TEST_F(UpgradeTest, ARefusalShowsTheServicesWordsOnlyWhenTheyReadAsOneShortLine)
{
    const QString unreadable[] = {QStringLiteral("The service's reply could not be read."),
                                  QStringLiteral("No se pudo leer la respuesta del servicio.")};
    struct Case {
        const char* name;
        QByteArray reply;
        QString words;  // empty: the reply could not be read
    } cases[] = {
        {"a reason", "Account not paid", QStringLiteral("Account not paid")},
        {"blanks and a line end around it", "  Cuenta suspendida: pago pendiente\r\n",
         QStringLiteral("Cuenta suspendida: pago pendiente")},
        {"a hundred characters", QByteArray(100, 'x'), QString(100, QLatin1Char('x'))},
        {"a hundred and one", QByteArray(101, 'x'), QString()},
        {"a captive portal's page",
         "<!DOCTYPE html>\n<html><head><title>Hotel Wi-Fi</title></head>\n<body>Please log in</body></html>\n",
         QString()},
        {"markup on one line", "<b>Denied</b>", QString()},
        {"gzip bytes", Gzip::compress("Account not paid", QStringLiteral("x.txt")), QString()},
        {"a reply cut after its first byte", "O", QString()},
        // Only exactly "OK" allows; with a line end or a blank it is a whole reply, shown.
        {"OK and a line end", "OK\r\n", QStringLiteral("OK")},
        {"OK and a blank", "OK ", QStringLiteral("OK")},
        {"a blank and OK", " OK", QStringLiteral("OK")},
        {"two lines", "Account not paid\r\nCall us", QString()},
        {"a control character", "Account\tnot paid", QString()},
        {"not UTF-8", "Caf\xe9 closed", QString()},
        {"blanks only", "   ", QString()},
    };
    offerGood();
    for (int language : {1033, 3082}) {
        changeLanguage(language, QString());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(language));
            service.clearRequests();
            service.script(QStringLiteral("upgrade"), FakeService::Reply::text(c.reply));
            ScriptedUi ui;
            const QString words = c.words.isEmpty() ? unreadable[language == 3082] : c.words;
            EXPECT_FALSE(run(ui, {QStringLiteral("Upgrade failure. \r\n\r\nReason: ") + words +
                                  QStringLiteral("\r\nPlease call Quorvel support on ")}));
            EXPECT_EQ(titleOf(ui, QStringLiteral("Reason: ")), QStringLiteral("Upgrade Failure"));
            EXPECT_EQ(service.requests().size(), 1);
            expectUntouched();
        }
    }
}

TEST_F(UpgradeTest, ASignedPackageReplacesTheProgramWritesTheMarkerAndRestartsIt)
{
    offerGood();
    service.script(QStringLiteral("upgrade"), FakeService::Reply::text("OK"));
    // Left by an earlier upgrade and by the new program.
    QDir().mkpath(folder.file(QStringLiteral("upgrade/old")));
    writeFile(folder.file(QStringLiteral("upgrade/old/qvnew.exe")), "stale");
    writeFile(folder.file(Upgrade::errorLogName), "old failure");
    // Left by an upgrade killed before its new program took the old one's name.
    const QString killed = leaveKilledWrite(programPath, newProgram.left(100));
    ScriptedUi ui;
    EXPECT_TRUE(run(ui));
    EXPECT_FALSE(QFile::exists(killed));

    EXPECT_EQ(readFile(programPath), newProgram);
    EXPECT_TRUE(QFileInfo(programPath).isExecutable());
    EXPECT_EQ(QDir(folder.file(QStringLiteral("bin"))).entryList(QDir::Files), QStringList{"deskvel"});
    EXPECT_EQ(readFile(folder.file(Upgrade::markerName)), QByteArray("\r\n"));
    EXPECT_FALSE(QFile::exists(folder.file(Upgrade::errorLogName)));
    // The working folder an earlier version left goes; nothing is unpacked into it any more.
    EXPECT_FALSE(QDir(Upgrade::workingFolder()).exists());
    // Database 0 alone is configured: it is backed up.
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("qvbackup/") + rotatingBackupName(0, 1))));

    ASSERT_EQ(started.size(), 1);
    const Upgrade::Command expected =
        Upgrade::restartCommand(programPath, {QStringLiteral("--home"), folder.path()}, 4242);
    EXPECT_EQ(started.front(), QStringList{expected.program} + expected.arguments);
    EXPECT_EQ(started.front().mid(started.front().size() - 3),
              (QStringList{programPath, QStringLiteral("--home"), folder.path()}));
    QStringList order;
    for (const auto& r : service.requests())
        order << r.method + QLatin1Char(' ') + r.path;
    EXPECT_EQ(order, (QStringList{"POST /velgate/Synchronisation", "GET /download/qvnew.exe.gz",
                                  "GET /download/qvnew.exe.sig"}));
}

// A program folder two desk logins share: the other may have put a link to a
// folder of this login's under the name of the old working folder. The link
// goes, and nothing it leads to.
TEST_F(UpgradeTest, ALinkUnderTheOldWorkingFoldersNameGoesAloneNothingThroughIt)
{
    offerGood();
    service.script(QStringLiteral("upgrade"), FakeService::Reply::text("OK"));
    const QString mine = folder.file(QStringLiteral("mine"));
    QDir().mkpath(mine);
    writeFile(QDir(mine).filePath(QStringLiteral("letter.docx")), "kept");
    ASSERT_TRUE(QFile::link(mine, Upgrade::workingFolder()));
    ScriptedUi ui;
    EXPECT_TRUE(run(ui));
    EXPECT_EQ(readFile(QDir(mine).filePath(QStringLiteral("letter.docx"))), QByteArray("kept"));
    EXPECT_FALSE(QFileInfo::exists(Upgrade::workingFolder()));
    EXPECT_FALSE(QFileInfo(Upgrade::workingFolder()).isSymLink());
    EXPECT_EQ(readFile(programPath), newProgram);
}

// The old working folder is emptied without following a link, also one that
// another account of a shared program folder puts in a subfolder's place just
// as the removal comes to it: the link goes alone, nothing it leads to.
TEST_F(UpgradeTest, AnOldWorkingFolderIsRemovedWithoutFollowingALinkSwappedIn)
{
    offerGood();
    service.script(QStringLiteral("upgrade"), FakeService::Reply::text("OK"));
    const QString mine = folder.file(QStringLiteral("mine"));
    QDir().mkpath(mine);
    writeFile(QDir(mine).filePath(QStringLiteral("letter.docx")), "kept");
    const QString sub = QDir(Upgrade::workingFolder()).filePath(QStringLiteral("old"));
    QDir().mkpath(QDir(sub).filePath(QStringLiteral("deeper")));
    writeFile(QDir(sub).filePath(QStringLiteral("deeper/qvnew.exe")), "stale");
    writeFile(QDir(Upgrade::workingFolder()).filePath(QStringLiteral("qvnew.exe.gz")), "stale");
    const QString movedAway = folder.file(QStringLiteral("moved away"));
    bool swapped = false;
    FileWrite::setFailureSeam([&](const QString& path) {
        if (path == sub && !swapped) {
            swapped = true;
            EXPECT_TRUE(QDir().rename(sub, movedAway));
            EXPECT_TRUE(QFile::link(mine, sub));
        }
        return 0;
    });
    ScriptedUi ui;
    const bool ended = run(ui);
    FileWrite::setFailureSeam(nullptr);
    EXPECT_TRUE(swapped);
    EXPECT_TRUE(ended);
    EXPECT_EQ(readFile(QDir(mine).filePath(QStringLiteral("letter.docx"))), QByteArray("kept"));
    EXPECT_FALSE(QFileInfo::exists(Upgrade::workingFolder()));
    EXPECT_FALSE(QFileInfo(Upgrade::workingFolder()).isSymLink());
    EXPECT_EQ(readFile(programPath), newProgram);
}

TEST_F(UpgradeTest, ABadPackageLeavesEverythingAsItWasAndSaysWhy)
{
    const QByteArray good = Gzip::compress(newProgram, QStringLiteral("qvnew.exe"));
    QByteArray corrupt = good;
    corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x55);
    const QString notDownloaded = QStringLiteral("Failed: Upgrade did not download correctly.");
    const QString notSigned = QStringLiteral("Failed: The new program is not signed by Quorvel.");
    struct Case {
        const char* name;
        QByteArray package;
        QByteArray signature;
        QString message;
        QString title;
        QString progress;
    } cases[] = {
        {"bad signature", good, UpgradeSignature::sign(newProgram, UpgradeSignature::generateKeyPair().secretKey),
         notSigned, "Failed: Upgrade signature not valid.", "Signature check failed..."},
        {"signature of other bytes", good, sign(newProgram + "x"), notSigned, "Failed: Upgrade signature not valid.",
         "Signature check failed..."},
        {"no signature", good, {}, notSigned, "Failed: Upgrade signature not valid.", "Signature check failed..."},
        {"truncated", good.left(good.size() - 20), sign(newProgram), notDownloaded,
         "Failed: No upgrade files were found.", "Upgrade files not found..."},
        {"damaged", corrupt, sign(newProgram), notDownloaded, "Failed: No upgrade files were found.",
         "Upgrade files not found..."},
        {"header naming ../x", Gzip::compress(newProgram, QStringLiteral("../x")), sign(newProgram), notDownloaded,
         "Failed: No upgrade files were found.", "Upgrade files not found..."},
        {"another name", Gzip::compress(newProgram, QStringLiteral("setup.exe")), sign(newProgram), notDownloaded,
         "Failed: No upgrade files were found.", "Upgrade files not found..."},
        {"not downloadable", {}, sign(newProgram),
         "Could not access the Quorvel server. You can test you have an Internet connection ",
         "Connection not established", "Downloading new software..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offer(c.package, c.signature);
        service.script(QStringLiteral("upgrade"), FakeService::Reply::text("OK"));
        ScriptedUi ui;
        EXPECT_FALSE(run(ui, {c.message, QStringLiteral("The upgrade did not complete. Please try again but if the "
                                                        "problem persists,\r\nplease call Quorvel on ")}));
        EXPECT_EQ(titleOf(ui, c.message), c.title);
        EXPECT_EQ(ui.messages().back().title, QStringLiteral("Failure in upgrade"));
        EXPECT_EQ(progress, c.progress);
        expectUntouched();
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("x"))));
        // Nothing that did not verify was ever written, under any name.
        EXPECT_FALSE(QDir(Upgrade::workingFolder()).exists());
        if (!c.package.isEmpty()) {
            EXPECT_FALSE(written(c.package));
        }
        EXPECT_FALSE(written(newProgram));
    }
}

// A program folder that cannot take the new program names the cause, as every
// other write does, and leaves nothing of it behind.
TEST_F(UpgradeTest, AProgramFolderThatCannotBeWrittenNamesTheCause)
{
    const struct {
        const char* name;
        QString folder;
        int error;  // given by the write's seam; 0: none
        QString cause;
    } cases[] = {
        {"folder gone", QStringLiteral("gone"), 0, QStringLiteral("The folder was removed or cannot be reached.")},
        {"disk full", QStringLiteral("bin"), ENOSPC, QStringLiteral("There is no space left on the disk.")},
    };
    offerGood();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.script(QStringLiteral("upgrade"), FakeService::Reply::text("OK"));
        programPath = folder.file(c.folder + QStringLiteral("/deskvel"));
        FileWrite::setFailureSeam([&](const QString& path) { return path == programPath ? c.error : 0; });
        ScriptedUi ui;
        const bool ended = run(ui, {QStringLiteral("Error: Could not copy qvNew.exe into ") + folder.file(c.folder),
                                    QStringLiteral("The upgrade did not complete.")});
        FileWrite::setFailureSeam(nullptr);
        EXPECT_FALSE(ended);
        EXPECT_TRUE(ui.messages().front().text.endsWith(c.cause)) << ui.messages().front().text.toStdString();
        EXPECT_EQ(ui.messages().front().title, QStringLiteral("Failure to copy the new program"));
        EXPECT_FALSE(QFile::exists(folder.file(Upgrade::markerName)));
        EXPECT_TRUE(started.isEmpty());
    }
    programPath = folder.file(QStringLiteral("bin/deskvel"));
    expectUntouched();
}

// Without a signing key nothing downloaded could be checked: the upgrade says
// so, and where the key goes, before it asks, backs up or fetches anything.
TEST_F(UpgradeTest, NoSigningKeyIsToldAsSuchBeforeAnythingIsDone)
{
    const QString file = folder.file(QStringLiteral("qvconfig.ini"));
    const struct {
        QString line;
        QString says;
    } cases[] = {
        {QString(), QStringLiteral("the setting SigningKey in ") + file + QStringLiteral(" is empty.")},
        {QStringLiteral("SigningKey="), QStringLiteral("the setting SigningKey in ") + file + QStringLiteral(" is empty.")},
        {QStringLiteral("SigningKey=not a key"),
         QStringLiteral("the setting SigningKey in ") + file + QStringLiteral(" does not hold a key")},
    };
    offerGood();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        folder.writeConfig({QStringLiteral("Language=1033"), QStringLiteral("Server=") + service.server(), c.line});
        QDir(folder.file(QStringLiteral("qvbackup"))).removeRecursively();
        service.clearRequests();
        ScriptedUi ui;
        EXPECT_FALSE(run(ui, {QStringLiteral("No signing key is set up")}));
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages().front().text.contains(c.says)) << ui.messages().front().text.toStdString();
        EXPECT_TRUE(ui.messages().front().text.endsWith(
            QStringLiteral("Nothing was downloaded and the program was not changed.")));
        EXPECT_EQ(ui.messages().front().title, QStringLiteral("Upgrade not possible"));
        EXPECT_TRUE(service.requests().isEmpty());
        EXPECT_FALSE(QDir(folder.file(QStringLiteral("qvbackup"))).exists());
        expectUntouched();
    }
}

// A download that stalls ends at the stall rule with the connection message
// (a signature that never comes is no unsigned program), and one larger than
// the program takes is told as such, not as a connection fault.
TEST_F(UpgradeTest, ADownloadThatStallsOrIsTooLargeIsToldForWhatItIs)
{
    const QString noConnection =
        QStringLiteral("try pressing Upgrade again.\r\n\r\nReason: Nothing came from the service for 1 seconds, "
                       "so the download was stopped.");
    const struct {
        const char* name;
        QString stalls;  // the download that stands still after its first bytes
        qsizetype maxPackageBytes;
        QString message;
        QString title;
    } cases[] = {
        {"package stalls", Upgrade::packagePath, HttpClient::maxReplyBytes, noConnection, "Connection not established"},
        {"signature stalls", Upgrade::signaturePath, HttpClient::maxReplyBytes, noConnection,
         "Connection not established"},
        {"package too large", QString(), 10,
         QStringLiteral("The new program's package is larger than this program accepts, so it was not downloaded."),
         "Upgrade package too large"},
    };
    // No whole-request time-out ends these: only the stall rule can.
    HttpClient::setTimeoutCap(0);
    offerGood();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.stalls.isEmpty())
            service.stallDownload(c.stalls, 10);
        service.script(QStringLiteral("upgrade"), FakeService::Reply::text("OK"));
        ScriptedUi ui;
        EXPECT_FALSE(run(ui, {c.message, QStringLiteral("The upgrade did not complete.")}, [&](Upgrade& u) {
            u.stallSeconds = 1;
            u.maxPackageBytes = c.maxPackageBytes;
        }));
        EXPECT_EQ(titleOf(ui, c.message), c.title);
        expectUntouched();
        if (!c.stalls.isEmpty())
            service.stallDownload(c.stalls, -1);
    }
}

// The service, or a proxy before it, answering the signature's download with
// an error status (no such file, a fault of the server) has signed nothing:
// it is told as the service's failure with its status, as the package's would
// be, never as a program not signed by Quorvel.
TEST_F(UpgradeTest, AnErrorStatusForTheSignatureIsToldAsTheServicesFailure)
{
    const QByteArray signature = sign(newProgram);
    offer(Gzip::compress(newProgram, QStringLiteral("qvnew.exe")), signature);
    for (const int status : {404, 502, 503}) {
        SCOPED_TRACE(status);
        service.alterReplies(QString(), [&signature, status](FakeService::Reply r) {
            if (r.body == signature) {
                r.status = status;
                r.body = "<html>error page</html>";
            }
            return r;
        });
        service.script(QStringLiteral("upgrade"), FakeService::Reply::text("OK"));
        ScriptedUi ui;
        const QString told =
            QStringLiteral("try pressing Upgrade again.\r\n\r\nReason: The service answered with HTTP status %1.")
                .arg(status);
        EXPECT_FALSE(run(ui, {told, QStringLiteral("The upgrade did not complete.")}));
        EXPECT_EQ(titleOf(ui, told), QStringLiteral("Connection not established"));
        expectUntouched();
    }
    service.alterReplies(QString(), {});
}

// Once the new program has taken the old one's place, a restart that cannot
// be started is no failed upgrade to try again: the program in place runs at
// the next start, and the one message says so.
TEST_F(UpgradeTest, ANewProgramInPlaceThatCannotBeStartedRunsAtTheNextStart)
{
    offerGood();
    service.script(QStringLiteral("upgrade"), FakeService::Reply::text("OK"));
    startResult = false;
    ScriptedUi ui;
    EXPECT_FALSE(run(ui, {QStringLiteral("The new program is in place, but it could not be started now. It runs the "
                                         "next time Quorvel is started: close Quorvel and start it again.")}));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages().front().title, QStringLiteral("New program not started"));
    EXPECT_EQ(progress, QStringLiteral("Failed starting the new program..."));
    EXPECT_EQ(readFile(programPath), newProgram);
    EXPECT_EQ(readFile(folder.file(Upgrade::markerName)), QByteArray("\r\n"));
    EXPECT_EQ(started.size(), 1);
}

// The window can be closed while the service is waited on with nothing
// changed yet (the question whether an upgrade is allowed, a download): the
// upgrade is given up quietly, with nothing changed.
TEST_F(UpgradeTest, ClosingTheWindowWhileTheServiceIsWaitedOnGivesTheUpgradeUp)
{
    for (const bool atCheck : {true, false}) {
        SCOPED_TRACE(atCheck ? "the question" : "the download");
        offerGood();
        service.stallDownload(Upgrade::packagePath, 10);
        service.script(QStringLiteral("upgrade"),
                       atCheck ? FakeService::Reply::hanging() : FakeService::Reply::text("OK"));
        const auto hook = QObject::connect(&service, &FakeService::requestReceived, [&](const FakeService::Request& r) {
            if (atCheck ? r.action() == QLatin1String("upgrade") : r.path == Upgrade::packagePath)
                QTimer::singleShot(0, [this] { openDialog->close(); });
        });
        ScriptedUi ui;
        int result = -1;
        ui.expectModal(QStringLiteral("dlgUpgrade"), [&](QDialog& d) {
            openDialog = &d;
            d.show();
            namedChild<QPushButton>(d, "cmdUpgrade")->click();
            result = d.result();
            EXPECT_FALSE(d.isVisible());
            return result;
        });
        Upgrade upgrade([] { ADD_FAILURE() << "the program was ended"; });
        upgrade.executablePath = programPath;
        upgrade.initialise(main);
        QObject::disconnect(hook);
        EXPECT_EQ(result, int(QDialog::Rejected));
        EXPECT_TRUE(ui.messages().empty());
        expectUntouched();
        const bool downloaded =
            std::any_of(service.requests().cbegin(), service.requests().cend(),
                        [](const FakeService::Request& r) { return r.path == Upgrade::packagePath; });
        EXPECT_EQ(downloaded, !atCheck);
        service.clearRequests();
    }
}

TEST_F(UpgradeTest, NumberedDatabasesAreBackedUpWithoutDatabaseZero)
{
    folder.createDatabase(QStringLiteral("one.db"));
    folder.createDatabase(QStringLiteral("two.db"));
    configure({QStringLiteral("Database1={One}") + folder.file(QStringLiteral("one.db")),
               QStringLiteral("Database2={Two}") + folder.file(QStringLiteral("two.db"))});
    service.script(QStringLiteral("upgrade"), FakeService::Reply::text("OK"));
    // The copies made when the test opened database 0.
    QDir(folder.file(QStringLiteral("qvbackup"))).removeRecursively();
    ScriptedUi ui;
    EXPECT_FALSE(run(ui, {QStringLiteral("Could not access the Quorvel server"),
                          QStringLiteral("The upgrade did not complete.")}));
    const QDir backups(folder.file(QStringLiteral("qvbackup")));
    EXPECT_TRUE(backups.exists(rotatingBackupName(1, 1)));
    EXPECT_TRUE(backups.exists(rotatingBackupName(2, 1)));
    EXPECT_FALSE(backups.exists(rotatingBackupName(0, 1)));
    EXPECT_FALSE(backups.exists(rotatingBackupName(3, 1)));
}

TEST_F(UpgradeTest, TheRestartWaitsForThisProgramAndPassesEveryArgumentAsItIs)
{
    // A process that has already ended stands for this program.
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 pid = gone.processId() > 0 ? gone.processId() : 999999;
    const QString script = folder.file(QStringLiteral("bin/echoargs"));
    const QString out = folder.file(QStringLiteral("args.txt"));
    writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$OUT\"\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QStringList arguments{QStringLiteral("--home"), QStringLiteral("a b"), QStringLiteral("it's $HOME; `x`")};
    const Upgrade::Command command = Upgrade::restartCommand(script, arguments, pid);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OUT"), out);
    p.setProcessEnvironment(env);
    p.start(command.program, command.arguments);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(readFile(out)), arguments.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

} // namespace
