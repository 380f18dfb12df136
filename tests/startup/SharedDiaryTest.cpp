#include "app/Config.h"
#include "app/DatabaseOpen.h"
#include "app/FailureText.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/FileWrite.h"
#include "platform/ProgramFolder.h"
#include "platform/Sheet.h"
#include "platform/Shell.h"
#include "platform/Transaction.h"
#include "records/Schema.h"
#include "reports/ReportOutput.h"
#include "reports/ReportText.h"
#include "support/DeskLogin.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kTest[] = "SharedDiary.EachDeskLoginWritesWhatTheOtherMade";

// One desk login at work in the program folder: the first makes the diary,
// then each saves in it, stores a setting, backs it up and writes a report.
void workAsDeskLogin(const QString& role, const QString& folder)
{
    ProgramFolder::set(folder);
    const QString database = QDir(folder).filePath(QStringLiteral("QVbase.db"));
    if (role == QLatin1String("makes"))
        Schema::createDelivered(database, {});
    writeConfig(QStringLiteral("Login") + QString::number(::getuid()), role);
    {
        const auto diary = Database::open(database, {});
        ImmediateTransaction saving(*diary);
        diary->execute(QStringLiteral("insert into client (Surname) values (?)"), {role});
        saving.commit();
    }
    const std::optional<QString> backup = backupDatabase(0);
    EXPECT_FALSE(backup) << backup->toStdString();
    Shell::setUrlOpener([](const QUrl&) { return true; });
    EXPECT_EQ(ReportOutput::deliver(
                  QStringLiteral("Arrivals"), [](Sheet& s) { s.setText(1, 1, QStringLiteral("x")); },
                  [](ReportText& t) { t.appendFields({QStringLiteral("x")}); }),
              ReportOutput::Result::Workbook);
    Shell::setUrlOpener(nullptr);
}

