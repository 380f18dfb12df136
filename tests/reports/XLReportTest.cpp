/*
 * Tests the criteria window shared by the numbered spreadsheet reports. `shownFor` opens report n
 * through `XLReport::initialise`, uses `look` to snapshot the dialog's widgets into a `Shown`, and
 * cancels. The tests check the default dates per report, the date check on Run, the calendar
 * orientation stored in the REPORT1 preference, numbers that open nothing, and the permission
 * gate.
 */
#include "ReportFixture.h"

#include "app/Preferences.h"
#include "platform/Clock.h"
#include "records/QVGroup.h"
#include "records/QVUser.h"
#include "reports/TransactionsReport.h"
#include "reports/XLReport.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A snapshot of the dialog, taken while it is still open so later cases can compare plain values.
struct Shown {
    QString title;
    QDate from;
    QDate to;
    bool toVisible = false;
    bool orientationVisible = false;
    bool portrait = false;
    QString fromLabel;
};

Shown look(QDialog& d)
{
    Shown s;
    s.title = namedChild<QGroupBox>(d, "frmXL")->title();
    s.from = namedChild<QDateEdit>(d, "dpFrom")->date();
    s.to = namedChild<QDateEdit>(d, "dpTo")->date();
    s.toVisible = namedChild<QDateEdit>(d, "dpTo")->isVisible();
    // True only when both orientation buttons are visible.
    s.orientationVisible = namedChild<QRadioButton>(d, "opPortrait")->isVisible()
        && namedChild<QRadioButton>(d, "opLandscape")->isVisible();
    s.portrait = namedChild<QRadioButton>(d, "opPortrait")->isChecked();
    s.fromLabel = namedChild<QLabel>(d, "lblFrom")->text();
    return s;
}

void click(QDialog& d, const char* name)
{
    namedChild<QPushButton>(d, name)->click();
}

class XLReportTest : public ReportTest {
protected:
    // Opens report n's criteria window, looks at it and cancels.
    Shown shownFor(int n)
    {
        Shown shown;
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
            shown = look(d);
            click(d, "cmdCancel");
            return d.result();
        });
        XLReport(main).initialise(n);
        return shown;
    }

    // Holds the calendar's orientation: empty until a run stores one.
    QString report1() { return readPreference(db(), QStringLiteral("REPORT1")); }
};

TEST_F(XLReportTest, PeriodReportsOpenOnTheWholeCurrentMonth)
{
    // A fixed time mid-month, so "whole current month" has exact ends.
    Clock::setNow(QDateTime(QDate(2023, 2, 17), QTime(8, 0)));
    const struct {
        int report;
        QString title;
    } cases[] = {{2, "Booking Summary"}, {3, "Extras Report"},  {7, "Outstanding Accounts"},
                 {10, "Marketing Report"}, {11, "Payments Report"}, {12, "Security Audit"}};
    for (const auto& c : cases) {
        const Shown s = shownFor(c.report);
        EXPECT_EQ(s.title, c.title) << c.report;
        EXPECT_EQ(s.from, QDate(2023, 2, 1)) << c.report;
        // February 2023 is not a leap year, so the month ends on the 28th.
        EXPECT_EQ(s.to, QDate(2023, 2, 28)) << c.report;
        EXPECT_TRUE(s.toVisible) << c.report;
        EXPECT_FALSE(s.orientationVisible) << c.report;
    }
    // Arrivals/Departures opens on today for both dates.
    const Shown arrivals = shownFor(5);
    EXPECT_EQ(arrivals.title, QStringLiteral("Arrivals/Departures"));
    EXPECT_EQ(arrivals.from, QDate(2023, 2, 17));
    EXPECT_EQ(arrivals.to, QDate(2023, 2, 17));
    const Shown inHouse = shownFor(6);
    EXPECT_EQ(inHouse.title, QStringLiteral("In-House Report"));
    // Compared as shown, leading space included. This report uses only the From date, and To is
    // hidden.
    EXPECT_EQ(inHouse.fromLabel, QStringLiteral(" Up to Date"));
    EXPECT_EQ(inHouse.from, QDate(2023, 2, 17));
    EXPECT_FALSE(inHouse.toVisible);
    // Cancelling every window makes no workbook and stores no orientation.
    EXPECT_TRUE(workbooks().isEmpty());
    EXPECT_TRUE(report1().isEmpty());
}

