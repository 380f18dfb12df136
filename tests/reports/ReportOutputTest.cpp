#include "ReportFixture.h"

#include "platform/Clock.h"
#include "platform/FileWrite.h"
#include "platform/Sheet.h"
#include "platform/Transaction.h"
#include "reports/ReportOutput.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"
#include "support/DeskLogin.h"
#include "support/EventWait.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/StandInOpener.h"
#include "support/StoppedLockHolder.h"

#include <QCryptographicHash>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ReportOutputTest = ReportTest;

ReportOutput::Result deliver(qint32 lastRow = 2)
{
    return ReportOutput::deliver(
        QStringLiteral("Test Report"), [lastRow](Sheet& s) { s.setText(lastRow, 1, QStringLiteral("x")); },
        [](ReportText& t) { t.appendFields({QStringLiteral("  a"), QStringLiteral("b")}); });
}

TEST_F(ReportOutputTest, WorkbooksAreUniqueClosedToOthersAndOpened)
{
    EXPECT_EQ(deliver(), ReportOutput::Result::Workbook);
    EXPECT_EQ(deliver(), ReportOutput::Result::Workbook);  // same second: another name
    const QStringList files = workbooks();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files.at(0), QStringLiteral("Test Report 2024-01-15 10.00.00 (2).xlsx"));
    EXPECT_EQ(files.at(1), QStringLiteral("Test Report 2024-01-15 10.00.00.xlsx"));
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last(), ReportOutput::lastWorkbook());
    // Under the program folder ("--home"), as every file the program writes.
    EXPECT_EQ(QFileInfo(opened.last()).absolutePath(), QDir(folder.path()).filePath(QStringLiteral("reports")));
    // Other accounts may not even list the folder or read a workbook; the
    // desk logins of the group share them as they share the diary.
    const QFileDevice::Permissions others =
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFileInfo(reportFolder).permissions() & others);
    for (const QString& f : files) {
        const QFileDevice::Permissions p = QFileInfo(QDir(reportFolder).filePath(f)).permissions();
        EXPECT_FALSE(p & others) << f.toStdString();
        EXPECT_TRUE(p & QFileDevice::ReadOwner);
    }
    EXPECT_EQ(clipboardWrites, 0);
}

TEST_F(ReportOutputTest, OnlyOldWorkbooksThatStillHoldWhatWasWrittenGo)
{
    deliver();
    deliver();
    deliver();
    const QDir dir(reportFolder);
    const QString untouched = dir.filePath(QStringLiteral("Test Report 2024-01-15 10.00.00.xlsx"));
    const QString edited = dir.filePath(QStringLiteral("Test Report 2024-01-15 10.00.00 (2).xlsx"));
    const QString recent = dir.filePath(QStringLiteral("Test Report 2024-01-15 10.00.00 (3).xlsx"));
    const QString theirs = dir.filePath(QStringLiteral("Budget.xlsx"));
    {
        // A person saved changes into one report and a workbook of their own beside it.
        QFile f(edited);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("changed");
        QFile own(theirs);
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    }
    const auto age = [](const QString& path, int day) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.setFileTime(QDateTime(QDate(2024, 1, day), QTime(9, 0)), QFileDevice::FileModificationTime);
    };
    for (const QString& path : {untouched, edited, theirs})
        age(path, 7);
    age(recent, 10);
    opened.clear();
    Clock::setNow(QDateTime(QDate(2024, 1, 15), QTime(11, 0)));
    deliver();
    EXPECT_FALSE(QFile::exists(untouched));
    EXPECT_TRUE(QFile::exists(edited));
    EXPECT_TRUE(QFile::exists(theirs));
    EXPECT_TRUE(QFile::exists(recent));
    EXPECT_TRUE(QFile::exists(opened.value(0)));
    // The edited report is the person's now: still kept when the next one is written.
    deliver();
    EXPECT_TRUE(QFile::exists(edited));
}

