#include "ProgramStart.h"
#include "support/EventWait.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The program itself, started under a umask that closes nothing to other
// accounts: what it makes as it starts (the backup folder, the copies of the
// database and of the templates) is the desk group's and closed to them.
TEST(FileModes, WhatTheProgramMakesAsItStartsIsTheDeskGroupsAlone)
{
    TestFolder folder;
    const QString database = folder.file(QStringLiteral("QVbase.db"));
    folder.createDemoDatabase();
    FakeService service;
    ASSERT_TRUE(service.listen());
    configureWaiting(folder, service, database);
    QProcess program;
    // The program takes the umask of this process as it is started.
    const mode_t kept = ::umask(0);
    startProgram(program, folder);
    ::umask(kept);
    ASSERT_TRUE(program.waitForStarted());
    // The setup download waits: the start's backup is made by then.
    ASSERT_TRUE(runEventsUntil([&service] { return !service.requests().isEmpty(); }, 60000));
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(runEventsUntil([&program] { return program.state() == QProcess::NotRunning; }, 60000));

    ASSERT_TRUE(QFile::exists(folder.file(QStringLiteral("qvbackup/qvbase-1.db"))));
    int made = 0;
    for (QDirIterator it(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        // The cache folder is the program folder here: the scratch folder
        // (the one-copy lock's) and Qt's runtime folder are the login's own.
        const QString relative = QDir(folder.path()).relativeFilePath(path);
        if (relative.startsWith(QLatin1String("DeskVel")) || relative.startsWith(QLatin1String("runtime-"))) {
            EXPECT_EQ(st.st_mode & 077, 0u) << path.toStdString();
            continue;
        }
        EXPECT_EQ(st.st_mode & 07777, S_ISDIR(st.st_mode) ? 0770u : 0660u) << path.toStdString();
        ++made;
    }
    EXPECT_GT(made, 4);
}

} // namespace