TEST_F(XLReportTest, CalendarOrientationIsRememberedOnlyByARun)
{
    // Nothing stored: portrait over the month.
    Shown s = shownFor(1);
    EXPECT_EQ(s.title, QStringLiteral("Calendar Printout"));
    EXPECT_TRUE(s.orientationVisible);
    EXPECT_TRUE(s.portrait);
    // The fixture's today is January 15, 2024, so the month is January 1 to 31.
    EXPECT_EQ(s.from, QDate(2024, 1, 1));
    EXPECT_EQ(s.to, QDate(2024, 1, 31));
    EXPECT_TRUE(report1().isEmpty());

    // Landscape chosen, then From after To: refused, nothing stored, the window stays.
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
            // Landscape is chosen but not yet run, so it must not be stored.
            namedChild<QRadioButton>(d, "opLandscape")->setChecked(true);
            namedChild<QDateEdit>(d, "dpFrom")->setDate(QDate(2024, 1, 20));
            namedChild<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 1, 19));
            click(d, "cmdRun");
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.result(), QDialog::Rejected);
            EXPECT_TRUE(report1().isEmpty());
            EXPECT_EQ(look(d).from, QDate(2024, 1, 20));
            click(d, "cmdCancel");
            return d.result();
        });
        // A critical box titled "Incorrect dates" is shown, while the dialog stays open with its
        // dates kept.
        ui.expectMessage(QStringLiteral("From date cannot be later than To date."));
        XLReport(main).initialise(1);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages().front().title, QStringLiteral("Incorrect dates"));
        EXPECT_EQ(ui.messages().front().icon, MsgIcon::Critical);
    }
    EXPECT_TRUE(report1().isEmpty());

    // Equal dates run; the choice at Run is stored.
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
            namedChild<QRadioButton>(d, "opLandscape")->setChecked(true);
            namedChild<QDateEdit>(d, "dpFrom")->setDate(QDate(2024, 1, 20));
            namedChild<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 1, 20));
            click(d, "cmdRun");
            return d.result();
        });
        XLReport(main).initialise(1);
    }
    // Equal dates pass the check, and the run stores "L" and makes one workbook.
    EXPECT_EQ(report1(), QStringLiteral("L"));
    EXPECT_EQ(workbooks().size(), 1);

    // Stored landscape: today and 13 days on.
    s = shownFor(1);
    EXPECT_FALSE(s.portrait);
    // Landscape changes the default period to today plus 13 days: January 15 to 28.
    EXPECT_EQ(s.from, QDate(2024, 1, 15));
    EXPECT_EQ(s.to, QDate(2024, 1, 28));
    EXPECT_EQ(report1(), QStringLiteral("L"));
}

TEST_F(XLReportTest, NumbersWithoutAWindowShowNothing)
{
    // Report 9 asks through the hook, which returns no criteria. Numbers 0, 13 and -1 open
    // nothing, so no window, box or workbook appears.
    ScriptedUi ui;  // any window or box would fail the test
    // 9 when the person leaves the ledger search without criteria.
    TransactionsReport::criteriaAsker() = [](AppContext&, const TransactionsReport::Criteria&) {
        return std::optional<TransactionsReport::Criteria>();
    };
    for (int n : {0, 9, 13, -1})
        XLReport(main).initialise(n);
    EXPECT_TRUE(workbooks().isEmpty());
}

TEST_F(XLReportTest, ReportsNeedTheRightExceptTheCalendarAndClientReports)
{
    // A group with no rights given here, and a user in it who logs in below.
    QVGroup desk;
    desk.GroupID = 1;
    desk.GroupName = QStringLiteral("Desk");
    desk.update(db());
    QVUser user;
    user.UserID = 5;
    user.UserName = QStringLiteral("zoe");
    user.Password = QStringLiteral("pw");
    user.GroupID = 1;
    user.update(db());
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgPassword"), [](QDialog& d) {
            auto* list = namedChild<QComboBox>(d, "cboUserName");
            // Picks the user by item data, the user id 5, rather than by shown name.
            list->setCurrentIndex(list->findData(5));
            namedChild<QLineEdit>(d, "txtPassword")->setText(QStringLiteral("pw"));
            click(d, "cmdOK");
            return d.result();
        });
        ASSERT_TRUE(main.enterPassword());
    }
    ScriptedUi ui;
    // The security audit and booking summary are refused with a message, but the calendar printout
    // still opens its window.
    ui.expectMessage(QStringLiteral("permission doesn't allow"));
    showSecurityAudit(main);
    ui.expectMessage(QStringLiteral("permission doesn't allow"));
    showBookingSummary(main);
    ui.expectModal(QStringLiteral("dlgXLQuery"), [](QDialog& d) {
        click(d, "cmdCancel");
        return d.result();
    });
    showCalendarPrintout(main);
}

} // namespace
