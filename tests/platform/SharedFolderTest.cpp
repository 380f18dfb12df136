#include "platform/SharedFolder.h"
#include "platform/Ui.h"
#include "support/ScriptedUi.h"
#include "support/StoppedLockHolder.h"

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
    // The wait given up above may have the lock for a moment as the holder
    // dies, before it lets go: a short wait, not none.
    EXPECT_EQ(SharedFolder::Lock(dir.path(), 2s).state(), State::Held);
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

// A wait that lasts past about a second is shown, with the busy pointer and
// a line naming the folder, until it ends: given up on a holder that stays
// stopped, or ended by one that lets go. A shorter wait shows nothing.
TEST(SharedFolder, AWaitPastASecondIsShownNamingTheFolderUntilItEnds)
{
    QTemporaryDir dir;
    {
        const StoppedLockHolder holder(dir.path());
        ASSERT_TRUE(holder.holds());
        {
            ScriptedUi ui;
            EXPECT_EQ(SharedFolder::Lock(dir.path(), 500ms).state(), State::Busy);
            EXPECT_TRUE(ui.waitingLines().empty());
        }
        ScriptedUi ui;
        const auto start = Clock::now();
        EXPECT_EQ(SharedFolder::Lock(dir.path(), 3s).state(), State::Busy);
        const auto waited = Clock::now() - start;
        EXPECT_GE(waited, 3s);
        EXPECT_LT(waited, 10s);
        ASSERT_EQ(ui.waitingLines().size(), 1u);
        const ScriptedUi::WaitingShown& line = ui.waitingLines().front();
        EXPECT_TRUE(line.text.contains(dir.path())) << line.text.toStdString();
        EXPECT_TRUE(line.busyPointer);
        EXPECT_GE(line.at - start, 900ms);
        EXPECT_LT(line.at - start, 2500ms);
        EXPECT_FALSE(ui.waitingLineUp());
        EXPECT_FALSE(Ui::hourglass());
    }
    // The wait given up above may hold the lock for a moment as the stopped
    // holder dies: taken after it, well inside the second that shows nothing.
    auto first = std::make_unique<SharedFolder::Lock>(dir.path(), 900ms);
    ASSERT_EQ(first->state(), State::Held);
    std::thread letGo([&first] {
        std::this_thread::sleep_for(1500ms);
        first.reset();
    });
    ScriptedUi ui;
    Ui::setHourglass(true);
    const SharedFolder::Lock second(dir.path(), 20s);
    letGo.join();
    EXPECT_EQ(second.state(), State::Held);
    EXPECT_EQ(ui.waitingLines().size(), 1u);
    EXPECT_FALSE(ui.waitingLineUp());
    // The pointer of the action that waited stays as it was.
    EXPECT_TRUE(Ui::hourglass());
    Ui::setHourglass(false);
}

} // namespace
