/*
 * Tests RemoteSupport, which asks before fetching a remote-support program and its signature from
 * a DownloadSource, checks the signature against the SigningKey in the config, stores both files,
 * and starts a copy of the stored program from a private folder through ChildProcess. The fixture
 * swaps in a starter that records each program started and its bytes at that moment. It also swaps
 * in a makeSource that serves the fixture's files map, so a test can change the map or the config
 * before calling start. The last two tests go over HttpClient to a FakeService instead, to check
 * how HTTP failures are reported.
 */
#include "ToolsFixture.h"

#include "FakeService.h"
#include "calendar/RemoteSupport.h"
#include "platform/ChildProcess.h"
#include "platform/FileWrite.h"
#include "platform/HttpClient.h"
#include "platform/UpgradeSignature.h"
#include "support/KilledWrite.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <functional>
#include <cerrno>
#include <unistd.h>

namespace
{

// Stands in for a started program: records that it was ended.
class FakeProcess : public ChildProcess
{
public:
    // m_ended points at a counter the fixture owns and every started process shares.
    explicit FakeProcess(int* ended) : m_ended(ended) {}
    bool running() override { return m_running; }
    // Counts only the first terminate of a running process, so the counter tells how many distinct
    // copies were ended.
    void terminate() override
    {
        if (m_running)
            ++*m_ended;
        m_running = false;
    }

private:
    int* m_ended;
    bool m_running = true;
};

// Serves the map's bytes by path and records each path asked for. A path missing from the map
// yields an empty array, which start reports as the server not reached.
class MapSource : public DownloadSource
{
public:
    QMap<QString, QByteArray> files;
    QStringList asked;
    QByteArray fetch(const QString& path) override
    {
        asked << path;
        return files.value(path);
    }
};

// The keys under which the sources serve the program and its signature.
const QString exePath = QStringLiteral("/download/TeamViewer.exe");
const QString sigPath = QStringLiteral("/download/TeamViewer.exe.sig");

class RemoteSupportTest : public ToolsTest
{
protected:
    RemoteSupportTest()
    {
        // Writes the new public key into the config as SigningKey, in hex, so only signatures made
        // with keys.secretKey verify.
        keys = UpgradeSignature::generateKeyPair();
        folder.writeConfig({QStringLiteral("SigningKey=") + QString::fromLatin1(keys.publicKey.toHex())});
        // Every start goes through this starter. It reads the started file at once, so
        // startedBytes shows what was on disk at the start, and it fails the test if any argument
        // is passed.
        ChildProcess::setStarter([this](const QString& program, const QStringList& args) {
            started << program;
            QFile f(program);
            startedBytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            EXPECT_TRUE(args.isEmpty());
            return std::make_unique<FakeProcess>(&ended);
        });
        // Each call copies files as it stands at that moment, so a change made to files between
        // starts is seen by the next fetch.
        support.makeSource = [this] {
            auto s = std::make_unique<MapSource>();
            s->files = files;
            return std::unique_ptr<DownloadSource>(std::move(s));
        };
        // The correct program and its valid signature are served unless a test replaces them.
        files.insert(exePath, program);
        files.insert(sigPath, UpgradeSignature::sign(program, keys.secretKey));
    }
    // Removes the starter, whose lambda captures this and must not outlive the fixture.
    ~RemoteSupportTest() override { ChildProcess::setStarter(nullptr); }

    bool stored() { return QFile::exists(RemoteSupport::programPath()); }
    // Where the started copy is expected: inside the run folder, apart from programPath.
    static QString runCopy() { return QDir(RemoteSupport::runFolder()).filePath(QStringLiteral("teamviewer.exe")); }

