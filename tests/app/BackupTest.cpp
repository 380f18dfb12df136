#include "app/Config.h"
#include "app/DatabaseOpen.h"
#include "app/MlStringModule.h"
#include "platform/Clock.h"
#include "platform/DbKey.h"
#include "platform/FileWrite.h"
#include "platform/ProgramFolder.h"
#include "platform/Transaction.h"
#include "records/Schema.h"
#include "records/RecordStore.h"
#include "support/DeskLogin.h"
#include "support/ProcessEnded.h"
#include "support/ScriptedUi.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The value stored in the marker table of a copy.
int markerOf(const QString& path)
{
    return Database::open(path, {})->scalar(QStringLiteral("select v from marker")).toInt();
}

TEST(Backup, FourRotatingCopiesAndOneCopyPerMonth)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    db->execute(QStringLiteral("create table marker (v integer)"));
    db->execute(QStringLiteral("insert into marker values (0)"));
    const QDir backups(folder.file(QStringLiteral("qvbackup")));

    for (int run = 1; run <= 5; ++run) {
        db->execute(QStringLiteral("update marker set v = ?"), {run});
        if (run == 5)
            Clock::setNow(QDateTime(QDate(2024, 2, 3), QTime(9, 0)));
        backupDatabase(0);
    }
    const auto expectCopies = [&] {
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(markerOf(backups.filePath(QStringLiteral("qvbase-%1.db").arg(i))), 6 - i) << i;
        EXPECT_FALSE(backups.exists(QStringLiteral("qvbase-5.db")));
        EXPECT_EQ(markerOf(backups.filePath(QStringLiteral("2024Jan.db"))), 4);
        EXPECT_EQ(markerOf(backups.filePath(QStringLiteral("2024Feb.db"))), 5);
    };
    expectCopies();
    // A new copy that cannot be made (the database gone from where the settings
    // say) costs none of the older ones, leaves nothing half-made and is
    // answered with its cause, with no box.
    folder.writeConfig({QStringLiteral("Database=") + folder.file(QStringLiteral("gone.db"))});
    ScriptedUi ui;
    const std::optional<QString> failure = backupDatabase(0);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->startsWith(QStringLiteral("Backup not made: The database file could not be opened: it was "
                                                   "moved or removed, or its folder cannot be reached. The earlier "
                                                   "backup copies are kept.")))
        << failure->toStdString();
    expectCopies();
    EXPECT_EQ(backups.entryList(QDir::Files).size(), 6);
}

TEST(Backup, NumberedDatabaseNamesAndTemplates)
{
    TestFolder folder;
    folder.createDatabase(QStringLiteral("two.db"));
    folder.writeConfig({QStringLiteral("Database1={One}") + folder.file(QStringLiteral("one.db")),
                        QStringLiteral("Database2={Two}") + folder.file(QStringLiteral("two.db"))});
    for (const char* name : {"proforma2.xlsx", "Confirmation2.docx", "proforma.xlsx", "creditnote2.xlsx"}) {
        QFile f(folder.file(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // What another login put under a template's name in the program folder
    // is no template: skipped as a missing one, never waited for (a pipe).
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file(QStringLiteral("invoice2.xlsx"))).constData(), 0666), 0);
    ASSERT_TRUE(QDir().mkdir(folder.file(QStringLiteral("Registration2.docx"))));
    EXPECT_EQ(backupDatabase(2), std::nullopt);
    QStringList names = QDir(folder.file(QStringLiteral("qvbackup"))).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("2024JanDB2.db"), QStringLiteral("Confirmation2.docx"),
                                  QStringLiteral("DB2-1.db"), QStringLiteral("proforma2.xlsx")}));
}