// The list of workbooks written lies in a folder the desk logins share: what
// another account put there names no file outside it that may go, and a link
// under its name is replaced, never written through.
TEST_F(ReportOutputTest, TheListOfWorkbooksWrittenReachesNoFileOutsideTheFolder)
{
    deliver();
    const QString list = QDir(reportFolder).filePath(QStringLiteral(".written"));
    ASSERT_TRUE(QFile::exists(list));
    const QByteArray bytes = "a file of this login's";
    const QString outside = folder.file(QStringLiteral("notes.txt"));
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.setFileTime(QDateTime(QDate(2023, 12, 1), QTime(9, 0)), QFileDevice::FileModificationTime);
    }
    {
        QFile planted(list);
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "\t../notes.txt\n");
    }
    deliver();
    EXPECT_TRUE(QFile::exists(outside));

    ASSERT_TRUE(QFile::remove(list));
    ASSERT_TRUE(QFile::link(outside, list));
    deliver();
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);
    EXPECT_FALSE(QFileInfo(list).isSymLink());
}

// The reports folder is opened once, without following a link another
// login of the shared program folder could put in its place, and its list
// is read, its old workbooks removed and the new one written through that
// handle. A login that swaps the folder for a link to a folder of this
// login's just as an old workbook goes (its list names a file of this
// login's, with its digest) makes nothing go there and nothing be written
// there; the link, once there, takes no report and is told as such.
TEST_F(ReportOutputTest, AReportsFolderSwappedForALinkMeanwhileIsNeitherEmptiedNorWrittenElsewhere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give the program folder the desk's group";
    ASSERT_TRUE(DeskLogin::giveTo(folder.path(), 0, DeskLogin::deskGroup, 02770));
    const QByteArray notes = "this login's notes";
    const auto writeOld = [&](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(notes);
        f.flush();
        f.setFileTime(QDateTime(QDate(2023, 12, 1), QTime(9, 0)), QFileDevice::FileModificationTime);
    };
    QTemporaryDir home;
    const QDir mine(home.path());
    writeOld(mine.filePath(QStringLiteral("victim.txt")));
    ASSERT_TRUE(QDir().mkpath(reportFolder));
    writeOld(QDir(reportFolder).filePath(QStringLiteral("victim.txt")));
    {
        QFile list(QDir(reportFolder).filePath(QStringLiteral(".written")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(QCryptographicHash::hash(notes, QCryptographicHash::Sha256).toHex() + "\tvictim.txt\n");
    }
    const QString aside = folder.file(QStringLiteral("aside"));
    bool swapped = false;
    FileWrite::setFailureSeam([&](const QString& path) {
        if (path == QDir(reportFolder).filePath(QStringLiteral("victim.txt")) && !swapped) {
            swapped = true;
            EXPECT_TRUE(QDir().rename(reportFolder, aside));
            EXPECT_TRUE(QFile::link(home.path(), reportFolder));
        }
        return 0;
    });
    EXPECT_EQ(deliver(), ReportOutput::Result::Workbook);
    FileWrite::setFailureSeam(nullptr);
    EXPECT_TRUE(swapped);
    const auto expectMineUntouched = [&] {
        EXPECT_EQ(mine.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("victim.txt")});
        QFile victim(mine.filePath(QStringLiteral("victim.txt")));
        ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
        EXPECT_EQ(victim.readAll(), notes);
    };
    expectMineUntouched();
    const QStringList written = QDir(aside).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(written.size(), 3) << written.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(written.at(0), QStringLiteral(".deskvel.lock"));
    EXPECT_EQ(written.at(1), QStringLiteral(".written"));
    EXPECT_EQ(written.at(2), QFileInfo(ReportOutput::lastWorkbook()).fileName());

    ScriptedUi ui;
    const QString expected = QStringLiteral("Could not create ") + reportFolder +
                             QStringLiteral(".\r\n\r\nA link stands where a folder of that path should be; the "
                                            "program does not follow it, since the other members of the group 64300 "
                                            "may write in the folder that holds the link and could change where it "
                                            "leads.");
    ui.expectMessage(expected);
    EXPECT_EQ(deliver(), ReportOutput::Result::NotWritten);
    EXPECT_EQ(ui.messages().back().text, expected);
    expectMineUntouched();
}

// Another login's reports folder is used as it is: a pipe put there under the
// list's name, or under the name of a workbook the list names, holds no
// report up. The list reads as empty and is written anew; the pipe listed is
// left where it is.
TEST_F(ReportOutputTest, APipeInTheReportsFolderHoldsNoReportUp)
{
    deliver();
    const QDir reports(reportFolder);
    const QString list = reports.filePath(QStringLiteral(".written"));
    ASSERT_TRUE(QFile::remove(list));
    ASSERT_EQ(::mkfifo(QFile::encodeName(list).constData(), 0666), 0);
    EXPECT_EQ(deliver(), ReportOutput::Result::Workbook);
    EXPECT_TRUE(QFileInfo(list).isFile());

    const QString pipe = reports.filePath(QStringLiteral("Old.xlsx"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    const timespec old{QDateTime(QDate(2024, 1, 1), QTime(9, 0)).toSecsSinceEpoch(), 0};
    const timespec times[2] = {old, old};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(pipe).constData(), times, 0), 0);
    {
        QFile planted(list);
        ASSERT_TRUE(planted.open(QIODevice::Append));
        planted.write(QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha256).toHex() + "\tOld.xlsx\n");
    }
    EXPECT_EQ(deliver(), ReportOutput::Result::Workbook);
    EXPECT_TRUE(QFileInfo::exists(pipe));
    EXPECT_EQ(workbooks().size(), 3);
}

