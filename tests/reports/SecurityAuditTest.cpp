/*
 * Tests the security audit report against five audit rows placed around 10–11 February. run fills
 * the criteria window through ScriptedUi and, when clipboardExpected is set, also expects the
 * notice that the report went to the clipboard. The tests check the workbook's layout and row
 * order, the exact clipboard text when the config sends reports there, one-day and empty periods,
 * and that a database failure is shown in each language with nothing written.
 */
#include "ReportFixture.h"

#include "app/MlStringModule.h"
#include "platform/DbError.h"
#include "platform/Sheet.h"
#include "platform/Ui.h"
#include "reports/XLReport.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QDateEdit>
#include <QDialog>
#include <QPushButton>

namespace {

class SecurityAuditTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // The rows sit one second before, at, and just after the edges of 10–11 February, so that
        // period must keep the middle three and drop "early" and "late".
        addAudit(QDateTime(QDate(2024, 2, 9), QTime(23, 59, 59)), QStringLiteral("early"), QStringLiteral("before"));
        addAudit(QDateTime(QDate(2024, 2, 11), QTime(23, 59, 59)), QStringLiteral("Bob"), QStringLiteral("last second"));
        // Inserted after Bob's later row, so the expected order shows the report sorts by audit
        // date, not by insertion.
        addAudit(QDateTime(QDate(2024, 2, 10), QTime(0, 0)), QStringLiteral("Ann"), QStringLiteral("=cmd|' /C calc'!A0"));
        // A tab and a CRLF inside the note, to see them carried through unchanged.
        addAudit(QDateTime(QDate(2024, 2, 10), QTime(12, 5, 7)), QStringLiteral("Ann"),
                 QStringLiteral("tab\there, line\r\nbreak"));
        addAudit(QDateTime(QDate(2024, 2, 12), QTime(0, 0)), QStringLiteral("late"), QStringLiteral("after"));
    }

    // Runs report 12 for the period through its criteria window.
    void run(const QDate& from, const QDate& to)
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
            namedChild<QDateEdit>(d, "dpFrom")->setDate(from);
            namedChild<QDateEdit>(d, "dpTo")->setDate(to);
            namedChild<QPushButton>(d, "cmdRun")->click();
            return d.result();
        });
        // A test must set clipboardExpected before calling run, because the message expectation is
        // registered here, before the report starts.
        if (clipboardExpected)
            ui.expectMessage(QStringLiteral("this report was copied to the clipboard"));
        showSecurityAudit(main);
    }

    // Set by the clipboard tests; off means a workbook is expected.
    bool clipboardExpected = false;
};

TEST_F(SecurityAuditTest, WorkbookListsTheWholeLastDayOldestFirst)
{
    run(QDate(2024, 2, 10), QDate(2024, 2, 11));
    // Exactly one workbook is opened for the period.
    ASSERT_EQ(opened.size(), 1);
    const Sheet s = readWorkbook();
    // The title is in row 1 and the headers in row 3, so data starts at row 4.
    EXPECT_EQ(cellText(s, 1, 1), QStringLiteral("Security Audit for 10/02/2024 to 11/02/2024"));
    EXPECT_EQ(s.effectiveStyle(1, 1).fontSize, 12.0);
    EXPECT_EQ(cellText(s, 3, 1) + "|" + cellText(s, 3, 2) + "|" + cellText(s, 3, 3),
              QStringLiteral("Audit Date|User|Audit Note"));
    EXPECT_TRUE(s.effectiveStyle(3, 3).bold.value_or(false));
    // In the workbook, dates read back as yyyy-MM-dd hh:mm:ss, listed oldest first.
    const QStringList expected{
        QStringLiteral("2024-02-10 00:00:00|Ann|=cmd|' /C calc'!A0"),
        QStringLiteral("2024-02-10 12:05:07|Ann|tab\there, line\r\nbreak"),
        QStringLiteral("2024-02-11 23:59:59|Bob|last second"),
    };
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(cellText(s, 4 + i, 1) + "|" + cellText(s, 4 + i, 2) + "|" + cellText(s, 4 + i, 3), expected.at(i));
        EXPECT_EQ(s.effectiveStyle(4 + i, 1).align, HAlign::Left);
    }
    EXPECT_EQ(s.cell(4, 3)->kind, CellKind::Text);  // the formula-looking note stays text
    // Row 7 is empty: only the three in-period rows are written.
    EXPECT_EQ(s.cell(7, 1), nullptr);
    EXPECT_NEAR(*s.columnWidth(1), 20, 1);
    EXPECT_NEAR(*s.columnWidth(2), 15, 1);
    EXPECT_TRUE(s.landscape());
    // The selection starts on the first data row.
    EXPECT_EQ(s.selection().firstRow, 4);
    EXPECT_EQ(clipboardWrites, 0);
}

