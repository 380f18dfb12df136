#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/FileWrite.h"
#include "platform/IniFile.h"
#include "platform/OoxmlPackage.h"
#include "platform/PlainFile.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// What another account of the PC may have put under a log's name in a folder
// both may write to: a link or a second name for a file of the desk's
// account, a folder, a pipe. Nothing is written through it, whether the log
// is added to or written anew, nothing waits on the pipe, and what was
// planted stays as it was. A log of its own name is made, closed to other
// accounts, and added to or written anew.
TEST(PlantedNames, WritesNoFileThroughANamePlantedInASharedFolder)
{
    TestFolder folder;
    const QString victim = folder.file(QStringLiteral("qvconfig.ini"));
    const QByteArray settings = "[Param]\nLanguage=1033\n";
    struct Plant {
        const char* name;
        std::function<bool(const QString&)> plant;
    } const plants[] = {
        {"link", [&](const QString& at) { return QFile::link(victim, at); }},
        {"link to nowhere",
         [&](const QString& at) { return QFile::link(folder.file(QStringLiteral("made-through-link")), at); }},
        {"hard link", [&](const QString& at) { return ::link(QFile::encodeName(victim), QFile::encodeName(at)) == 0; }},
        {"folder", [](const QString& at) { return QDir().mkdir(at); }},
        {"pipe", [](const QString& at) { return ::mkfifo(QFile::encodeName(at), 0666) == 0; }},
    };
    for (const Plant& p : plants) {
        for (const bool append : {true, false}) {
            SCOPED_TRACE(std::string(p.name) + (append ? ", added to" : ", written anew"));
            {
                QFile f(victim);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(settings);
            }
            const QString log = folder.file(QStringLiteral("synch.err"));
            ASSERT_TRUE(p.plant(log));
            const QFileInfo before(log);
            EXPECT_FALSE(append ? PlainFile::append(log, "line\r\n") : PlainFile::overwrite(log, "line\r\n"));
            EXPECT_EQ(contents(victim), settings);
            EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("made-through-link"))));
            EXPECT_EQ(QFileInfo(log).isSymLink(), before.isSymLink());
            EXPECT_EQ(QFileInfo(log).isDir(), before.isDir());
            if (QFileInfo(log).isDir())
                QDir(log).removeRecursively();
            else
                QFile::remove(log);
        }
    }

    const QString log = folder.file(QStringLiteral("synch.err"));
    EXPECT_TRUE(PlainFile::append(log, "one\r\n"));
    EXPECT_TRUE(PlainFile::append(log, "two\r\n"));
    EXPECT_EQ(contents(log), QByteArray("one\r\ntwo\r\n"));
    EXPECT_EQ(QFileInfo(log).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(PlainFile::overwrite(log, "\r\n"));
    EXPECT_EQ(contents(log), QByteArray("\r\n"));
}

// A pipe another account put under a name the program reads from a folder it
// shares (a template, the settings, the database, a copy's source) holds
// nothing up: no open or read waits for a writer that never comes. A pipe or
// a folder there reads as no file at all.
TEST(PlantedNames, NothingReadWaitsOnAPipeOrReadsAFolder)
{
    TestFolder folder;
    struct Plant {
        const char* name;
        std::function<bool(const QString&)> plant;
    } const plants[] = {
        {"pipe", [](const QString& at) { return ::mkfifo(QFile::encodeName(at), 0666) == 0; }},
        {"folder", [](const QString& at) { return QDir().mkdir(at); }},
    };
    for (const Plant& p : plants) {
        SCOPED_TRACE(p.name);
        const QString at = folder.file(QStringLiteral("planted"));
        ASSERT_TRUE(p.plant(at));
        EXPECT_EQ(PlainFile::readAll(at), std::nullopt);
        const QString copy = folder.file(QStringLiteral("copy"));
        const std::optional<WriteFailure> copied = FileWrite::copy(at, copy);
        ASSERT_TRUE(copied.has_value());
        EXPECT_EQ(copied->cause, WriteCause::Unreadable);
        EXPECT_FALSE(QFile::exists(copy));
        OoxmlPackage package;
        EXPECT_FALSE(package.open(at));
        EXPECT_EQ(IniFile(at).read(QStringLiteral("Param"), QStringLiteral("Server"), QStringLiteral("none")),
                  QStringLiteral("none"));
        EXPECT_THROW(Database::open(at, {}), DbError);
        EXPECT_TRUE(QFileInfo::exists(at));
        QFile::remove(at);
        QDir().rmdir(at);
    }
}

// The page-by-page copy of a database in WAL mode writes its new file only
// through the handle it was made with, never by opening its name again: in
// a backup folder others can write to, the name could meanwhile stand for a
// link to another file.
TEST(PlantedNames, APageByPageBackupOpensItsNewFileOnce)
{
    TestFolder folder;
    auto db = Database::create(folder.file(QStringLiteral("wal.db")), "pw");
    db->executeScript(QStringLiteral("PRAGMA journal_mode = WAL; create table a (b); insert into a values (7)"));
    const QString backups = folder.file(QStringLiteral("qvbackup"));
    ASSERT_TRUE(QDir().mkpath(backups));
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0)
        GTEST_SKIP() << "no inotify here";
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(backups).constData(), IN_OPEN), 0);
    db->backupTo(QDir(backups).filePath(QStringLiteral("qvbase-1.db")));
    QStringList opened;
    alignas(inotify_event) char events[8192];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
        for (char* at = events; at < events + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0)
                opened << QString::fromLocal8Bit(event->name);
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_EQ(opened.size(), 1) << opened.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(Database::open(QDir(backups).filePath(QStringLiteral("qvbase-1.db")), "pw")
                  ->scalar(QStringLiteral("select b from a"))
                  .toInt(),
              7);
}

} // namespace