    const QByteArray program = QByteArray("#!/bin/sh\nexit 0\n") + QByteArray(3000, 'x');
    UpgradeSignature::KeyPair keys;
    QMap<QString, QByteArray> files;
    QStringList started;
    QByteArray startedBytes;  // what the started file held at the start
    // Incremented by each FakeProcess on its first terminate.
    int ended = 0;
    RemoteSupport support;
};

TEST_F(RemoteSupportTest, FetchedOnceVerifiedStartedAndOnlyItsOwnCopyEnded)
{
    // Left by a download and a start killed before their files took their names.
    const QString killedDownload = leaveKilledWrite(RemoteSupport::programPath(), program.left(100));
    // Must report no failure, so that the scratch folder exists for the partial run copy left
    // next.
    ASSERT_FALSE(FileWrite::makeScratchFolder());
    const QString killedStart = leaveKilledWrite(runCopy(), program.left(100));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Are you ready to fetch TeamViewer from the Internet?"), MsgAnswer::Yes);
    // Answering Yes fetches, verifies, stores and starts the program, and the partial files left
    // above must be gone when start returns.
    support.start();
    EXPECT_FALSE(QFile::exists(killedDownload));
    EXPECT_FALSE(QFile::exists(killedStart));
    EXPECT_EQ(started, QStringList{runCopy()});
    // The started copy holds the whole program, not the 100-byte partial that was left at its
    // path.
    EXPECT_EQ(startedBytes, program);
    EXPECT_TRUE(support.running());
    QFile saved(RemoteSupport::programPath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), program);
    EXPECT_TRUE(saved.permissions() & QFileDevice::ExeOwner);  // stored as a program, in the one write

    support.start(); // already there: no question, the running copy ends first
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(started.size(), 2);
    // Ends the second copy; ended reaching 2 shows that no process was counted twice.
    support.closeRunning();
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(support.running());
}

TEST_F(RemoteSupportTest, ADownloadThatDoesNotVerifyIsNeitherSavedNorStarted)
{
    // A second key pair, used either to sign with the wrong key or to configure the wrong public
    // key.
    const UpgradeSignature::KeyPair other = UpgradeSignature::generateKeyPair();
    struct Case {
        const char* what;
        QByteArray signature;
        QString key;
    } cases[] = {
        {"signed with another key", UpgradeSignature::sign(program, other.secretKey), QString()},
        {"signature of other bytes", UpgradeSignature::sign("other", keys.secretKey), QString()},
        {"no signature", QByteArray(), QString()},
        {"a key that is not the signer's", UpgradeSignature::sign(program, keys.secretKey),
         QStringLiteral("SigningKey=") + QString::fromLatin1(other.publicKey.toHex())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The next makeSource reads files again, so it serves this case's signature, and in the
        // no-signature case it serves an empty array.
        files[sigPath] = c.signature;
        // Only the last case changes the config, to the other key's public key.
        if (!c.key.isEmpty())
            folder.writeConfig({c.key});
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("fetch TeamViewer"), MsgAnswer::Yes)
            .expectMessage(QStringLiteral("could not be verified"));
        support.start();
        EXPECT_EQ(ui.messages().back().title, QStringLiteral("Remote support not verified"));
        // Neither file is kept after a failed check.
        EXPECT_FALSE(stored());
        EXPECT_FALSE(QFile::exists(RemoteSupport::signaturePath()));
    }
    // Nothing was started in any of the four cases.
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(RemoteSupportTest, AStoredProgramChangedSinceItsDownloadIsDeletedNotStarted)
{
    MapSource source;
    source.files = files;
    // Stores a verified program and signature through download() directly, without the question.
    ASSERT_TRUE(support.download(source));
    QFile f(RemoteSupport::programPath());
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Changes the stored program after its signature was written.
    f.write("tampered");
    f.close();
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("could not be verified"));
    // start checks the stored copy again before using it, so the changed copy is deleted and not
    // started.
    support.start();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(stored());
}

