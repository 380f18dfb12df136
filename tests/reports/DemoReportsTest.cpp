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
#include <map>
#include <vector>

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

// A damaged amount (a text that is no number, or bytes, where money belongs)
// is never added up as 0: every report that reads it is refused with that
// cause in the chosen language, and no workbook is written.
TEST_F(DemoReports, ADamagedAmountRefusesEveryReportThatReadsIt)
{
    const struct {
        const char* plant;
        std::vector<int> reports;
    } cases[] = {{"update extra set price = 'abc'", {2, 3, 7}},
                 {"update extra set qty = x'01'", {2, 3, 7}},
                 {"update dailyrate set roomrate = 'abc'", {2, 7, 10}},
                 {"update booking set agentcomm = 'ten'", {2, 10}},
                 {"update booking set exchangerate = 'x' where currencycode <> ''", {2, 3}},
                 {"update payment set amount = x'00'", {2, 7, 11}},
                 {"update clienttran set amount = 'abc'", {8, 9}},
                 {"update clienttran set vat = '1,5'", {9}}};
    const struct {
        int language;
        QString cause;
    } languages[] = {{1033, QStringLiteral("A value stored in the database cannot be read as what it should be")},
                     {3082, QStringLiteral("Un valor guardado en la base de datos no se puede leer como lo que debe ser")}};
    const std::map<int, std::pair<const char*, const char*>> windows = {
        {2, {"dlgXLQuery", "cmdRun"}},  {3, {"dlgXLQuery", "cmdRun"}},  {7, {"dlgXLQuery", "cmdRun"}},
        {8, {nullptr, nullptr}},        {9, {"dlgClientTranSearch", "cmdSearch"}},
        {10, {"dlgXLQuery", "cmdRun"}}, {11, {"dlgXLQuery", "cmdRun"}}};
    for (const auto& c : cases) {
        // The table as it was, kept aside to be put back after the case.
        const QString table = QString::fromLatin1(c.plant).section(QLatin1Char(' '), 1, 1);
        db().execute(QStringLiteral("create temp table kept as select * from main.%1").arg(table));
        db().execute(QString::fromLatin1(c.plant));
        for (const auto& l : languages) {
            changeLanguage(l.language, QString());
            for (const int report : c.reports) {
                const auto& [window, run] = windows.at(report);
                ScriptedUi ui;
                if (window)
                    ui.expectModal(QString::fromLatin1(window), [&](QDialog& d) {
                        namedChild<QPushButton>(d, run)->click();
                        return d.result();
                    });
                ui.expectMessage(l.cause);
                XLReport(main).initialise(report);
                EXPECT_TRUE(ui.done()) << c.plant << ", report " << report << ", language " << l.language;
                EXPECT_TRUE(workbooks().isEmpty()) << c.plant << ", report " << report;
            }
        }
        changeLanguage(1033, QString());
        db().execute(QStringLiteral("delete from main.%1").arg(table));
        db().execute(QStringLiteral("insert into main.%1 select * from kept").arg(table));
        db().execute(QStringLiteral("drop table kept"));
    }
}

// An amount kept as infinity ("1e999", as text or as SQLite's own infinity)
// stops every report that reads it as a text that is no number does: with
// the damaged-value message naming its table, column and row, never as an
// amount out of range. A figure the report adds up in its query names the
// row it holds too.
TEST_F(DemoReports, ADamagedAmountIsNamedByItsRowWhateverItHolds)
{
    const struct {
        const char* table;
        const char* column;
        const char* key;
        std::vector<int> reports;
    } cases[] = {{"extra", "Price", "BBExtraID", {2, 3, 7}},
                 {"extra", "Qty", "BBExtraID", {2, 3, 7}},
                 {"dailyrate", "RoomRate", "BBBookingID", {2, 7, 10}},
                 {"booking", "AgentComm", "BBBookingID", {2, 10}},
                 {"payment", "Amount", "BBPaymentID", {2, 7, 11}},
                 {"clienttran", "Amount", "BBClientTranID", {8, 9}},
                 {"clienttran", "VAT", "BBClientTranID", {9}}};
    const std::map<int, std::pair<const char*, const char*>> windows = {
        {2, {"dlgXLQuery", "cmdRun"}},  {3, {"dlgXLQuery", "cmdRun"}},  {7, {"dlgXLQuery", "cmdRun"}},
        {8, {nullptr, nullptr}},        {9, {"dlgClientTranSearch", "cmdSearch"}},
        {10, {"dlgXLQuery", "cmdRun"}}, {11, {"dlgXLQuery", "cmdRun"}}};
    for (const auto& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        db().execute(QStringLiteral("create temp table kept as select * from main.%1").arg(table));
        for (const char* value : {"'abc'", "'1e999'", "-1e999"}) {
            db().execute(QStringLiteral("update main.%1 set %2 = %3").arg(table, QLatin1String(c.column),
                                                                         QLatin1String(value)));
            for (const int report : c.reports) {
                const auto& [window, run] = windows.at(report);
                ScriptedUi ui;
                if (window)
                    ui.expectModal(QString::fromLatin1(window), [&](QDialog& d) {
                        namedChild<QPushButton>(d, run)->click();
                        return d.result();
                    });
                ui.expectMessage(QStringLiteral("The value that cannot be read is column %1 of table %2, in the row "
                                                "whose %3 is ")
                                     .arg(QLatin1String(c.column), table, QLatin1String(c.key)));
                XLReport(main).initialise(report);
                EXPECT_TRUE(ui.done()) << c.table << "." << c.column << " = " << value << ", report " << report;
                EXPECT_TRUE(workbooks().isEmpty()) << c.table << "." << c.column << ", report " << report;
            }
        }
        db().execute(QStringLiteral("delete from main.%1").arg(table));
        db().execute(QStringLiteral("insert into main.%1 select * from kept").arg(table));
        db().execute(QStringLiteral("drop table kept"));
    }
}

// A quantity or price that reads as a number but whose amount (quantity
// times price) no number holds is named by its table, column and row as an
// infinity is, never told as an amount out of range.
TEST_F(DemoReports, AnExtraWhoseAmountNoNumberHoldsIsNamedByItsRow)
{
    db().execute(QStringLiteral("create temp table kept as select * from main.extra"));
    // The value named is the larger of the two.
    const struct {
        const char* column;
        const char* value;
        const char* other;
        const char* otherValue;
    } cases[] = {{"Qty", "9.9e307", "Price", "2"}, {"Price", "-9.9e307", "Qty", "2"}, {"Qty", "1e200", "Price", "1e150"}};
    for (const auto& [column, value, other, otherValue] : cases) {
        db().execute(QStringLiteral("update main.extra set %1 = %2, %3 = %4")
                         .arg(QLatin1String(column), QLatin1String(value), QLatin1String(other),
                              QLatin1String(otherValue)));
        for (const int report : {2, 3, 7}) {
            ScriptedUi ui;
            ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
                namedChild<QPushButton>(d, "cmdRun")->click();
                return d.result();
            });
            ui.expectMessage(QStringLiteral("The value that cannot be read is column %1 of table extra, in the row "
                                            "whose BBExtraID is ")
                                 .arg(QLatin1String(column)));
            XLReport(main).initialise(report);
            EXPECT_TRUE(ui.done()) << column << " = " << value << ", report " << report;
            EXPECT_TRUE(workbooks().isEmpty()) << column << " = " << value << ", report " << report;
        }
        db().execute(QStringLiteral("delete from main.extra"));
        db().execute(QStringLiteral("insert into main.extra select * from kept"));
    }
    db().execute(QStringLiteral("drop table kept"));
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
