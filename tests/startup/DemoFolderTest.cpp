#include "DemoData.h"
#include "app/FileNames.h"
#include "platform/FileWrite.h"
#include "support/DeskLogin.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The demo that run.sh makes once and then keeps: one cut short (here by a
// limit on the size of a file, as a full disk would) leaves no database
// behind, so the next run makes it afresh instead of starting on half of it.
TEST(DemoFolder, ADemoCutShortLeavesNoDatabase)
{
    TestFolder folder;
    const QString demo = folder.file(QStringLiteral("demo"));
    DemoOptions options;
    options.rooms = 12;
    options.years = 2;
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_ANY_THROW(makeDemoFolder(demo, options));
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signalBefore);
    EXPECT_EQ(QDir(demo).entryList(QDir::Files | QDir::Hidden), QStringList());

    makeDemoFolder(demo, options);
    // Beside them the lock file through which desk logins take turns at the settings.
    EXPECT_EQ(QDir(demo).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral(".deskvel.lock"), FileNames::defaultDatabase, FileNames::configFile}));
}

// A login makes the demo in a folder root made open to all, as /tmp is
// (1777): the folder is root's, no stranger's, and takes the demo.
TEST(DemoFolder, ALoginMakesTheDemoInAFolderRootOpenedToAll)
{
    if (!DeskLogin::role().isEmpty()) {
        DemoOptions options;
        options.rooms = 2;
        options.years = 1;
        try {
            makeDemoFolder(DeskLogin::path(), options);
        } catch (const WriteFailed& e) {
            ADD_FAILURE() << e.what();
        }
        return;
    }
    if (const QString why = DeskLogin::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir base;
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString open = QDir(base.path()).filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_TRUE(DeskLogin::giveTo(open, 0, 0, 01777));
    QString output;
    EXPECT_TRUE(DeskLogin::run(DeskLogin::alone, "DemoFolder.ALoginMakesTheDemoInAFolderRootOpenedToAll",
                               QStringLiteral("demo"), open, &output))
        << output.toStdString();
    EXPECT_TRUE(QDir(open).exists(FileNames::defaultDatabase));
    EXPECT_TRUE(QDir(open).exists(FileNames::configFile));
}

} // namespace