// Without a signing key nothing can be checked: that is said, with where the
// key goes, and nothing is fetched, started or deleted.
TEST_F(RemoteSupportTest, NoSigningKeyIsToldAsSuchAndNothingIsFetchedOrDeleted)
{
    MapSource source;
    source.files = files;
    // Stored while the fixture's key is set; the key is cleared only afterwards.
    ASSERT_TRUE(support.download(source));
    const QString says = QStringLiteral("No signing key is set up, so a program downloaded from Quorvel cannot be "
                                        "checked: the setting SigningKey in ") +
                         folder.file(QStringLiteral("qvconfig.ini")) + QStringLiteral(" is empty.");
    folder.writeConfig({QStringLiteral("SigningKey=")});
    ScriptedUi ui;
    ui.expectMessage(says);
    support.start();  // a program stored: kept for when a key is set up
    EXPECT_TRUE(ui.messages().back().text.endsWith(
        QStringLiteral("The remote-support program was neither fetched nor started.")));
    EXPECT_EQ(ui.messages().back().title, QStringLiteral("Remote support"));
    EXPECT_TRUE(stored());
    EXPECT_TRUE(QFile::exists(RemoteSupport::signaturePath()));

    MapSource fresh;
    fresh.files = files;
    ui.expectMessage(says);
    // download refuses before asking the source for anything, so fresh.asked stays empty.
    EXPECT_FALSE(support.download(fresh));
    EXPECT_TRUE(fresh.asked.isEmpty());
    EXPECT_TRUE(started.isEmpty());
}

// The signature is written last, the old one gone first: a program stored
// without one is a download cut short, made again, not one that failed its check.
TEST_F(RemoteSupportTest, AProgramStoredWithoutItsSignatureIsFetchedAgain)
{
    MapSource source;
    source.files = files;
    ASSERT_TRUE(support.download(source));
    bool checked = false;
    // Called for each FileWrite write. Returning 0 lets the write go on, so here it only checks
    // that the old signature is already gone when the program is written.
    FileWrite::setFailureSeam([&](const QString& path) {
        if (path == RemoteSupport::programPath()) {
            checked = true;
            EXPECT_FALSE(QFile::exists(RemoteSupport::signaturePath())) << "the old signature outlived its program";
        }
        return 0;
    });
    ASSERT_TRUE(support.download(source));
    FileWrite::setFailureSeam(nullptr);
    EXPECT_TRUE(checked);

    // Ended between the program and its signature.
    ASSERT_TRUE(QFile::remove(RemoteSupport::signaturePath()));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Are you ready to fetch TeamViewer from the Internet?"), MsgAnswer::Yes);
    // The question comes again, because a program without its signature counts as not stored, and
    // it is fetched, verified and started as on first use.
    support.start();
    EXPECT_EQ(started, QStringList{runCopy()});
    EXPECT_EQ(startedBytes, program);
    // The new fetch wrote the signature back.
    EXPECT_TRUE(QFile::exists(RemoteSupport::signaturePath()));
}

TEST_F(RemoteSupportTest, AProgramLargerThanAcceptedIsToldAsSuch)
{
    struct TooLong : MapSource {
        // A source that reports its download as larger than accepted, which start must report as
        // such and not as a failed check or a failed connection.
        bool tooLong() const override { return true; }
    };
    support.makeSource = [] { return std::unique_ptr<DownloadSource>(std::make_unique<TooLong>()); };
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("fetch TeamViewer"), MsgAnswer::Yes)
        .expectMessage(QStringLiteral("The remote-support program is larger than this program accepts, so it was not "
                                      "fetched."));
    support.start();
    EXPECT_EQ(ui.messages().back().title, QStringLiteral("Remote support"));
    EXPECT_FALSE(stored());
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(RemoteSupportTest, WhatStartsIsTheVerifiedCopyInAFolderOnlyThisUserMayWrite)
{
    MapSource source;
    source.files = files;
    ASSERT_TRUE(support.download(source));
    // Left open to everyone, the folder is closed again before anything goes into it.
    ASSERT_TRUE(QDir().mkpath(RemoteSupport::runFolder()));
    QFile::setPermissions(RemoteSupport::runFolder(), QFileDevice::Permissions(0x7777));
    ScriptedUi ui;
    // No question is expected, because the program is already stored.
    support.start();
    ASSERT_EQ(started, QStringList{runCopy()});
    // The started file is a separate copy, so what runs is the copy made after the check.
    EXPECT_NE(runCopy(), RemoteSupport::programPath());
    EXPECT_EQ(startedBytes, program);
    const QFileDevice::Permissions othersWrite = QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // start takes write access for group and others off both the folder and the copy, and leaves
    // the copy runnable by its owner.
    EXPECT_FALSE(QFile::permissions(RemoteSupport::runFolder()) & othersWrite);
    EXPECT_FALSE(QFile::permissions(runCopy()) & othersWrite);
    EXPECT_TRUE(QFile::permissions(runCopy()) & QFileDevice::ExeOwner);

    // A folder that is a link to somewhere else is not the private folder:
    // nothing starts, and the message says what is in the way.
    support.closeRunning();
    const QString scratch = RemoteSupport::runFolder();
    const QString keptAside = scratch + QStringLiteral(".kept");
    // Sets the real run folder aside and puts a symbolic link to another folder at its path.
    ASSERT_TRUE(QDir().rename(scratch, keptAside));
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("elsewhere")), scratch));
    ui.expectMessage(QStringLiteral("Could not start the remote-support program.\r\n\r\nCould not create ") +
                     scratch + QStringLiteral(".\r\n\r\nPart of that path is a file where a folder should be"));
    support.start();
    // started stays at 1 from the first start.
    EXPECT_EQ(started.size(), 1);
    EXPECT_FALSE(support.running());
    EXPECT_TRUE(QDir(folder.file(QStringLiteral("elsewhere"))).isEmpty());
    // Removes the link and puts the real folder back.
    ASSERT_TRUE(QFile::remove(scratch));
    ASSERT_TRUE(QDir().rename(keptAside, scratch));
}