// Two desk logins, each with a group of its own and the desk's group beside
// it and the usual umask 022, share a program folder of the desk's group
// (2770), one after the other: each saves in the diary the other made, writes
// its reports into the reports folder the other made and backs the diary up
// beside the other's copies. Everything the program made is the desk group's,
// files 0660 and folders 0770, and nothing is open to other accounts.
TEST(SharedDiary, EachDeskLoginWritesWhatTheOtherMade)
{
    if (!DeskLogin::role().isEmpty()) {
        workAsDeskLogin(DeskLogin::role(), DeskLogin::path());
        return;
    }
    if (const QString why = DeskLogin::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir base;
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QDir desk(QDir(base.path()).filePath(QStringLiteral("desk")));
    ASSERT_TRUE(QDir().mkdir(desk.path()));
    ASSERT_TRUE(DeskLogin::giveTo(desk.path(), 0, DeskLogin::deskGroup, 02770));
    // A template installed with the program and given to the desk as the
    // README says, which every backup copies.
    const QString shipped = desk.filePath(QStringLiteral("invoice.xlsx"));
    {
        QFile f(shipped);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("template");
    }
    ASSERT_TRUE(DeskLogin::giveTo(shipped, 0, DeskLogin::deskGroup, 0660));

    const struct {
        DeskLogin::Account login;
        const char* role;
    } steps[] = {{DeskLogin::first, "makes"}, {DeskLogin::second, "uses"}, {DeskLogin::first, "uses again"}};
    for (const auto& step : steps) {
        QString output;
        ASSERT_TRUE(DeskLogin::run(step.login, kTest, QLatin1String(step.role), desk.path(), &output))
            << step.role << ":\n"
            << output.toStdString();
    }

    const auto diary = Database::open(desk.filePath(QStringLiteral("QVbase.db")), {});
    EXPECT_EQ(diary->scalar(QStringLiteral("select group_concat(Surname, ',') from (select Surname from client "
                                           "order by BBClientID)"))
                  .toString(),
              QStringLiteral("makes,uses,uses again"));
    QFile settings(desk.filePath(QStringLiteral("qvconfig.ini")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray stored = settings.readAll();
    for (const DeskLogin::Account& login : {DeskLogin::first, DeskLogin::second})
        EXPECT_TRUE(stored.contains("Login" + QByteArray::number(login.user) + '=')) << stored.toStdString();
    EXPECT_EQ(QDir(desk.filePath(QStringLiteral("reports"))).entryList({QStringLiteral("*.xlsx")}).size(), 3);
    for (const char* copy : {"qvbase-1.db", "qvbase-2.db", "qvbase-3.db", "invoice.xlsx"})
        EXPECT_TRUE(QFile::exists(desk.filePath(QStringLiteral("qvbackup/")) + QLatin1String(copy))) << copy;

    QSet<uid_t> owners;
    int made = 0;
    for (QDirIterator it(desk.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        if (path == shipped)
            continue;
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        // A folder made in the desk's folder takes its group and hands it on.
        EXPECT_EQ(st.st_mode & 0777, S_ISDIR(st.st_mode) ? 0770u : 0660u) << path.toStdString();
        EXPECT_EQ(st.st_gid, DeskLogin::deskGroup) << path.toStdString();
        owners.insert(st.st_uid);
        ++made;
    }
    EXPECT_GT(made, 10);
    EXPECT_EQ(owners, (QSet<uid_t>{DeskLogin::first.user, DeskLogin::second.user}));
}

constexpr char kLinkTest[] = "SharedDiary.NoLinkAnotherLoginPutsInTheFolderReadsOrRemovesALoginsFiles";
const QByteArray kSecret = "the first login's own workbook";
const QByteArray kNotes = "the first login's notes";

void writeOld(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.flush();
    f.setFileTime(QDateTime(QDate(2023, 12, 1), QTime(9, 0)), QFileDevice::FileModificationTime);
}

// The logins of the test below, each at its part.
void linkTestAs(const QString& role, const QDir& base)
{
    const QDir desk(base.filePath(QStringLiteral("desk")));
    const QString home = base.filePath(QStringLiteral("first-home"));
    const QString reports = desk.filePath(QStringLiteral("reports"));
    if (role == QLatin1String("plants")) {
        // A link to a file of the first login's as a template, and a reports
        // folder of its own whose list names a file of the first login's.
        ASSERT_TRUE(QFile::link(QDir(home).filePath(QStringLiteral("secret.xlsx")),
                                desk.filePath(QStringLiteral("invoice.xlsx"))));
        ASSERT_TRUE(QDir().mkdir(reports));
        ASSERT_EQ(::chmod(QFile::encodeName(reports).constData(), 02770), 0);
        writeOld(QDir(reports).filePath(QStringLiteral("victim.txt")), kNotes);
        QFile list(QDir(reports).filePath(QStringLiteral(".written")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(QCryptographicHash::hash(kNotes, QCryptographicHash::Sha256).toHex() + "\tvictim.txt\n");
    } else if (role == QLatin1String("works")) {
        ProgramFolder::set(desk.path());
        Schema::createDelivered(desk.filePath(QStringLiteral("QVbase.db")), {});
        const std::optional<QString> backup = backupDatabase(0);
        EXPECT_FALSE(backup) << backup->toStdString();
        // The other login puts a link to this login's home in the folder's
        // place just as the old workbook its list names goes.
        bool swapped = false;
        FileWrite::setFailureSeam([&](const QString& path) {
            if (path == QDir(reports).filePath(QStringLiteral("victim.txt")) && !swapped) {
                swapped = true;
                EXPECT_TRUE(QDir().rename(reports, desk.filePath(QStringLiteral("aside"))));
                EXPECT_TRUE(QFile::link(home, reports));
            }
            return 0;
        });
        Shell::setUrlOpener([](const QUrl&) { return true; });
        EXPECT_EQ(ReportOutput::deliver(
                      QStringLiteral("Arrivals"), [](Sheet& s) { s.setText(1, 1, QStringLiteral("x")); },
                      [](ReportText& t) { t.appendFields({QStringLiteral("x")}); }),
                  ReportOutput::Result::Workbook);
        Shell::setUrlOpener(nullptr);
        FileWrite::setFailureSeam(nullptr);
        EXPECT_TRUE(swapped);
    } else if (role == QLatin1String("reads")) {
        // Nothing the first login's program made holds what only it could read.
        int read = 0;
        for (QDirIterator it(desk.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly)) {
                EXPECT_FALSE(f.readAll().contains(kSecret)) << f.fileName().toStdString();
                ++read;
            }
        }
        EXPECT_GT(read, 3);
        EXPECT_FALSE(QFileInfo::exists(desk.filePath(QStringLiteral("qvbackup/invoice.xlsx"))));
    }
}

// Two desk logins of a shared program folder, the second setting traps for
// the first: a link to a file of the first login's in the place of a
// template, which the first login's backup would copy into the backup folder
// the group reads, and a reports folder of its own whose list names a file
// of the first login's, swapped for a link to the first login's home just as
// the first login's report clears its old workbooks. The first login's
// files are neither copied where the second can read them, nor removed, nor
// written beside.
TEST(SharedDiary, NoLinkAnotherLoginPutsInTheFolderReadsOrRemovesALoginsFiles)
{
    if (!DeskLogin::role().isEmpty()) {
        linkTestAs(DeskLogin::role(), QDir(DeskLogin::path()));
        return;
    }
    if (const QString why = DeskLogin::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir made;
    const QDir base(made.path());
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QDir desk(base.filePath(QStringLiteral("desk")));
    ASSERT_TRUE(QDir().mkdir(desk.path()));
    ASSERT_TRUE(DeskLogin::giveTo(desk.path(), 0, DeskLogin::deskGroup, 02770));
    const QDir home(base.filePath(QStringLiteral("first-home")));
    ASSERT_TRUE(QDir().mkdir(home.path()));
    writeOld(home.filePath(QStringLiteral("secret.xlsx")), kSecret);
    writeOld(home.filePath(QStringLiteral("victim.txt")), kNotes);
    for (const char* name : {"secret.xlsx", "victim.txt"})
        ASSERT_TRUE(DeskLogin::giveTo(home.filePath(QLatin1String(name)), DeskLogin::first.user,
                                      DeskLogin::first.ownGroup, 0600));
    ASSERT_TRUE(DeskLogin::giveTo(home.path(), DeskLogin::first.user, DeskLogin::first.ownGroup, 0700));

    const struct {
        DeskLogin::Account login;
        const char* role;
    } steps[] = {{DeskLogin::second, "plants"}, {DeskLogin::first, "works"}, {DeskLogin::second, "reads"}};
    for (const auto& step : steps) {
        QString output;
        ASSERT_TRUE(DeskLogin::run(step.login, kLinkTest, QLatin1String(step.role), base.path(), &output))
            << step.role << ":\n"
            << output.toStdString();
    }
    EXPECT_EQ(home.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("secret.xlsx"), QStringLiteral("victim.txt")}));
    QFile victim(home.filePath(QStringLiteral("victim.txt")));
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), kNotes);
    // The workbook went where the folder was opened.
    EXPECT_EQ(QDir(desk.filePath(QStringLiteral("aside"))).entryList({QStringLiteral("*.xlsx")}).size(), 1);
}

constexpr char kOutsiderTest[] = "SharedDiary.WhatAnOutsiderPutsInAFolderOthersMayWriteIsRefusedByName";

// The start of a rollback journal the engine would play back into the
// database as the next read begins.
const QByteArray kHotJournal = QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(504, '\1');

// In a program folder every account may write: the outsider ("plant") puts a
// journal of its own beside the diary (empty, or one that would be played
// back when the folder holds a mark ".hot") and makes the backup and reports
// folders first, of its group, once the desk login ("save") has the diary
// open. The login's save, its backup and its report are each refused with
// the cause, naming what is in the way; its next start too where the journal
// would be played back, and else it reads the diary but saves nothing.
void workBesideOutsider(const QString& role, const QString& folder)
{
    ProgramFolder::set(folder);
    const QString database = QDir(folder).filePath(QStringLiteral("QVbase.db"));
    const QString journal = database + QStringLiteral("-journal");
    const QString planted = QDir(folder).filePath(QStringLiteral(".planted"));
    const bool hot = QFile::exists(QDir(folder).filePath(QStringLiteral(".hot")));
    const QStringList roles{QStringLiteral("save"), QStringLiteral("plant")};
    if (role == QLatin1String("plant")) {
        DeskLogin::meet(folder, roles);
        const int fd = ::open(QFile::encodeName(journal).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        ASSERT_GE(fd, 0);
        ::fchmod(fd, 0666);
        const qsizetype written = hot ? ::write(fd, kHotJournal.constData(), kHotJournal.size()) : 0;
        ::close(fd);
        ASSERT_EQ(written, hot ? kHotJournal.size() : 0);
        for (const char* name : {"qvbackup", "reports"}) {
            const QString made = QDir(folder).filePath(QLatin1String(name));
            ASSERT_TRUE(QDir().mkdir(made));
            ASSERT_EQ(::chmod(QFile::encodeName(made).constData(), 02777), 0);
        }
        QFile mark(planted);
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        return;
    }
    auto diary = Database::open(database, {});
    DeskLogin::meet(folder, roles);
    for (int i = 0; i < 30000 && !QFile::exists(planted); ++i)
        ::usleep(1000);
    const auto refusal = [&journal](const char* what, const std::function<void()>& act) {
        try {
            act();
            ADD_FAILURE() << what << ": not refused";
        } catch (const DbError& e) {
            EXPECT_EQ(e.cause(), DbError::Cause::SideFileStranger) << what << ": " << e.message().toStdString();
            EXPECT_EQ(e.file(), journal);
            EXPECT_TRUE(dbFailureText(e).startsWith(QStringLiteral("A file ") + journal +
                                                    QStringLiteral(" stands beside the database")))
                << dbFailureText(e).toStdString();
        }
    };
    const auto save = [&diary] {
        ImmediateTransaction saving(*diary);
        diary->execute(QStringLiteral("insert into client (Surname) values ('Kept from others')"));
        saving.commit();
    };
    refusal("the save", save);
    diary.reset();
    // The next start: refused with that cause too where the journal would be
    // rolled into the diary, not told as a failed disk; an empty one the
    // engine leaves alone until a save would write it.
    if (hot) {
        refusal("the next start", [&] { Database::open(database, {}); });
    } else {
        diary = Database::open(database, {});
        EXPECT_EQ(diary->scalar(QStringLiteral("select count(*) from client")).toInt(), 0);
        refusal("a save after the next start", save);
    }

    const std::optional<QString> backup = backupDatabase(0);
    ASSERT_TRUE(backup);
    // Named by its owner and group as they are (accounts the system has no name for by their numbers).
    EXPECT_TRUE(backup->contains(QStringLiteral("Could not create ") +
                                 QDir(folder).filePath(QStringLiteral("qvbackup")) +
                                 QStringLiteral(".\r\n\r\nThe folder belongs to another account, 64303, and to the "
                                                "group 64303, which is neither this user's own group nor the "
                                                "database's")))
        << backup->toStdString();
    const FileWrite::Folder reports = ReportOutput::folder();
    EXPECT_FALSE(reports.ok());
    ASSERT_TRUE(reports.failure());
    EXPECT_EQ(reports.failure()->cause, WriteCause::StrangersFolder);
    EXPECT_EQ(reports.failure()->path, QDir(folder).filePath(QStringLiteral("reports")));
}

// A program folder every account may write (0777, and 1777 where only a
// file's owner may remove it), a desk login at work and an account outside
// the desk's group beside it: what the outsider put there is neither written
// to, read from nor used as it is, and nothing of the diary reaches it.
TEST(SharedDiary, WhatAnOutsiderPutsInAFolderOthersMayWriteIsRefusedByName)
{
    if (!DeskLogin::role().isEmpty()) {
        workBesideOutsider(DeskLogin::role(), DeskLogin::path());
        return;
    }
    if (const QString why = DeskLogin::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    for (const mode_t mode : {mode_t(0777), mode_t(01777)}) {
        for (const bool hot : {false, true}) {
            SCOPED_TRACE(QStringLiteral("folder 0%1, %2 journal")
                             .arg(mode, 0, 8)
                             .arg(hot ? QStringLiteral("a hot") : QStringLiteral("an empty"))
                             .toStdString());
            QTemporaryDir base;
            ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
            const QDir desk(QDir(base.path()).filePath(QStringLiteral("desk")));
            ASSERT_TRUE(QDir().mkdir(desk.path()));
            ASSERT_TRUE(DeskLogin::giveTo(desk.path(), 0, DeskLogin::deskGroup, mode));
            const QString database = desk.filePath(QStringLiteral("QVbase.db"));
            Schema::createDelivered(database, {});
            ASSERT_TRUE(DeskLogin::giveTo(database, DeskLogin::first.user, DeskLogin::deskGroup, 0660));
            if (hot) {
                QFile mark(desk.filePath(QStringLiteral(".hot")));
                ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
            }
            QString output;
            EXPECT_TRUE(DeskLogin::runTogether(
                {{DeskLogin::first, kOutsiderTest, QStringLiteral("save"), desk.path()},
                 {DeskLogin::outsider, kOutsiderTest, QStringLiteral("plant"), desk.path()}},
                &output))
                << output.toStdString();

            const QString journal = database + QStringLiteral("-journal");
            QFile planted(journal);
            ASSERT_TRUE(planted.open(QIODevice::ReadOnly));
            EXPECT_EQ(planted.readAll(), hot ? kHotJournal : QByteArray());
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(journal).constData(), &st), 0);
            EXPECT_EQ(st.st_uid, DeskLogin::outsider.user);
            for (const char* name : {"qvbackup", "reports"})
                EXPECT_TRUE(QDir(desk.filePath(QLatin1String(name))).isEmpty()) << name;
            ASSERT_TRUE(QFile::remove(journal));
            EXPECT_EQ(Database::open(database, {})->scalar(QStringLiteral("select count(*) from client")).toInt(),
                      0);
        }
    }
}

constexpr char kPermissionTest[] = "SharedDiary.APermissionTheLoginLacksIsToldAsSuch";

// A desk login that may not read the diary, or not write in its folder, is
// told which permission it lacks and on what, not that the file is gone.
TEST(SharedDiary, APermissionTheLoginLacksIsToldAsSuch)
{
    if (!DeskLogin::role().isEmpty()) {
        const QString database = DeskLogin::path();
        const QString lacking = DeskLogin::role();
        try {
            const auto diary = Database::open(database, {});
            ImmediateTransaction saving(*diary);
            diary->execute(QStringLiteral("insert into client (Surname) values ('Not saved')"));
            saving.commit();
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            const bool folder = lacking == QFileInfo(database).path();
            EXPECT_EQ(e.cause(), folder && QFileInfo(database).isReadable() ? DbError::Cause::FolderNotWritable
                                                                            : DbError::Cause::NotReadable)
                << e.message().toStdString();
            EXPECT_EQ(e.file(), lacking);
            EXPECT_TRUE(dbFailureText(e).startsWith(QStringLiteral("This user has no permission to ")))
                << dbFailureText(e).toStdString();
            EXPECT_TRUE(dbFailureText(e).contains(lacking + QStringLiteral(", "))) << dbFailureText(e).toStdString();
        }
        return;
    }
    if (const QString why = DeskLogin::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    using DeskLogin::deskGroup;
    const struct {
        const char* what;
        mode_t folderMode;
        uid_t fileOwner;
        mode_t fileMode;
        bool lacksFolder; // else the file
    } cases[] = {
        {"the diary closed to the group", 02770, DeskLogin::second.user, 0600, false},
        {"a folder the group may only read", 02750, DeskLogin::second.user, 0660, true},
        {"a folder the group may not enter", 0700, DeskLogin::second.user, 0660, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir base;
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QDir desk(QDir(base.path()).filePath(QStringLiteral("desk")));
        ASSERT_TRUE(QDir().mkdir(desk.path()));
        const QString database = desk.filePath(QStringLiteral("QVbase.db"));
        Schema::createDelivered(database, {});
        ASSERT_TRUE(DeskLogin::giveTo(database, c.fileOwner, deskGroup, c.fileMode));
        ASSERT_TRUE(DeskLogin::giveTo(desk.path(), DeskLogin::second.user, deskGroup, c.folderMode));
        QString output;
        EXPECT_TRUE(DeskLogin::run(DeskLogin::first, kPermissionTest, c.lacksFolder ? desk.path() : database,
                                   database, &output))
            << output.toStdString();
    }
}

// Two desk logins making reports at one moment, with the usual umask: each
// reads, changes and rewrites the reports folder's list of the workbooks the
// program wrote, and neither drops the other's from it, so every workbook is
// still cleared once it is old.
TEST(SharedDiary, TwoLoginsMakingReportsAtOneMomentKeepEveryWorkbookListed)
{
    constexpr char kReportsTest[] = "SharedDiary.TwoLoginsMakingReportsAtOneMomentKeepEveryWorkbookListed";
    const QStringList roles{QStringLiteral("Anna"), QStringLiteral("Ben")};
    constexpr int kEach = 15;
    if (!DeskLogin::role().isEmpty()) {
        ProgramFolder::set(DeskLogin::path());
        // As at the desk: the diary open, its group the desk's.
        const auto diary = Database::open(QDir(DeskLogin::path()).filePath(QStringLiteral("QVbase.db")), {});
        Shell::setUrlOpener([](const QUrl&) { return true; });
        DeskLogin::meet(DeskLogin::path(), roles);
        for (int i = 0; i < kEach; ++i)
            ASSERT_EQ(ReportOutput::deliver(
                          DeskLogin::role(), [](Sheet& s) { s.setText(1, 1, QStringLiteral("x")); },
                          [](ReportText& t) { t.appendFields({QStringLiteral("x")}); }),
                      ReportOutput::Result::Workbook);
        Shell::setUrlOpener(nullptr);
        return;
    }
    if (const QString why = DeskLogin::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir base;
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QDir desk(QDir(base.path()).filePath(QStringLiteral("desk")));
    ASSERT_TRUE(QDir().mkdir(desk.path()));
    ASSERT_TRUE(DeskLogin::giveTo(desk.path(), 0, DeskLogin::deskGroup, 02770));
    const QString database = desk.filePath(QStringLiteral("QVbase.db"));
    Schema::createDelivered(database, {});
    ASSERT_TRUE(DeskLogin::giveTo(database, DeskLogin::first.user, DeskLogin::deskGroup, 0660));
    QString output;
    ASSERT_TRUE(DeskLogin::runTogether({{DeskLogin::first, kReportsTest, roles[0], desk.path()},
                                        {DeskLogin::second, kReportsTest, roles[1], desk.path()}},
                                       &output))
        << output.toStdString();
    const QDir reports(desk.filePath(QStringLiteral("reports")));
    QFile list(reports.filePath(QStringLiteral(".written")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    QStringList listed;
    for (const QByteArray& line : list.readAll().split('\n'))
        if (!line.isEmpty())
            listed << QString::fromUtf8(line.mid(line.indexOf('\t') + 1));
    listed.sort();
    EXPECT_EQ(listed.size(), 2 * kEach);
    EXPECT_EQ(listed.join(QLatin1Char('\n')).toStdString(),
              reports.entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name).join(QLatin1Char('\n')).toStdString());
}

constexpr char kSideLinkTest[] = "SharedDiary.ALinkAnotherLoginPutsBesideTheDiaryIsRefusedNamingWhoCouldChangeIt";

// The second login ("plant-<how>") puts a file of its own beside the diary
// under the journal's name: a link to it, a second name of it (a hard link)
// the group may write, or one the group may only read holding what would be
// played back. The first login ("saves") then starts and saves.
void sideLinkAs(const QString& role, const QDir& desk)
{
    const QString database = desk.filePath(QStringLiteral("QVbase.db"));
    const QString journal = database + QStringLiteral("-journal");
    const QString theirs = desk.filePath(QStringLiteral("theirs"));
    if (role.startsWith(QLatin1String("plant-"))) {
        const QString how = role.mid(6);
        const QByteArray bytes = how == QLatin1String("hard-empty") ? QByteArray() : kHotJournal;
        QFile file(theirs);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), how == QLatin1String("hard-read") ? 0640 : 0660), 0);
        if (how == QLatin1String("symbolic"))
            ASSERT_TRUE(QFile::link(theirs, journal));
        else
            ASSERT_EQ(::link(QFile::encodeName(theirs).constData(), QFile::encodeName(journal).constData()), 0);
        return;
    }
    QFile file(theirs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    try {
        const auto diary = Database::open(database, {});
        ImmediateTransaction saving(*diary);
        diary->execute(QStringLiteral("insert into client (Surname) values ('Kept from others')"));
        saving.commit();
        ADD_FAILURE() << "not refused";
    } catch (const DbError& e) {
        EXPECT_EQ(e.cause(), DbError::Cause::SideFileLink) << e.message().toStdString();
        EXPECT_EQ(e.file(), journal);
        EXPECT_TRUE(dbFailureText(e).startsWith(QStringLiteral("A link stands beside the database where its working "
                                                               "file ") +
                                                journal +
                                                QStringLiteral(" belongs; the program does not follow it, since "
                                                               "another account, 64302, owns the link")))
            << dbFailureText(e).toStdString();
    }
    file.seek(0);
    EXPECT_EQ(file.readAll(), before);
}

// In a program folder of the desk's group (2770), which every desk login may
// write in, another login puts a file of its own where the engine keeps the
// diary's journal. However it stands there, the first login's start or save
// is refused, told as a link naming who could change it, and nothing of the
// diary is written into that file, nor its bytes into the diary.
TEST(SharedDiary, ALinkAnotherLoginPutsBesideTheDiaryIsRefusedNamingWhoCouldChangeIt)
{
    if (!DeskLogin::role().isEmpty()) {
        sideLinkAs(DeskLogin::role(), QDir(DeskLogin::path()));
        return;
    }
    if (const QString why = DeskLogin::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    for (const char* how : {"symbolic", "hard-empty", "hard-read"}) {
        SCOPED_TRACE(how);
        QTemporaryDir base;
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QDir desk(QDir(base.path()).filePath(QStringLiteral("desk")));
        ASSERT_TRUE(QDir().mkdir(desk.path()));
        ASSERT_TRUE(DeskLogin::giveTo(desk.path(), 0, DeskLogin::deskGroup, 02770));
        const QString database = desk.filePath(QStringLiteral("QVbase.db"));
        Schema::createDelivered(database, {});
        ASSERT_TRUE(DeskLogin::giveTo(database, DeskLogin::first.user, DeskLogin::deskGroup, 0660));
        QString output;
        ASSERT_TRUE(DeskLogin::run(DeskLogin::second, kSideLinkTest, QStringLiteral("plant-") + QLatin1String(how),
                                   desk.path(), &output))
            << output.toStdString();
        EXPECT_TRUE(DeskLogin::run(DeskLogin::first, kSideLinkTest, QStringLiteral("saves"), desk.path(), &output))
            << output.toStdString();
        QFile::remove(database + QStringLiteral("-journal"));
        const auto diary = Database::open(database, {});
        EXPECT_EQ(diary->scalar(QStringLiteral("select count(*) from client")).toInt(), 0);
    }
}

constexpr char kRootsTest[] = "SharedDiary.FoldersRootMadeTakeALoginsBackupsAndReports";

// A group none of the desk's logins is of.
constexpr gid_t kOthersGroup = 64309;

// A desk login's own program folder (0770 of its own group) beside folders
// root made for the desk: backup folders root made 1777, 0777 and 2770 of the
// desk's group (a group of this login's that is not the diary's), and reports
// folders root made 0777 and 2770 of the desk's group. Each takes the login's
// copies and reports, and nothing is told. A backup and a reports folder root
// made 2777 of a group outside the desk would give what is written there to
// that group: each is refused, naming root and that group.
void useRootsFolders(const QDir& base)
{
    ProgramFolder::set(base.filePath(QStringLiteral("program")));
    for (const char* backups : {"open-sticky", "open", "desk-backups"}) {
        SCOPED_TRACE(backups);
        const QString dir = base.filePath(QLatin1String(backups));
        writeConfig(QStringLiteral("BackupDir"), dir);
        const std::optional<QString> failure = backupDatabase(0);
        EXPECT_FALSE(failure) << failure->toStdString();
        EXPECT_TRUE(QFile::exists(QDir(dir).filePath(QStringLiteral("qvbase-1.db"))));
    }
    Shell::setUrlOpener([](const QUrl&) { return true; });
    for (const char* program : {"program", "program-desk"}) {
        SCOPED_TRACE(program);
        ProgramFolder::set(base.filePath(QLatin1String(program)));
        EXPECT_EQ(ReportOutput::deliver(
                      QStringLiteral("Arrivals"), [](Sheet& s) { s.setText(1, 1, QStringLiteral("x")); },
                      [](ReportText& t) { t.appendFields({QStringLiteral("x")}); }),
                  ReportOutput::Result::Workbook);
    }
    Shell::setUrlOpener(nullptr);

    const QString othersBackups = base.filePath(QStringLiteral("others-backups"));
    writeConfig(QStringLiteral("BackupDir"), othersBackups);
    const std::optional<QString> refused = backupDatabase(0);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->contains(QStringLiteral("Could not create ") + othersBackups +
                                  QStringLiteral(".\r\n\r\nThe folder belongs to another account, root, and to the "
                                                 "group 64309, which is neither this user's own group nor the "
                                                 "database's")))
        << refused->toStdString();
    ProgramFolder::set(base.filePath(QStringLiteral("program-others")));
    const FileWrite::Folder reports = ReportOutput::folder();
    EXPECT_FALSE(reports.ok());
    ASSERT_TRUE(reports.failure());
    EXPECT_EQ(reports.failure()->cause, WriteCause::StrangersFolder);
    EXPECT_EQ(reports.failure()->path, base.filePath(QStringLiteral("program-others/reports")));
    EXPECT_EQ(reports.failure()->account, QStringLiteral("root"));
    EXPECT_EQ(reports.failure()->group, QStringLiteral("64309"));
}

TEST(SharedDiary, FoldersRootMadeTakeALoginsBackupsAndReports)
{
    if (!DeskLogin::role().isEmpty()) {
        useRootsFolders(QDir(DeskLogin::path()));
        return;
    }
    if (const QString why = DeskLogin::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir made;
    const QDir base(made.path());
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const DeskLogin::Account login = DeskLogin::first;
    const struct {
        const char* path;
        uid_t owner;
        gid_t group;
        mode_t mode;
    } folders[] = {
        {"program", login.user, login.ownGroup, 0770},
        {"program/reports", 0, 0, 0777},
        {"program-desk", login.user, login.ownGroup, 0770},
        {"program-desk/reports", 0, DeskLogin::deskGroup, 02770},
        {"open-sticky", 0, 0, 01777},
        {"open", 0, 0, 0777},
        {"desk-backups", 0, DeskLogin::deskGroup, 02770},
        {"program-others", login.user, login.ownGroup, 0770},
        {"program-others/reports", 0, kOthersGroup, 02777},
        {"others-backups", 0, kOthersGroup, 02777},
    };
    for (const auto& f : folders) {
        const QString path = base.filePath(QLatin1String(f.path));
        ASSERT_TRUE(QDir().mkdir(path));
        ASSERT_TRUE(DeskLogin::giveTo(path, f.owner, f.group, f.mode));
    }
    const QString database = base.filePath(QStringLiteral("program/QVbase.db"));
    Schema::createDelivered(database, {});
    ASSERT_TRUE(DeskLogin::giveTo(database, login.user, login.ownGroup, 0660));
    QString output;
    EXPECT_TRUE(DeskLogin::run(login, kRootsTest, QStringLiteral("uses"), base.path(), &output))
        << output.toStdString();
    for (const char* reports : {"program/reports", "program-desk/reports"})
        EXPECT_EQ(QDir(base.filePath(QLatin1String(reports))).entryList({QStringLiteral("*.xlsx")}).size(), 1)
            << reports;
    for (const char* others : {"program-others/reports", "others-backups"})
        EXPECT_EQ(QDir(base.filePath(QLatin1String(others))).entryList(QDir::Files | QDir::Hidden).size(), 0)
            << others;
    // The folders are left as root made them.
    for (const auto& f : folders) {
        struct stat st {
        };
        ASSERT_EQ(::stat(QFile::encodeName(base.filePath(QLatin1String(f.path))).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, f.mode) << f.path;
        EXPECT_EQ(st.st_uid, f.owner) << f.path;
    }
}

} // namespace