// A copy of the diary is never wider open than the diary: one the desk
// closed to the group has copies closed to the group too.
TEST(Backup, TheCopiesAreNoWiderOpenThanTheDatabase)
{
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0660)}) {
        SCOPED_TRACE(QStringLiteral("database 0%1").arg(mode, 0, 8).toStdString());
        TestFolder folder;
        folder.createDatabase();
        ASSERT_EQ(::chmod(QFile::encodeName(folder.file(QStringLiteral("QVbase.db"))).constData(), mode), 0);
        EXPECT_EQ(backupDatabase(0), std::nullopt);
        EXPECT_EQ(backupDatabase(0), std::nullopt);
        for (const char* copy : {"2024Jan.db", "qvbase-1.db", "qvbase-2.db"}) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(folder.file(QStringLiteral("qvbackup/") + QLatin1String(copy))).constData(),
                             &st),
                      0)
                << copy;
            EXPECT_EQ(st.st_mode & 0777, mode) << copy;
        }
    }
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// A program folder the desk logins share (2770 of the desk's group): a template is
// copied only as a regular file of its own there, never through a link
// another login put under its name (to a file of this login's that the
// other could not read), and its copy is read by nobody who could not read
// the template: a second name of a file closed to the group is copied
// closed to the group too.
TEST(Backup, ATemplateIsCopiedOnlyAsAFileOfItsOwnAndNoWiderOpenThanIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give the program folder the desk's group";
    TestFolder folder;
    folder.createDatabase();
    ASSERT_TRUE(DeskLogin::giveTo(folder.path(), 0, DeskLogin::deskGroup, 02770));
    QTemporaryDir home;
    const QString secret = QDir(home.path()).filePath(QStringLiteral("secret.xlsx"));
    writeFile(secret, "this login's own", 0600);
    ASSERT_TRUE(QFile::link(secret, folder.file(QStringLiteral("invoice.xlsx"))));
    const QString closed = QDir(home.path()).filePath(QStringLiteral("closed.xlsx"));
    writeFile(closed, "closed to the group", 0600);
    ASSERT_EQ(::link(QFile::encodeName(closed).constData(),
                     QFile::encodeName(folder.file(QStringLiteral("proforma.xlsx"))).constData()),
              0);
    writeFile(folder.file(QStringLiteral("Registration.docx")), "read by the group", 0640);

    EXPECT_EQ(backupDatabase(0), std::nullopt);
    const QDir backups(folder.file(QStringLiteral("qvbackup")));
    EXPECT_FALSE(QFileInfo::exists(backups.filePath(QStringLiteral("invoice.xlsx"))));
    EXPECT_EQ(bytesOf(backups.filePath(QStringLiteral("proforma.xlsx"))), "closed to the group");
    EXPECT_EQ(modeOf(backups.filePath(QStringLiteral("proforma.xlsx"))), 0600u);
    EXPECT_EQ(modeOf(backups.filePath(QStringLiteral("Registration.docx"))), 0640u);
    EXPECT_EQ(bytesOf(secret), "this login's own");
}

// The backup folder is opened once, and every copy is made and moved through
// that handle: another login of the shared program folder that puts a link to
// a folder of this login's in its place while the copies rotate takes none
// of them there. The link, once there, is no backup folder: the next backup
// is refused, saying so and who could change it.
TEST(Backup, ABackupFolderSwappedForALinkMeanwhileTakesNoCopyElsewhere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give the program folder the desk's group";
    TestFolder folder;
    folder.createDatabase();
    ASSERT_TRUE(DeskLogin::giveTo(folder.path(), 0, DeskLogin::deskGroup, 02770));
    writeFile(folder.file(QStringLiteral("invoice.xlsx")), "template", 0660);
    ASSERT_EQ(backupDatabase(0), std::nullopt);
    ASSERT_EQ(backupDatabase(0), std::nullopt);
    QTemporaryDir home;
    const QDir mine(home.path());
    writeFile(mine.filePath(QStringLiteral("qvbase-2.db")), "this login's own", 0600);
    const QString backups = folder.file(QStringLiteral("qvbackup"));
    const QString aside = folder.file(QStringLiteral("aside"));
    bool swapped = false;
    FileWrite::setFailureSeam([&](const QString& path) {
        if (path == QDir(backups).filePath(QStringLiteral("qvbase-3.db")) && !swapped) {
            swapped = true;
            EXPECT_TRUE(QDir().rename(backups, aside));
            EXPECT_TRUE(QFile::link(home.path(), backups));
        }
        return 0;
    });
    EXPECT_EQ(backupDatabase(0), std::nullopt);
    FileWrite::setFailureSeam(nullptr);
    EXPECT_TRUE(swapped);
    EXPECT_EQ(mine.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("qvbase-2.db")});
    EXPECT_EQ(bytesOf(mine.filePath(QStringLiteral("qvbase-2.db"))), "this login's own");
    EXPECT_EQ(QDir(aside).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".deskvel.lock"), QStringLiteral("2024Jan.db"), QStringLiteral("invoice.xlsx"),
                           QStringLiteral("qvbase-1.db"),
                           QStringLiteral("qvbase-2.db"), QStringLiteral("qvbase-3.db")}));

    const std::optional<QString> refused = backupDatabase(0);
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, QStringLiteral("Backup not made: Could not create ") + backups +
                            QStringLiteral(".\r\n\r\nA link stands where a folder of that path should be; the "
                                           "program does not follow it, since the other members of the group 64300 "
                                           "may write in the folder that holds the link and could change where it "
                                           "leads."));
    EXPECT_EQ(mine.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("qvbase-2.db")});
}

