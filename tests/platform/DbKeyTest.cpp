#include "platform/DbKey.h"
#include "platform/ChildProcess.h"
#include "platform/Shell.h"
#include "support/EventWait.h"
#include "support/StandInOpener.h"
#include "support/TestFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace
{

// A program that writes down the environment it was started with, beside itself.
QString environmentWriter(const TestFolder& folder, const QString& name)
{
    const QString path = folder.file(name);
    QFile script(path);
    if (script.open(QIODevice::WriteOnly)) {
        script.write("#!/bin/sh\nenv > \"$0.part\" && mv \"$0.part\" \"$0.env\"\n");
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return path;
}

// What the program at path found in its environment, once it has run.
QByteArray environmentOf(const QString& path)
{
    const QString written = path + QStringLiteral(".env");
    if (!runEventsUntil([&] { return QFile::exists(written); }))
        return "<never ran>";
    QFile f(written);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A key given in the environment is taken out of it once read: no program
// the desk starts finds it there, by any of the ways it starts one (the
// remote-support program, a document's viewer, a program with its
// arguments). Only the program's own restart after an upgrade is handed it.
TEST(DbKey, AKeyFromTheEnvironmentIsHandedToNoProgramStarted)
{
    TestFolder folder;
    const QByteArray key = "s3cret-9f2c";
    qputenv("DESKVEL_DB_KEY", key);
    EXPECT_EQ(DbKey::get(), key);
    EXPECT_FALSE(qEnvironmentVariableIsSet("DESKVEL_DB_KEY"));
    EXPECT_EQ(DbKey::get(), key);

    const QString remote = environmentWriter(folder, QStringLiteral("remote"));
    ASSERT_NE(ChildProcess::start(remote, {}), nullptr);
    const QString started = environmentWriter(folder, QStringLiteral("started"));
    ASSERT_TRUE(Shell::startProgram(started, {}));
    const QString viewer = environmentWriter(folder, QStringLiteral("viewer"));
    {
        const StandInOpener opener(viewer);
        bool failed = false;
        ASSERT_TRUE(Shell::openLocalPath(folder.file(QStringLiteral("invoice.xlsx")), [&] { failed = true; }));
        EXPECT_FALSE(environmentOf(viewer).isEmpty());
        EXPECT_FALSE(failed);
    }
    for (const QString& program : {remote, started, viewer}) {
        SCOPED_TRACE(program.toStdString());
        const QByteArray environment = environmentOf(program);
        EXPECT_TRUE(environment.contains("PATH=")) << environment.toStdString();
        EXPECT_FALSE(environment.contains(key));
        EXPECT_FALSE(environment.contains("DESKVEL_DB_KEY"));
    }

    const QString restarted = environmentWriter(folder, QStringLiteral("restarted"));
    ASSERT_TRUE(Shell::startProgram(restarted, {}, DbKey::ownRestartEnvironment()));
    EXPECT_TRUE(environmentOf(restarted).contains("DESKVEL_DB_KEY=" + key));
    EXPECT_FALSE(qEnvironmentVariableIsSet("DESKVEL_DB_KEY"));

    // A key from the key file is nobody's to hand on, not even the restart's.
    DbKey::forget();
    QFile file(folder.file(QStringLiteral("qvdbkey")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(key + "\n");
    file.close();
    EXPECT_EQ(DbKey::get(), key);
    EXPECT_FALSE(DbKey::ownRestartEnvironment().contains(QStringLiteral("DESKVEL_DB_KEY")));
}

// What the system handed the process as it started stays readable to every
// program of the account in /proc/<pid>/environ, unset or not: the key taken
// from there is wiped where it stood, and still read whole.
TEST(DbKey, AKeyFromTheEnvironmentIsWipedWhereTheProcessWasHandedIt)
{
    const QByteArray key = "s3cret-from-the-start-7d1e";
    const QByteArray report = qgetenv("DESKVEL_KEY_REPORT");
    if (!report.isEmpty()) {
        DbKey::takeFromEnvironment();
        QFile environ(QStringLiteral("/proc/self/environ"));
        QFile written(QFile::decodeName(report));
        if (environ.open(QIODevice::ReadOnly) && written.open(QIODevice::WriteOnly))
            written.write(DbKey::get() + '\n' + environ.readAll());
        return;
    }
    TestFolder folder;
    const QString reported = folder.file(QStringLiteral("reported"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DESKVEL_DB_KEY"), QString::fromLatin1(key));
    environment.insert(QStringLiteral("DESKVEL_KEY_REPORT"), reported);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DbKey.AKeyFromTheEnvironmentIsWipedWhereTheProcessWasHandedIt")});
    ASSERT_TRUE(child.waitForFinished(120000));
    QFile written(reported);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray seen = written.readAll();
    const qsizetype end = seen.indexOf('\n');
    EXPECT_EQ(seen.left(end), key);
    const QByteArray environ = seen.mid(end + 1);
    EXPECT_TRUE(environ.contains("DESKVEL_KEY_REPORT=")) << "the environment was not read";
    EXPECT_FALSE(environ.contains(key));
    EXPECT_FALSE(environ.contains("s3cret"));
}

// The key may be kept elsewhere through a link under the key file's name,
// and is read there; but only the key file itself is ever tightened, never a
// file a link leads to (in a program folder two desk logins share, another
// account may have put the link there).
TEST(DbKey, AKeyFileReachedThroughALinkIsReadAndItsModeLeftAlone)
{
    TestFolder folder;
    DbKey::forget();
    const QString elsewhere = folder.file(QStringLiteral("elsewhere"));
    QFile target(elsewhere);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("kept elsewhere\n");
    target.close();
    const auto shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(elsewhere, shared));
    ASSERT_TRUE(QFile::link(elsewhere, folder.file(QStringLiteral("qvdbkey"))));

    EXPECT_EQ(DbKey::get(), QByteArray("kept elsewhere"));
    EXPECT_EQ(QFile::permissions(elsewhere) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), shared);
}

} // namespace