TEST_F(SecurityAuditTest, ClipboardTextByteForByte)
{
    // This config line sends report output to the clipboard instead of a workbook.
    folder.writeConfig({QStringLiteral("ReportsToClipboard=Y")});
    clipboardExpected = true;
    run(QDate(2024, 2, 10), QDate(2024, 2, 11));
    // With clipboard output, no workbook is opened or left in the folder.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(workbooks().isEmpty());
    // The clipboard form uses a "between … and" title, dd/MM/yyyy dates and tab-separated fields;
    // the note's own tab and CRLF appear unchanged.
    EXPECT_EQ(clipboard, crlf({QStringLiteral("Security Audit between 10/02/2024 and 11/02/2024"),
                               QStringLiteral("Audit Date\tUser\tAudit Note"),
                               QStringLiteral("10/02/2024 00:00:00\tAnn\t=cmd|' /C calc'!A0"),
                               QStringLiteral("10/02/2024 12:05:07\tAnn\ttab\there, line\r\nbreak"),
                               QStringLiteral("11/02/2024 23:59:59\tBob\tlast second")}));
}

TEST_F(SecurityAuditTest, OneDayAndAnEmptyPeriod)
{
    folder.writeConfig({QStringLiteral("ReportsToClipboard=Y")});
    clipboardExpected = true;
    // Even a one-day period keeps the 23:59:59 row of that day.
    run(QDate(2024, 2, 11), QDate(2024, 2, 11));
    EXPECT_EQ(clipboard, crlf({QStringLiteral("Security Audit between 11/02/2024 and 11/02/2024"),
                               QStringLiteral("Audit Date\tUser\tAudit Note"),
                               QStringLiteral("11/02/2024 23:59:59\tBob\tlast second")}));
    // A period with no audit rows still yields the title and header lines.
    run(QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(clipboard, crlf({QStringLiteral("Security Audit between 01/03/2024 and 31/03/2024"),
                               QStringLiteral("Audit Date\tUser\tAudit Note")}));
}

TEST_F(SecurityAuditTest, ADatabaseFailureIsToldByItsCauseAndNothingIsWritten)
{
    // Any statement reading from audit throws a DbError with cause DiskError, so the report fails
    // while gathering.
    db().setStatementHook([](const QString& sql) {
        if (sql.contains(QLatin1String("from audit")))
            throw DbError(QStringLiteral("disk I/O error (select ... from audit)"), DbError::Cause::DiskError);
    });
    // Each language code is paired with the expected message and title; the technical detail is
    // the DbError text, appended unchanged.
    struct {
        int language;
        const char* text;
        const char* title;
    } const languages[] = {
        {1033,
         "The database file could not be read or written: the disk or the network failed. The report was not "
         "made.\r\n\r\nTechnical detail: disk I/O error (select ... from audit)",
         "Data Error"},
        {3082,
         "No se pudo leer o escribir el archivo de la base de datos: falló el disco o la red. No se hizo el "
         "informe.\r\n\r\nDetalle técnico: disk I/O error (select ... from audit)",
         "Error de datos"},
    };
    for (const auto& l : languages) {
        changeLanguage(l.language, QString());
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
            // Only Run is clicked, so the window's own default dates are used.
            namedChild<QPushButton>(d, "cmdRun")->click();
            return d.result();
        });
        ui.expectMessage(QString::fromUtf8(l.text));
        showSecurityAudit(main);
        // The first message shown is the error itself.
        EXPECT_EQ(ui.messages().front().text, QString::fromUtf8(l.text));
        EXPECT_EQ(ui.messages().front().title, QString::fromUtf8(l.title));
    }
    // Restores English and removes the hook so the checks below run without the forced failure.
    changeLanguage(1033, QString());
    db().setStatementHook(nullptr);
    // The busy cursor is cleared even though the report failed.
    EXPECT_FALSE(Ui::hourglass());
    EXPECT_TRUE(workbooks().isEmpty());
    EXPECT_EQ(clipboardWrites, 0);
}

} // namespace