// What the person is told when nothing shows the workbook: where it is saved,
// and that its text is on the clipboard.
void expectNotShownMessage(const ScriptedUi& ui, const QString& clipboard)
{
    const QString path = ReportOutput::lastWorkbook();
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().front().text,
              QStringLiteral("No program could show the report. It is saved as ") + path
                  + QStringLiteral("\r\nThe report was also copied to the clipboard.\r\nOpen a Windows application "
                                   "and click Paste."));
    EXPECT_EQ(ui.messages().front().title, QStringLiteral("Report now on Windows clipboard"));
    EXPECT_EQ(ui.messages().front().icon, MsgIcon::Information);
    // Leading blanks of the text go; the rest stays as built.
    EXPECT_EQ(clipboard, QStringLiteral("a\tb\r\n"));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(ReportOutputTest, AWorkbookNoProgramOpensIsKeptAndTheTextGoesToTheClipboardToo)
{
    const StandInOpener missing(QStringLiteral("/nonexistent/xdg-open"));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("No program could show the report."));
    EXPECT_EQ(deliver(), ReportOutput::Result::WorkbookAndClipboard);
    expectNotShownMessage(ui, clipboard);
    EXPECT_EQ(workbooks(), QStringList{QFileInfo(ReportOutput::lastWorkbook()).fileName()});
    EXPECT_EQ(readWorkbook().displayText(2, 1), QStringLiteral("x"));
}

// The desktop's opener takes the workbook and gives up a moment later, as
// xdg-open does when no program shows the type: the person hears of it then,
// not while the database file is locked, with the text on the clipboard.
TEST_F(ReportOutputTest, AViewerThatGivesUpAfterTheHandOverSaysWhereTheWorkbookIs)
{
    const QString noViewer = StandInOpener::givingUp(folder.path());
    const StandInOpener opener(noViewer);
    const QString ran = noViewer + QStringLiteral(".ran");
    ScriptedUi ui;
    {
        ImmediateTransaction busy(db());  // another action of this program holds the file
        EXPECT_EQ(deliver(), ReportOutput::Result::Workbook);
        EXPECT_EQ(clipboardWrites, 0);
        ASSERT_TRUE(runEventsUntil([&] { return QFile::exists(ran); }));
        runEventsFor(300);
        EXPECT_TRUE(ui.messages().empty());
        busy.commit();
    }
    ui.expectMessage(QStringLiteral("No program could show the report."));
    ASSERT_TRUE(runEventsUntil([&] { return !ui.messages().empty(); }));
    expectNotShownMessage(ui, clipboard);
}