TEST(Backup, NoBackupYesSwitchesItOffButOnlyInCapitals)
{
    TestFolder folder;
    folder.createDatabase();
    folder.writeConfig({QStringLiteral("NoBackup=Y")});
    backupDatabase(0);
    EXPECT_FALSE(QDir(folder.file(QStringLiteral("qvbackup"))).exists());
    folder.writeConfig({QStringLiteral("NoBackup=y")});
    backupDatabase(0);
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("qvbackup/qvbase-1.db"))));
}

// A backup that cannot be made (a backup folder on a drive that is not
// there, a full or read-only disk, a file in the way) shows nothing: it
// answers which file and why in the chosen language, for the main window to
// tell once the person has logged in, and leaves the earlier copies and
// nothing half-written.
TEST(Backup, AFailureIsAnsweredWithItsCauseAndShowsNothing)
{
    TestFolder folder;
    folder.createDatabase();
    const QString dir = folder.file(QStringLiteral("qvbackup"));
    ASSERT_EQ(backupDatabase(0), std::nullopt);
    const auto copies = [&] {
        QStringList files;
        for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            files << f.fileName() + QLatin1Char(' ') + f.lastModified().toString(Qt::ISODateWithMs);
        return files;
    };
    const QStringList before = copies();
    // The causes' own words are FailureText's; here the one of a full disk.
    struct Kind {
        int language;
        const char* expected;
    } const kinds[] = {
        {1033, "Backup not made: Could not create %1.\r\n\r\nThere is no space left on the disk.\r\n\r\nThe "
               "earlier backup copies are kept."},
        {3082, "Copia de seguridad no realizada: No se pudo crear %1.\r\n\r\nNo queda espacio en el disco."
               "\r\n\r\nSe conservan las copias de seguridad anteriores."},
    };
    ScriptedUi ui; // any box fails the test
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.language);
        changeLanguage(k.language, QString());
        FileWrite::setFailureSeam(
            [&](const QString& path) { return path.startsWith(dir + QLatin1Char('/')) ? ENOSPC : 0; });
        const std::optional<QString> failure = backupDatabase(0);
        FileWrite::setFailureSeam(nullptr);
        // The first copy made, that of the month, is the one that fails.
        const QString monthly = QDir(dir).filePath(monthlyBackupName(0, Clock::today()));
        EXPECT_EQ(failure, QString::fromUtf8(k.expected).arg(monthly));
        EXPECT_EQ(copies(), before);
    }
    changeLanguage(1033, QString());

    // On a drive that is not there nothing is made, not even the folder, and
    // there no earlier copy is said to be kept.
    const QString away = folder.file(QStringLiteral("missing/parent/qvbackup"));
    folder.writeConfig({QStringLiteral("BackupDir=") + away});
    EXPECT_EQ(backupDatabase(0), QStringLiteral("Backup not made: Could not create ") + away +
                                     QStringLiteral(".\r\n\r\nThe folder was removed or cannot be reached."));
    EXPECT_FALSE(QDir(folder.file(QStringLiteral("missing"))).exists());

    // The first copy of another database in the folder has none before it
    // either; a monthly copy alone is one.
    folder.writeConfig({QStringLiteral("Database1={One}") + folder.file(QStringLiteral("one.db"))});
    folder.createDatabase(QStringLiteral("one.db"));
    FileWrite::setFailureSeam(
        [&](const QString& path) { return path.startsWith(dir + QLatin1Char('/')) ? ENOSPC : 0; });
    EXPECT_FALSE(backupDatabase(1)->contains(QStringLiteral("earlier")));
    QFile monthly(QDir(dir).filePath(QStringLiteral("2023DecDB1.db")));
    ASSERT_TRUE(monthly.open(QIODevice::WriteOnly));
    monthly.close();
    EXPECT_TRUE(backupDatabase(1)->endsWith(QStringLiteral("The earlier backup copies are kept.")));
    FileWrite::setFailureSeam(nullptr);
}

