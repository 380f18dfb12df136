#include "app/Config.h"
#include "app/DatabaseOpen.h"
#include "platform/Database.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/Sheet.h"
#include "platform/Transaction.h"
#include "records/Schema.h"
#include "reports/ReportOutput.h"
#include "reports/ReportText.h"
#include "support/DeskLogin.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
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
    // A template installed with the program, which every backup copies.
    const QString shipped = desk.filePath(QStringLiteral("invoice.xlsx"));
    {
        QFile f(shipped);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("template");
    }
    ASSERT_TRUE(DeskLogin::giveTo(shipped, 0, 0, 0644));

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

} // namespace