// The clipboard stands in for a missing spreadsheet program only: a workbook
// that cannot be written is told with its cause.
TEST_F(ReportOutputTest, AFileWhereTheFolderShouldBeIsToldAsSuch)
{
    {
        QFile blocker(reportFolder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    ScriptedUi ui;
    const QString expected = QStringLiteral("Could not create ") + reportFolder +
                             QStringLiteral(".\r\n\r\nPart of that path is a file where a folder should be, or a "
                                            "folder where the file should be.");
    ui.expectMessage(expected);
    EXPECT_EQ(deliver(), ReportOutput::Result::NotWritten);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text, expected);
    EXPECT_EQ(ui.messages().back().title, QStringLiteral("Report not saved"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(clipboardWrites, 0);
}

// A program folder two desk logins share: its reports folder belongs to the
// other login, of this login's group, and is open to everyone. This user may
// write in it but change nothing about the folder itself; the reports go
// there, and the folder is left as it is.
TEST_F(ReportOutputTest, AReportsFolderOfAnotherUserTakesTheReports)
{
    ASSERT_TRUE(QDir().mkpath(reportFolder));
    const QByteArray path = QFile::encodeName(reportFolder);
    ASSERT_EQ(::chmod(path.constData(), 0777), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.constData(), 65534, ::getegid()), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    FileWrite::setFailureSeam([this](const QString& p) { return p == reportFolder ? EPERM : 0; });
    EXPECT_EQ(deliver(), ReportOutput::Result::Workbook);
    EXPECT_EQ(deliver(), ReportOutput::Result::Workbook);
    FileWrite::setFailureSeam(nullptr);
    EXPECT_EQ(workbooks().size(), 2);
    struct stat after {};
    ASSERT_EQ(::stat(path.constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0777u);
    EXPECT_EQ(after.st_uid, before.st_uid);
}

TEST_F(ReportOutputTest, TooManyRowsForASheetSaySoAndGoToTheClipboard)
{
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("more rows than a worksheet can hold"));
    EXPECT_EQ(deliver(Sheet::maxRows + 1), ReportOutput::Result::Clipboard);
    EXPECT_TRUE(workbooks().isEmpty());
    EXPECT_EQ(clipboardWrites, 1);
}

TEST(ReportTextTest, LinesEndInCrLfAndALongLineIsKeptWhole)
{
    ReportText t;
    QString line = QStringLiteral("first");
    t.appendReportLine(line);
    EXPECT_EQ(line, QStringLiteral("first\r\n"));  // the caller's copy carries the CR LF too
    const QString longLine(45000, QLatin1Char('x'));
    QString copy = longLine;
    t.appendReportLine(copy);
    t.appendFields({QString(), QStringLiteral("tab\tinside"), QString()});
    EXPECT_EQ(t.used(), QStringLiteral("first\r\n") + longLine + QStringLiteral("\r\n\ttab\tinside\t\r\n"));
}

// Another login's program stopped while it writes a report (in a debugger, on
// a share that hangs) keeps the reports folder's lock. A report run then waits
// for it once, a few seconds at most, with the busy pointer and a line naming
// the folder after about a second; the workbook is written and opened all the
// same, and the person is told that the old workbooks were not cleared.
TEST_F(ReportOutputTest, AReportsFolderAnotherLoginHoldsIsWaitedForOnceBrieflyInSight)
{
    using namespace std::chrono_literals;
    addAudit(QDateTime(QDate(2024, 2, 10), QTime(9, 0)), QStringLiteral("Ann"), QStringLiteral("log-in"));
    ASSERT_TRUE(QDir().mkpath(reportFolder));
    const StoppedLockHolder holder(reportFolder);
    ASSERT_TRUE(holder.holds());
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgXLQuery"), [](QDialog& d) {
        namedChild<QDateEdit>(d, "dpFrom")->setDate(QDate(2024, 2, 10));
        namedChild<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 2, 11));
        namedChild<QPushButton>(d, "cmdRun")->click();
        return d.result();
    });
    ui.expectMessage(QStringLiteral("were not cleared"));
    const auto start = std::chrono::steady_clock::now();
    showSecurityAudit(main);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(cellText(readWorkbook(), 4, 2), QStringLiteral("Ann"));
    ASSERT_EQ(ui.waitingLines().size(), 1u);
    EXPECT_TRUE(ui.waitingLines().front().text.contains(reportFolder)) << ui.waitingLines().front().text.toStdString();
    EXPECT_TRUE(ui.waitingLines().front().busyPointer);
    EXPECT_GE(ui.waitingLines().front().at - start, 900ms);
    EXPECT_FALSE(ui.waitingLineUp());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages().front().text.contains(reportFolder));
    EXPECT_EQ(ui.messages().front().icon, MsgIcon::Information);
}

} // namespace