// Two desk logins, each with the usual umask, backing up one diary into the
// folder they share at the same moments, each after a save of its own: no
// failure is told, no copy goes missing, nothing half-made is left, and the
// newest copy holds the last save.
TEST(Backup, TwoLoginsBackingUpAtOneMomentLoseNoCopyAndTellNoFailure)
{
    constexpr char kTest[] = "Backup.TwoLoginsBackingUpAtOneMomentLoseNoCopyAndTellNoFailure";
    const QStringList roles{QStringLiteral("Anna"), QStringLiteral("Ben")};
    constexpr int kEach = 8;
    if (!DeskLogin::role().isEmpty()) {
        ProgramFolder::set(DeskLogin::path());
        const auto diary = Database::open(getDatabasePath(0), {});
        DeskLogin::meet(DeskLogin::path(), roles);
        for (int i = 0; i < kEach; ++i) {
            ImmediateTransaction saving(*diary);
            diary->execute(QStringLiteral("insert into client (Surname) values (?)"), {DeskLogin::role()});
            saving.commit();
            const std::optional<QString> failure = backupDatabase(0);
            EXPECT_FALSE(failure) << failure->toStdString();
        }
        return;
    }
    if (const QString why = DeskLogin::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir base;
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QDir desk(QDir(base.path()).filePath(QStringLiteral("desk")));
    ASSERT_TRUE(QDir().mkdir(desk.path()));
    ASSERT_TRUE(DeskLogin::giveTo(desk.path(), 0, DeskLogin::deskGroup, 02770));
    Schema::createDelivered(desk.filePath(QStringLiteral("QVbase.db")), {});
    QString output;
    ASSERT_TRUE(DeskLogin::runTogether({{DeskLogin::first, kTest, roles[0], desk.path()},
                                        {DeskLogin::second, kTest, roles[1], desk.path()}},
                                       &output))
        << output.toStdString();

    const QDir backups(desk.filePath(QStringLiteral("qvbackup")));
    QStringList expected{QStringLiteral("qvbase-1.db"), QStringLiteral("qvbase-2.db"), QStringLiteral("qvbase-3.db"),
                         QStringLiteral("qvbase-4.db"), monthlyBackupName(0, QDate::currentDate()),
                         QStringLiteral(".deskvel.lock")};
    expected.sort();
    EXPECT_EQ(backups.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
                  .join(QLatin1Char(' '))
                  .toStdString(),
              expected.join(QLatin1Char(' ')).toStdString());
    const auto saves = [&](int i) {
        return Database::open(backups.filePath(rotatingBackupName(0, i)), {})
            ->scalar(QStringLiteral("select count(*) from client"))
            .toInt();
    };
    EXPECT_EQ(saves(1), 2 * kEach);
    for (int i = 2; i <= 4; ++i)
        EXPECT_LE(saves(i), saves(i - 1)) << i;
}

TEST(OpenDatabase, FailureShowsThePathAndEndsTheProcess)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("nothere.db"));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Could not open database (") + path + QStringLiteral(")"));
    EXPECT_THROW(openDatabase(path), ProcessEnded);
    ASSERT_EQ(ui.messages().size(), 1u);
    // Then why, in the chosen language.
    EXPECT_TRUE(ui.messages()[0].text.contains(
        QStringLiteral(")\r\n\r\nThe database file could not be opened: it was moved or removed")));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Could not open database."));
    EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Critical);
}

