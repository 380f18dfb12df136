#include "platform/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using State = SharedFolder::Lock::State;
using Clock = std::chrono::steady_clock;

// A second taker (another open of the lock file, as another login's) waits
// while the first holds the folder's lock, has it as soon as the first lets
// go, and gives up once its wait is over, never waiting for ever.
TEST(SharedFolder, ALockIsOneTakersAtATimeAndWaitsOnlyAsLongAsAsked)
{
    QTemporaryDir dir;
    {
        const SharedFolder::Lock first(dir.path(), 1s);
        ASSERT_EQ(first.state(), State::Held);
        const auto start = Clock::now();
        const SharedFolder::Lock second(dir.path(), 200ms);
        EXPECT_EQ(second.state(), State::Busy);
        EXPECT_GE(Clock::now() - start, 200ms);
    }
    auto first = std::make_unique<SharedFolder::Lock>(dir.path(), 5s);
    ASSERT_EQ(first->state(), State::Held);
    std::thread letGo([&first] {
        std::this_thread::sleep_for(300ms);
        first.reset();
    });
    const auto start = Clock::now();
    const SharedFolder::Lock second(dir.path(), 20s);
    const auto waited = Clock::now() - start;
    letGo.join();
    EXPECT_EQ(second.state(), State::Held);
    EXPECT_GE(waited, 250ms);
    EXPECT_LT(waited, 5s);

    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(QDir(dir.path()).filePath(SharedFolder::Lock::fileName())).constData(), &st),
              0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0660u);
}

// A holder that is killed lets go of the lock with its process: the lock
// file it leaves is taken over at once.
TEST(SharedFolder, AKilledHoldersLockIsTakenOver)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(SharedFolder::Lock::fileName());
    QProcess holder;
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                        QStringLiteral("exec 9<>\"$0\" && flock 9 && echo held && exec sleep 60"), path});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    EXPECT_EQ(SharedFolder::Lock(dir.path(), 100ms).state(), State::Busy);
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(SharedFolder::Lock(dir.path(), 0ms).state(), State::Held);
    EXPECT_TRUE(QFile::exists(path));
}

// What stands under the lock file's name and is no lock file (a link, a
// pipe, a folder) is not used, followed or waited on: the caller goes on without the lock, and it
// is left as it is.
TEST(SharedFolder, ANameInTheWayLeavesNoLockAndIsLeftAsItIs)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(SharedFolder::Lock::fileName());
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    const QByteArray at = QFile::encodeName(path);
    struct Case {
        const char* what;
        std::function<bool()> plant;
    } const cases[] = {
        {"a link", [&] { return QFile::link(elsewhere, path); }},
        {"a link to a file", [&] {
             QFile target(elsewhere);
             return target.open(QIODevice::WriteOnly) && QFile::link(elsewhere, path);
         }},
        {"a pipe", [&] { return ::mkfifo(at.constData(), 0666) == 0; }},
        {"a folder", [&] { return QDir().mkdir(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        ::rmdir(at.constData());
        QFile::remove(elsewhere);
        ASSERT_TRUE(c.plant());
        struct stat before {};
        ASSERT_EQ(::lstat(at.constData(), &before), 0);
        const bool target = QFile::exists(elsewhere);
        const auto start = Clock::now();
        EXPECT_EQ(SharedFolder::Lock(dir.path(), 5s).state(), State::Unavailable);
        EXPECT_LT(Clock::now() - start, 1s);
        struct stat after {};
        ASSERT_EQ(::lstat(at.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(QFile::exists(elsewhere), target);
    }
}

} // namespace
