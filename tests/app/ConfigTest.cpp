#include "app/Config.h"
#include "platform/ProgramFolder.h"
#include "support/ScriptedUi.h"
#include "support/StoppedLockHolder.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(Config, DatabaseZeroDefaultIsWrittenOnFirstRead)
{
    TestFolder folder;
    EXPECT_EQ(getDatabasePath(0), folder.file(QStringLiteral("QVbase.db")));
    EXPECT_TRUE(folder.readConfigFile().contains(QStringLiteral("Database=") + folder.file(QStringLiteral("QVbase.db"))));
    EXPECT_FALSE(hasSecondDatabase());
}

// A program folder so deep that the default path passes what a setting holds:
// the path is not written (it would read back cut) and is used as it is.
TEST(Config, ADefaultDatabasePathTooLongForTheFileIsUsedUnwritten)
{
    TestFolder folder;
    const QString deep = folder.file(QString(120, QLatin1Char('d')) + QLatin1Char('/') + QString(120, QLatin1Char('e')));
    ASSERT_TRUE(QDir().mkpath(deep));
    ProgramFolder::set(deep);
    const QString path = ProgramFolder::file(QStringLiteral("QVbase.db"));
    ASSERT_GT(path.size(), 254);
    EXPECT_EQ(getDatabasePath(0), path);
    EXPECT_FALSE(QFile::exists(ProgramFolder::file(QStringLiteral("qvconfig.ini"))));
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

// Entries that are not "{name}path": the path is what follows the first "}"
// (the whole value without one); a name needs a "{" and a "}" after the first place.
TEST(Config, OddDatabaseEntries)
{
    struct Case {
        const char* value;
        const char* path;
        const char* name;  // nullptr: no name, after the configuration message
    } cases[] = {
        {"}/d/x.db", "/d/x.db", nullptr},
        {"{Open/d/x.db", "{Open/d/x.db", nullptr},
        {"/d/x}.db", ".db", nullptr},
        {"{A}b}c.db", "b}c.db", "A"},
        {"{}/d/x.db", "/d/x.db", ""},
    };
    for (const Case& c : cases) {
        TestFolder folder;
        folder.writeConfig({QStringLiteral("Database1=") + QString::fromUtf8(c.value)});
        EXPECT_EQ(getDatabasePath(1), QString::fromUtf8(c.path)) << c.value;
        ScriptedUi ui;
        if (!c.name)
            ui.expectMessage(QStringLiteral("Your configuration file does not look correct."));
        EXPECT_EQ(getDatabaseName(1), QString::fromUtf8(c.name ? c.name : "")) << c.value;
        EXPECT_TRUE(ui.done()) << c.value;
    }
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

// The program's own bookkeeping that another login's turn at the settings
// folder kept out of the file is read back in this process, from that file
// only, and goes into it with the next setting stored there; another program
// folder never sees it.
TEST(Config, BookkeepingKeptOutOfTheFileIsReadBackFromItsOwnFileAndStoredAtTheNextTurn)
{
    TestFolder folder;
    folder.writeConfig({QStringLiteral("LastUser=bob")});
    {
        const StoppedLockHolder holder(folder.path());
        ASSERT_TRUE(holder.holds());
        ScriptedUi ui;
        writeConfig(QStringLiteral("LastUser"), QStringLiteral("zoe"), IfNotStored::Keep);
        EXPECT_TRUE(ui.waitingLines().empty());
        EXPECT_EQ(readConfig(QStringLiteral("lastuser"), QString()), QStringLiteral("zoe"));
        EXPECT_TRUE(folder.readConfigFile().contains(QStringLiteral("LastUser=bob")));
        {
            TestFolder other;
            other.writeConfig({QStringLiteral("LastUser=carl")});
            EXPECT_EQ(readConfig(QStringLiteral("LastUser"), QString()), QStringLiteral("carl"));
        }
        EXPECT_EQ(readConfig(QStringLiteral("LastUser"), QString()), QStringLiteral("zoe"));
    }
    writeConfig(QStringLiteral("Language"), QStringLiteral("3082"));
    const QString stored = folder.readConfigFile();
    EXPECT_TRUE(stored.contains(QStringLiteral("LastUser=zoe"))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("Language=3082"))) << stored.toStdString();
}

} // namespace
