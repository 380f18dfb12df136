#include "platform/InstanceLock.h"
#include "platform/FileWrite.h"
#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

TEST(InstanceLock, OneLockPerAccountWhateverTheEnvironmentSays)
{
    const QString name = QStringLiteral("deskvel-locktest-%1").arg(QCoreApplication::applicationPid());
    const ScopedEnv noUser = ScopedEnv::unset("USER");
    const ScopedEnv noUserName = ScopedEnv::unset("USERNAME");
    InstanceLock first(name);
    ASSERT_TRUE(first.acquire());
    // Another name in the environment is still this account, which already runs a copy.
    const ScopedEnv other("USER", "somebody-else");
    InstanceLock second(name);
    EXPECT_FALSE(second.acquire());
    first.release();
    EXPECT_TRUE(second.acquire());
    second.release();
}

// Another account can make files in the shared temporary folder, and one it
// made under the lock's name there would keep the desk's program from ever
// starting: the lock is taken in a folder of this user's that nobody else
// may enter, whatever stands in the temporary folder.
TEST(InstanceLock, TakenWhereNoOtherAccountCanPutAFileFirst)
{
    const QTemporaryDir cache;
    const ScopedEnv cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString name = QStringLiteral("deskvel-plantedtest-%1").arg(QCoreApplication::applicationPid());
    QFile planted(QDir(QDir::tempPath()).filePath(name + QStringLiteral("-%1.lock").arg(getuid())));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("1\nsomebody\nelsewhere\n");
    planted.close();

    InstanceLock lock(name);
    EXPECT_TRUE(lock.acquire());
    const QFileInfo folder(QDir(cache.path()).filePath(QStringLiteral("DeskVel")));
    EXPECT_TRUE(folder.isDir() && !folder.isSymLink());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    const QStringList taken = QDir(folder.filePath()).entryList(QDir::Files).filter(name);
    ASSERT_EQ(taken.size(), 1);
    // The lock is the login's own, not the desk group's as what the program makes.
    EXPECT_EQ(QFileInfo(QDir(folder.filePath()).filePath(taken.front())).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                   QFile::ExeOther),
              QFile::Permissions());
    lock.release();
    planted.remove();
}

// A copy started while the scratch folder could not be made holds its lock in
// the temporary folder; one started once the folder can be made again still
// finds that copy running. A file of that name another account put there
// keeps nobody out.
TEST(InstanceLock, ACopyWhoseLockFellBackToTheTemporaryFolderStillKeepsASecondOut)
{
    const QTemporaryDir temp;
    const QTemporaryDir cache;
    const ScopedEnv tempDir("TMPDIR", QFile::encodeName(temp.path()));
    const QString name = QStringLiteral("deskvel-fallbacktest-%1").arg(QCoreApplication::applicationPid());
    const QString blocker = QDir(cache.path()).filePath(QStringLiteral("file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    std::optional<InstanceLock> first;
    {
        const ScopedEnv blocked("XDG_CACHE_HOME", QFile::encodeName(blocker));
        first.emplace(name);
        ASSERT_TRUE(first->acquire());
    }
    ASSERT_TRUE(QFile::exists(QDir(temp.path()).filePath(name + QStringLiteral("-%1.lock").arg(getuid()))));
    const ScopedEnv cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    InstanceLock second(name);
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.failure());
    first->release();
    EXPECT_TRUE(second.acquire());
    second.release();
}

// Where the scratch folder cannot be made the lock falls back to the
// temporary folder, where every account may put a file of the lock's name
// first. Only a lock of this account counts as a copy that runs: another
// account's file there, even one naming this PC and a live process, a folder
// or a link is in the way of the lock, and said so, never taken for a copy
// already open.
TEST(InstanceLock, InTheTemporaryFolderOnlyThisAccountsLockCountsAsACopy)
{
    const QTemporaryDir temp;
    const QTemporaryDir cache;
    const ScopedEnv tempDir("TMPDIR", QFile::encodeName(temp.path()));
    const QString blocker = QDir(cache.path()).filePath(QStringLiteral("file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const ScopedEnv blocked("XDG_CACHE_HOME", QFile::encodeName(blocker));
    const QString name = QStringLiteral("deskvel-plantedtemp-%1").arg(QCoreApplication::applicationPid());
    const QString path = QDir(temp.path()).filePath(name + QStringLiteral("-%1.lock").arg(getuid()));
    const QString elsewhere = QDir(temp.path()).filePath(QStringLiteral("elsewhere"));
    std::optional<QLockFile> held;

    const struct {
        const char* planted;
        std::function<void()> plant;
        WriteCause cause;
    } cases[] = {
        {"another account's lock naming this PC and a live process",
         [&] {
             // Written as a lock of a process running here, then given away.
             held.emplace(path);
             ASSERT_TRUE(held->tryLock(0));
             ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4242, 4242), 0);
         },
         WriteCause::NoPermission},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(path)); }, WriteCause::InTheWay},
        {"a link", [&] { ASSERT_TRUE(QFile::link(elsewhere, path)); }, WriteCause::InTheWay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.planted);
        c.plant();
        InstanceLock lock(name);
        EXPECT_FALSE(lock.acquire());
        ASSERT_TRUE(lock.failure());
        EXPECT_EQ(lock.failure()->path, path);
        EXPECT_EQ(lock.failure()->cause, c.cause);
        held.reset();
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir().rmdir(path);
        else
            QFile::remove(path);
        ASSERT_FALSE(QFileInfo(path).exists() || QFileInfo(path).isSymLink());
    }

    // This account's copy holding it is one that runs.
    InstanceLock first(name);
    ASSERT_TRUE(first.acquire());
    InstanceLock second(name);
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.failure());
    first.release();
}

} // namespace
