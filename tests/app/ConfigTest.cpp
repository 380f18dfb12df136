#include "app/Config.h"
#include "support/ScriptedUi.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(Config, DatabaseZeroDefaultIsWrittenOnFirstRead)
{
    TestFolder folder;
    EXPECT_EQ(getDatabasePath(0), folder.file(QStringLiteral("QVbase.db")));
    EXPECT_TRUE(folder.readConfigFile().contains(QStringLiteral("Database=") + folder.file(QStringLiteral("QVbase.db"))));
    EXPECT_FALSE(hasSecondDatabase());
}

TEST(Config, NumberedDatabaseEntries)
{
    TestFolder folder;
    folder.writeConfig({QStringLiteral("Database=/d/zero.db"), QStringLiteral("Database1={Main House}/d/one.db"),
                        QStringLiteral("Database2=/d/bare.db"), QStringLiteral("Database4={Gap}/d/four.db")});
    struct Case {
        int n;
        QString path;
    } cases[] = {{0, QStringLiteral("/d/zero.db")}, {1, QStringLiteral("/d/one.db")},
                 {2, QStringLiteral("/d/bare.db")}, {3, QString()}};
    for (const Case& c : cases)
        EXPECT_EQ(getDatabasePath(c.n), c.path) << c.n;
    EXPECT_TRUE(hasSecondDatabase());
    EXPECT_EQ(getDatabaseName(1), QStringLiteral("Main House"));

    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Your configuration file does not look correct."));
    EXPECT_EQ(getDatabaseName(2), QString());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Incorrect config entries."));
    EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Critical);
}

TEST(Config, EmptyDatabase1MeansOneDatabase)
{
    TestFolder folder;
    folder.writeConfig({QStringLiteral("Database1=")});
    EXPECT_FALSE(hasSecondDatabase());
}

TEST(Config, BackupDirDefaultIsWrittenBack)
{
    TestFolder folder;
    const QString dir = getBackupDir();
    EXPECT_EQ(dir, folder.file(QStringLiteral("qvbackup")));
    EXPECT_EQ(readConfig(QStringLiteral("BackupDir"), QStringLiteral("?")), dir);
    writeConfig(QStringLiteral("BackupDir"), QStringLiteral("/elsewhere"));
    EXPECT_EQ(getBackupDir(), QStringLiteral("/elsewhere"));
}

} // namespace