// The program folder is shared by the desk's logins, and the first to start
// remote support left a folder of its own there that no other login may
// enter: every login starts its copy from its own scratch folder instead.
// A copy that cannot be written is told with its cause, as every other write.
TEST_F(RemoteSupportTest, EveryLoginStartsItsOwnCopyAndAFailedCopyIsToldWithItsCause)
{
    MapSource source;
    source.files = files;
    ASSERT_TRUE(support.download(source));
    // A remote-support folder in the program folder, handed to another owner id and closed to all
    // but that owner.
    const QString firstLogins = folder.file(QStringLiteral("remote-support"));
    ASSERT_TRUE(QDir().mkpath(firstLogins));
    ASSERT_EQ(::chown(QFile::encodeName(firstLogins).constData(), 4242, 4242), 0);
    ASSERT_TRUE(QFile::setPermissions(firstLogins,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ScriptedUi ui;
    support.start();
    ASSERT_EQ(started, QStringList{runCopy()});
    // The copy is made in FileWrite's scratch folder instead, and the shared folder stays empty.
    EXPECT_TRUE(runCopy().startsWith(FileWrite::scratchFolder() + QLatin1Char('/')));
    EXPECT_EQ(startedBytes, program);
    EXPECT_TRUE(QDir(firstLogins).isEmpty());

    support.closeRunning();
    // Fails only the run copy's write, with ENOSPC, which the expected message turns into its
    // plain-language cause.
    FileWrite::setFailureSeam([](const QString& path) { return path == runCopy() ? ENOSPC : 0; });
    ui.expectMessage(QStringLiteral("Could not start the remote-support program.\r\n\r\nCould not create ") +
                     runCopy() + QStringLiteral(".\r\n\r\nThere is no space left on the disk."));
    support.start();
    FileWrite::setFailureSeam(nullptr);
    // Nothing new starts after the failed copy, so the count stays at the first start's 1.
    EXPECT_EQ(started.size(), 1);
    EXPECT_FALSE(support.running());
    EXPECT_EQ(ui.messages().back().title, QStringLiteral("Remote support"));
}

TEST_F(RemoteSupportTest, NoAnswerOrNoNetworkStartsNothing)
{
    ScriptedUi ui;
    // Answering No fetches nothing.
    ui.expectMessage(QStringLiteral("fetch TeamViewer"), MsgAnswer::No);
    support.start();
    // With an empty map every fetch comes back empty.
    files.clear();
    ui.expectMessage(QStringLiteral("fetch TeamViewer"), MsgAnswer::Yes)
        .expectMessage(QStringLiteral("Could not access the Quorvel server."));
    support.start();
    EXPECT_EQ(ui.messages().back().title, QStringLiteral("Connection not established"));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(stored());
}

TEST_F(RemoteSupportTest, OverTheServiceTransport)
{
    // Caps HttpClient's timeouts for this test; the cap is set back to 0 at the end.
    HttpClient::setTimeoutCap(5000);
    FakeService service;
    ASSERT_TRUE(service.listen());
    // The key is given here in base64, where the fixture used hex, and the last start below still
    // verifies with it.
    folder.writeConfig({QStringLiteral("SigningKey=") + QString::fromLatin1(keys.publicKey.toBase64()),
                        QStringLiteral("Server=") + service.server()});
    // Keeps its own makeSource, so it fetches over HTTP from the Server set in the config.
    RemoteSupport real;
    ScriptedUi ui;
    // Nothing offered yet: the error page is not taken for the program, and the message says why.
    ui.expectMessage(QStringLiteral("fetch TeamViewer"), MsgAnswer::Yes)
        .expectMessage(QStringLiteral("try again.\r\n\r\nReason: The service answered with HTTP status 404."));
    real.start();
    EXPECT_FALSE(stored());

    service.setDownload(exePath, program);
    // The program is served, but its signature covers other bytes, so the check fails and nothing
    // is stored.
    service.setDownload(sigPath, UpgradeSignature::sign("not the program", keys.secretKey));
    ui.expectMessage(QStringLiteral("fetch TeamViewer"), MsgAnswer::Yes)
        .expectMessage(QStringLiteral("could not be verified"));
    real.start();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(stored());

    // The fixture's valid signature, so the third start fetches, verifies and starts the program.
    service.setDownload(sigPath, files.value(sigPath));
    ui.expectMessage(QStringLiteral("fetch TeamViewer"), MsgAnswer::Yes);
    real.start();
    EXPECT_EQ(started, QStringList{runCopy()});
    HttpClient::setTimeoutCap(0);
}

// A signature the service did not hand over (the connection broken off, an
// error status of the service or of a proxy) is no failed check: it is told
// as the connection failure it is, with its reason, and nothing is kept or
// started.
TEST_F(RemoteSupportTest, ASignatureTheServiceDidNotHandOverIsAConnectionFailure)
{
    HttpClient::setTimeoutCap(5000);
    FakeService service;
    ASSERT_TRUE(service.listen());
    folder.writeConfig({QStringLiteral("SigningKey=") + QString::fromLatin1(keys.publicKey.toHex()),
                        QStringLiteral("Server=") + service.server()});
    service.setDownload(exePath, program);
    service.setDownload(sigPath, files.value(sigPath));
    const QByteArray signature = files.value(sigPath);
    const struct {
        const char* name;
        std::function<FakeService::Reply(FakeService::Reply)> signatureReply;
        QString reason;
    } cases[] = {
        {"broken off after the head", [](FakeService::Reply r) { return r.resetAt(int(r.body.size()) / 2 + 60); },
         QStringLiteral("The connection was broken off before the whole reply came.")},
        {"no such file", [](FakeService::Reply) { return FakeService::Reply::text("Not found", 404); },
         QStringLiteral("The service answered with HTTP status 404.")},
        {"a proxy's fault",
         [](FakeService::Reply) { return FakeService::Reply::text("<html>Bad gateway</html>", 502); },
         QStringLiteral("The service answered with HTTP status 502.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Alters only the reply that carries the signature, and passes the program's reply through
        // unchanged.
        service.alterReplies(QString(), [&](FakeService::Reply r) {
            return r.body == signature ? c.signatureReply(r) : r;
        });
        // A new RemoteSupport for each case.
        RemoteSupport real;
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("fetch TeamViewer"), MsgAnswer::Yes)
            .expectMessage(QStringLiteral("try again.\r\n\r\nReason: ") + c.reason);
        real.start();
        EXPECT_EQ(ui.messages().back().title, QStringLiteral("Connection not established"));
        EXPECT_TRUE(started.isEmpty());
        EXPECT_FALSE(stored());
        EXPECT_FALSE(QFile::exists(RemoteSupport::signaturePath()));
    }
    // Removes the reply alteration for the tests that follow.
    service.alterReplies(QString(), {});
    HttpClient::setTimeoutCap(0);
}

} // namespace
