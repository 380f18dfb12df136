#include "ReportFixture.h"

#include "platform/Clock.h"
#include "platform/Sheet.h"
#include "reports/ReportOutput.h"
#include "reports/ReportText.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using ReportOutputTest = ReportTest;

ReportOutput::Result deliver(qint32 lastRow = 2)
{
    return ReportOutput::deliver(
        QStringLiteral("Test Report"), [lastRow](Sheet& s) { s.setText(lastRow, 1, QStringLiteral("x")); },
        [](ReportText& t) { t.appendFields({QStringLiteral("  a"), QStringLiteral("b")}); });
}

TEST_F(ReportOutputTest, WorkbooksArePrivateUniqueAndOpened)
{
    EXPECT_EQ(deliver(), ReportOutput::Result::Workbook);
    EXPECT_EQ(deliver(), ReportOutput::Result::Workbook);  // same second: another name
    const QStringList files = workbooks();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files.at(0), QStringLiteral("Test Report 2024-01-15 10.00.00 (2).xlsx"));
    EXPECT_EQ(files.at(1), QStringLiteral("Test Report 2024-01-15 10.00.00.xlsx"));
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last(), ReportOutput::lastWorkbook());
    // Nobody but the owner may even list the folder or read a workbook.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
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

TEST_F(ReportOutputTest, AWorkbookNoProgramOpensIsKeptAndTheTextGoesToTheClipboardToo)
{
    openSucceeds = false;
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("No program could be found to open "));
    EXPECT_EQ(deliver(), ReportOutput::Result::WorkbookAndClipboard);
    const QString path = ReportOutput::lastWorkbook();
    EXPECT_EQ(ui.messages().front().text,
              QStringLiteral("No program could be found to open ") + path
                  + QStringLiteral("\r\nThe report was also copied to the clipboard.\r\nOpen a Windows application "
                                   "and click Paste."));
    EXPECT_EQ(ui.messages().front().title, QStringLiteral("Report now on Windows clipboard"));
    EXPECT_EQ(ui.messages().front().icon, MsgIcon::Information);
    // Leading blanks of the text go; the rest stays as built.
    EXPECT_EQ(clipboard, QStringLiteral("a\tb\r\n"));
    EXPECT_EQ(workbooks(), QStringList{QFileInfo(path).fileName()});
    EXPECT_EQ(readWorkbook().displayText(2, 1), QStringLiteral("x"));
}

TEST_F(ReportOutputTest, AnUnwritableFolderFallsBackToTheClipboard)
{
    QFile blocker(reportFolder);  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("copied to the clipboard"));
    EXPECT_EQ(deliver(), ReportOutput::Result::Clipboard);
    EXPECT_TRUE(opened.isEmpty());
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

} // namespace
