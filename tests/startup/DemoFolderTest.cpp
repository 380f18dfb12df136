#include "DemoData.h"
#include "app/FileNames.h"
#include "support/TestFolder.h"

#include <QDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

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

} // namespace