TEST(OpenDatabase, UsesTheKeySetting)
{
    TestFolder folder;
    Database::create(folder.file(QStringLiteral("k.db")), "s3cret")->execute(QStringLiteral("create table a (b)"));
    qputenv("DESKVEL_DB_KEY", "s3cret");
    EXPECT_NO_THROW(openDatabase(folder.file(QStringLiteral("k.db"))));
    // Taken out of the environment once read, and still the key.
    EXPECT_FALSE(qEnvironmentVariableIsSet("DESKVEL_DB_KEY"));
    EXPECT_NO_THROW(openDatabase(folder.file(QStringLiteral("k.db"))));
    DbKey::forget();
    {
        QFile key(folder.file(QStringLiteral("qvdbkey")));
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write("s3cret\n");
        key.setPermissions(key.permissions() | QFileDevice::ReadOther);
    }
    EXPECT_NO_THROW(openDatabase(folder.file(QStringLiteral("k.db"))));
    // Left readable by others, the key file is closed to them on first use.
    EXPECT_EQ(QFile::permissions(folder.file(QStringLiteral("qvdbkey"))) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

// A key file that is there but cannot be read (another desk login's, which
// only its owner may read; a folder under its name) is told as such, not as
// a database that is damaged or not the program's, which would send the
// person after the wrong file.
TEST(OpenDatabase, AKeyFileThatCannotBeReadIsToldAsSuchNotAsADamagedDatabase)
{
    TestFolder folder;
    DbKey::forget();
    const QString path = folder.file(QStringLiteral("k.db"));
    Database::create(path, "s3cret")->execute(QStringLiteral("create table a (b)"));
    ASSERT_TRUE(QDir().mkdir(folder.file(QStringLiteral("qvdbkey"))));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Could not open database (") + path + QStringLiteral(")"));
    EXPECT_THROW(openDatabase(path), ProcessEnded);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.contains(
        QStringLiteral("The database's key file (qvdbkey in the program folder) cannot be read by this user.")))
        << ui.messages()[0].text.toStdString();
    EXPECT_FALSE(ui.messages()[0].text.contains(QStringLiteral("damaged")));
}

// A diary made before the journal kept the online key of a removal gains the
// column when it is opened, its journal rows kept; a removal then journals
// the key, and opening it again changes nothing.
TEST(OpenDatabase, AFileFromAnEarlierVersionGainsTheOnlineKeyOfARemoval)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("older.db"));
    {
        auto older = folder.createDatabase(QStringLiteral("older.db"));
        older->execute(QStringLiteral("drop table dblog"));
        older->execute(QStringLiteral(
            "create table dblog (logid INTEGER PRIMARY KEY AUTOINCREMENT,"
            " logdate TEXT NOT NULL DEFAULT '1899-12-30 00:00:00', logtype TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
            " TableName TEXT COLLATE NOCASE NOT NULL DEFAULT '', bbtableId INTEGER NOT NULL DEFAULT 0)"));
        older->execute(QStringLiteral("insert into dblog (logtype, tablename, bbtableid) values ('D', 'event', 7)"));
        older->execute(QStringLiteral("insert into extra (extraid, qty) values (501, 1)"));
    }
    const auto journal = [](Database& db) {
        QStringList rows;
        for (Recordset rs = db.query(QStringLiteral("select logtype, tablename, bbtableid, tableid from dblog order by logid"));
             !rs.eof(); rs.moveNext())
            rows << QStringLiteral("%1 %2 %3 %4").arg(rs.value(0).toString(), rs.value(1).toString()).arg(rs.value(2).toInt()).arg(rs.value(3).toInt());
        return rows;
    };
    {
        auto db = openDatabase(path);
        const qint32 extra = db->scalar(QStringLiteral("select bbextraid from extra")).toInt();
        RecordStore::remove(*db, {QStringLiteral("extra"), QStringLiteral("bbextraid"), {}}, extra);
        EXPECT_EQ(journal(*db), (QStringList{QStringLiteral("D event 7 0"), QStringLiteral("D extra %1 501").arg(extra)}));
    }
    auto again = openDatabase(path);
    EXPECT_EQ(journal(*again).size(), 2);
}

} // namespace
