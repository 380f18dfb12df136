/*
 * Runs the fake-service program as a child process whose TMPDIR is a fresh temporary folder, once
 * serving a program folder's demo database and once making its own. For each run it reads standard
 * output until the service announces itself, counts what it has put in that folder, stops it with
 * SIGTERM and then checks the exit and that the folder is empty again.
 */
#include "support/EventWait.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The stand-in for the online service, started and stopped as scripts/run.sh
// does (SIGTERM): it ends normally and leaves nothing in the temporary
// folder, whether it serves a program folder's database or one it made for
// itself there.
TEST(ServiceStandIn, StoppedItLeavesNothingInTheTemporaryFolder)
{
    // False passes --database with the demo file; true omits it, so the service makes its own
    // database under TMPDIR.
    for (const bool ownDatabase : {false, true}) {
        SCOPED_TRACE(ownDatabase ? "its own database" : "a program folder's database");
        TestFolder folder;
        QStringList arguments{QStringLiteral("--port"), QStringLiteral("0")};
        if (!ownDatabase) {
            folder.createDemoDatabase();
            arguments << QStringLiteral("--database") << folder.file(QStringLiteral("QVbase.db"));
        }
        QTemporaryDir temp;
        QProcess service;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the child's TMPDIR points at the fresh folder, so every entry listed later is the
        // service's own.
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        service.setProcessEnvironment(env);
        service.start(QStringLiteral(DESKVEL_FAKESERVICE_PROGRAM), arguments);
        ASSERT_TRUE(service.waitForStarted());
        QByteArray said;
        // Output is appended because each read drains what has arrived. The wait also ends when
        // the process stops, so a crash fails at once rather than after the 60 s limit.
        ASSERT_TRUE(runEventsUntil(
            [&] {
                said += service.readAllStandardOutput();
                return said.contains("Quorvel test service on") || service.state() == QProcess::NotRunning;
            },
            60000));
        // The wait also returns true when the service died, so the banner is checked again here,
        // and the output so far is shown if it is missing.
        ASSERT_TRUE(said.contains("Quorvel test service on")) << said.toStdString();
        const auto left = [&temp] {
            // Hidden entries are listed too, so a dot-file left behind still counts.
            return QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        // While serving, its own database is expected as the one entry (1 when ownDatabase, 0
        // otherwise). After the stop, all of them must be gone.
        EXPECT_EQ(left().size(), ownDatabase ? 1 : 0) << left().join(' ').toStdString();
        ASSERT_EQ(::kill(static_cast<pid_t>(service.processId()), SIGTERM), 0);
        ASSERT_TRUE(service.waitForFinished(60000));
        EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(service.exitCode(), 0);
        EXPECT_EQ(left(), QStringList());
    }
}

} // namespace
