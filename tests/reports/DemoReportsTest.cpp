// Every one of the twelve reports, run from its criteria window with the
// dates it opens on, has rows on the demo a newcomer first runs.
#include "ReportFixture.h"

#include "app/StatusLists.h"
#include "platform/Sheet.h"
#include "app/MlStringModule.h"
#include "reports/ReportFormat.h"
#include "reports/TransactionsCriteriaForm.h"
#include "reports/TransactionsReport.h"
#include "reports/XLReport.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QDialog>
#include <QPushButton>

namespace
{

class DemoReports : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        TransactionsReport::criteriaAsker() = askTransactionCriteria;
        main.setDB(folder.createDemoDatabase(QStringLiteral("demo.db"), 6));
        loadStatuses(db());
        main.loadRoomList();
        main.loadRoomTypes();
        main.enterPassword();
    }
    void TearDown() override
    {
        TransactionsReport::criteriaAsker() = nullptr;
        ReportTest::TearDown();
    }
};

TEST_F(DemoReports, EveryReportHasRows)
{
    // The criteria window of each report and its run button.
    const struct {
        int report;
        const char* window;
        const char* run;
    } reports[] = {{1, "dlgXLQuery", "cmdRun"},          {2, "dlgXLQuery", "cmdRun"},
                   {3, "dlgXLQuery", "cmdRun"},          {4, "dlgClientRSearch", "cmdOK"},
                   {5, "dlgXLQuery", "cmdRun"},          {6, "dlgXLQuery", "cmdRun"},
                   {7, "dlgXLQuery", "cmdRun"},          {8, nullptr, nullptr},
                   {9, "dlgClientTranSearch", "cmdSearch"}, {10, "dlgXLQuery", "cmdRun"},
                   {11, "dlgXLQuery", "cmdRun"},         {12, "dlgXLQuery", "cmdRun"}};
    for (const auto& r : reports) {
        for (const QString& old : workbooks())
            QFile::remove(QDir(reportFolder).filePath(old));
        {
            ScriptedUi ui;
            if (r.window)
                ui.expectModal(QString::fromLatin1(r.window), [&](QDialog& d) {
                    namedChild<QPushButton>(d, r.run)->click();
                    return d.result();
                });
            XLReport(main).initialise(r.report);
        }
        ASSERT_EQ(workbooks().size(), 1) << "report " << r.report;
        const Sheet sheet = readWorkbook();
        // A title, headings and at least a few rows.
        EXPECT_GT(sheet.rowCount(), 5) << "report " << r.report;
    }
}

// A system whose short date spells the month in English ("14 Dec 2026")
// gives Spanish titles Spanish dates; English keeps the system's form.
TEST(ReportDates, SpanishTitlesTakeNoEnglishMonth)
{
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    const QDate day(2026, 12, 14);
    const QString system = ReportFormat::shortDate(day);
    changeLanguage(3082, QString());
    const QString spanish = ReportFormat::shortDate(day);
    changeLanguage(1033, QString());
    QLocale::setDefault(before);
    EXPECT_EQ(system, QLocale::c().toString(day, QLocale::ShortFormat));
    EXPECT_EQ(spanish, QLocale(QLocale::Spanish, QLocale::Spain).toString(day, QLocale::ShortFormat));
    EXPECT_FALSE(spanish.contains(QStringLiteral("Dec")));
}

} // namespace
