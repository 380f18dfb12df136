/*
 * Tests the booking summary report through its parts and end to end. gather picks the bookings
 * with a night inside the period, one row per booked room, and writeText and writeSheet lay those
 * rows out. showBookingSummary runs the whole flow through the dlgXLQuery dialog, then copies text
 * to the clipboard or writes a workbook to reportFolder. The fixture's four bookings cover a stay
 * across the period, an arrival on the last day, a departure on the first day (not listed) and a
 * second booking on the same account. ScriptedUi answers the dialog and checks the expected
 * message boxes.
 */
#include "ReportFixture.h"

#include "app/MlStringModule.h"
#include "platform/Sheet.h"
#include "reports/BookingSummaryReport.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QDialog>
#include <QPushButton>
#include <QUrl>

namespace {

// The period runs from the night of 10 February to the night of 12 February; a booking arriving on
// kTo is still listed.
const QDate kFrom(2024, 2, 10);
const QDate kTo(2024, 2, 12);

class BookingSummaryTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        addRoom(1, QStringLiteral("Blue"), 2);
        addRoom(2, QStringLiteral("Red"), 1);
        const qint32 anna = addClient(QStringLiteral("Anna"), QStringLiteral("Smith"), QStringLiteral("Acme"));
        const qint32 bob = addClient(QStringLiteral("Bob"), QStringLiteral("Jones"));
        const qint32 lee = addClient(QString(), QStringLiteral("=Lee"));
        // The 101 shows as the Inv. No. of every row on this account, and the two payments make
        // PaidToDate 50 + 25.5 = 75.5.
        account = addAccount(anna, 101);
        addPayment(account, 50);
        addPayment(account, 25.5);

        // Arrives before the period and leaves after it; two rooms on one account.
        BookingSpec b1;
        b1.from = QDate(2024, 2, 8);
        b1.to = QDate(2024, 2, 14);
        b1.madeBy = anna;
        b1.account = account;
        // Commission is this percentage of revenue: 10% of 300.99 gives 30.099, and the nett is
        // 270.891.
        b1.agentComm = 10;
        const qint32 one = addBooking(b1);
        const qint32 blue = addGuest(one, 1, bob, 2, 1, 1);
        // Only the nights of 10, 11 and 12 February fall in the period: 100 + 100 + 101 = 301,
        // averaged to 100.33, and revenue is 100.33 x 3 = 300.99, taken from the rounded average
        // rather than the raw sum.
        addRates(one, 1, QDate(2024, 2, 8), {90, 90, 100, 100, 101, 90});
        // Rate 42 does not exist in this fixture, so the Applied Rate reads "(42) not found.".
        addGuest(one, 2, anna, 1, 0, 0, 0, 42);
        // Two rates over three nights in the period: 200.25 / 2 = 100.125 shows as 100.12, and the
        // revenue is 100.12 x 3 = 300.36.
        addRates(one, 2, QDate(2024, 2, 10), {100.25, 100});
        // 2 x 5.5 = 11 on a night inside the period makes the sheet's Extras 11; the extra on 13
        // February is outside it.
        addExtra(blue, QDate(2024, 2, 11), 2, 5.5, account);
        addExtra(blue, QDate(2024, 2, 13), 1, 99, account);

        // Arrives on To, taken online with a currency, unavailable, no account.
        BookingSpec b2;
        b2.from = kTo;
        b2.to = QDate(2024, 2, 13);
        b2.madeBy = lee;
        b2.status = QStringLiteral("U");
        b2.type = QStringLiteral("N");
        b2.bookingID = 777;
        // The padded source comes out trimmed as "Web".
        b2.source = QStringLiteral(" Web ");
        b2.currency = QStringLiteral("EUR");
        b2.exchangeRate = 1.1;
        // A midnight booking time is printed as the date alone, 03/01/2024.
        b2.bookingDate = QDateTime(QDate(2024, 1, 3), QTime(0, 0));
        const qint32 two = addBooking(b2);
        addGuest(two, 2, lee, 2);
        addRates(two, 2, kTo, {80});

        // Leaves on From: not listed.
        BookingSpec b3 = b1;
        b3.from = QDate(2024, 2, 5);
        b3.to = kFrom;
        addGuest(addBooking(b3), 1, bob);

        // Last night From, the same account: its payments are not counted twice.
        BookingSpec b4 = b1;
        b4.from = QDate(2024, 2, 9);
        b4.to = QDate(2024, 2, 11);
        b4.agentComm = 0;
        b4.type = QStringLiteral("C");
        const qint32 four = addBooking(b4);
        addGuest(four, 1, bob, 3);
        // Only the 60 of 10 February lies in the period, so this row shows one night at 60.
        addRates(four, 1, QDate(2024, 2, 9), {70, 60});
    }

    void run()
    {
        ScriptedUi ui;
        // The dialog sets both dates, presses Run and hands back its own result as the modal
        // result.
        ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
            namedChild<QDateEdit>(d, "dpFrom")->setDate(kFrom);
            namedChild<QDateEdit>(d, "dpTo")->setDate(kTo);
            namedChild<QPushButton>(d, "cmdRun")->click();
            return d.result();
        });
        // The expectation is registered before the report runs, as ScriptedUi checks the message
        // boxes as they come.
        if (clipboardExpected)
            ui.expectMessage(QStringLiteral("copied to the clipboard"));
        showBookingSummary(main);
    }

    qint32 account = 0;
    // Set by a test before run() when the configuration sends the report to the clipboard.
    bool clipboardExpected = false;
};

// Six nights whose average, 145.17 / 6 = 24.195, lies on a half cent, and an
// extra of 2.5 x 1.19 = 2.975: summed and averaged in binary they leaned
// off their half cents (24.194999999999997, 2.9749999999999996).
TEST_F(ReportTest, BookingSummaryAddsNightsAndExtrasInExactDecimal)
{
    addRoom(1, QStringLiteral("Blue"), 1);
    const qint32 anna = addClient(QStringLiteral("Anna"), QStringLiteral("Smith"));
    BookingSpec b = stay(QDate(2024, 2, 10), QDate(2024, 2, 16), anna);
    b.agentComm = 10;
    const qint32 booking = addBooking(b);
    const qint32 guest = addGuest(booking, 1, anna);
    // The six nights sum to 145.17; the average rounds to 24.20, the revenue is 24.20 x 6 =
    // 145.20, and 10% commission gives 14.52.
    addRates(booking, 1, QDate(2024, 2, 10), {31.01, 19.18, 45.25, 23.79, 15.92, 10.02});
    addExtra(guest, QDate(2024, 2, 11), 2.5, 1.19, 0);
    // The stay's last night is the 15th, so all six nights fall in the period.
    const auto data = BookingSummaryReport::gather(main, QDate(2024, 2, 10), QDate(2024, 2, 15));
    ASSERT_EQ(data.rows.size(), 1u);
    const auto& row = data.rows[0];
    EXPECT_EQ(row.avgroomrate, 24.20);
    EXPECT_EQ(row.nights, 6);
    EXPECT_EQ(row.revenue, 145.20);
    EXPECT_EQ(row.agentcomm, 14.52);
    EXPECT_EQ(row.extras, 2.98);
}

// Amounts far below a cent (only another program writes such) are worked out
// like any other: the average of three nights of 10^-300 is 0.00, and the
// period is reported whole, the other booking as it stands.
TEST_F(ReportTest, BookingSummaryOverAmountsFarBelowACentShowsThemAsZero)
{
    addRoom(1, QStringLiteral("Blue"), 1);
    addRoom(2, QStringLiteral("Red"), 2);
    const qint32 anna = addClient(QStringLiteral("Anna"), QStringLiteral("Smith"));
    BookingSpec tiny = stay(QDate(2024, 2, 10), QDate(2024, 2, 13), anna);
    tiny.agentComm = 10;
    tiny.account = addAccount(anna);
    addPayment(tiny.account, 1e-300);
    const qint32 booking = addBooking(tiny);
    const qint32 guest = addGuest(booking, 1, anna);
    addRates(booking, 1, QDate(2024, 2, 10), {1e-300, 2e-300, 1e-300});
    addExtra(guest, QDate(2024, 2, 11), 3, 1e-300, tiny.account);
    const qint32 other = addBooking(stay(QDate(2024, 2, 10), QDate(2024, 2, 12), anna));
    addGuest(other, 2, anna);
    // (60.03 + 40) / 2 = 50.015 shows as 50.02, and the revenue is 50.02 x 2 = 100.04; without
    // agentComm the commission is 0.
    addRates(other, 2, QDate(2024, 2, 10), {60.03, 40});
    const auto data = BookingSummaryReport::gather(main, QDate(2024, 2, 10), QDate(2024, 2, 12));
    ASSERT_EQ(data.rows.size(), 2u);
    for (const auto& row : data.rows) {
        // Prints the booking id, so a failure shows which of the two rows broke.
        SCOPED_TRACE(row.bbbookingid);
        const bool isTiny = row.bbbookingid == booking;
        EXPECT_EQ(row.avgroomrate, isTiny ? 0.0 : 50.02);
        EXPECT_EQ(row.revenue, isTiny ? 0.0 : 100.04);
        EXPECT_EQ(row.agentcomm, 0.0);
        EXPECT_EQ(row.extras, 0.0);
        // The tiny booking's payment of 1e-300 shows as zero, and the other booking has no
        // account.
        EXPECT_EQ(row.payments, 0.0);
    }
}

TEST_F(BookingSummaryTest, ClipboardTextByteForByte)
{
    // This setting sends the report to the clipboard instead of a workbook, so run() must expect
    // the clipboard message.
    folder.writeConfig({QStringLiteral("ReportsToClipboard=Y")});
    clipboardExpected = true;
    run();
    // Rows come in arrival order, 8, 9 and 12 February. Only the first row of booking 1 carries
    // its account's 75.5 in PaidToDate; the Red row and booking 4 show 0.
    EXPECT_EQ(clipboard,
              crlf({QStringLiteral("Bookings Report from 10/02/2024 to 12/02/2024"),
                    QStringLiteral("Booking ID\tArrive Date\tLast Night\tMade By\tCompany\tGuest Name\tAdults\tChildren\t"
                                   "Avg Rate\tNights\tRevenue\tCommission\tNett\tRoom Name\tAccount ID\tInv. No.\t"
                                   "Pro forma\tType\tQVID\tSource\tBooking Date\tStatus\tPaidToDate\tApplied Rate\t"
                                   "Currency\tEx.Rate"),
                    QStringLiteral("1\t08/02/2024\t13/02/2024\tAnna Smith\tAcme\tBob Jones\t2\t2\t100.33\t3\t300.99\t"
                                   "30.099\t270.891\tBlue\t1\t101\t\tOff-line Booking\t0\t\t02/01/2024 09:30:00"
                                   "\tConfirmed\t75.5\tManual rates\t\t"),
                    QStringLiteral("1\t08/02/2024\t13/02/2024\tAnna Smith\tAcme\tAnna Smith @ Acme\t1\t0\t100.12\t3\t"
                                   "300.36\t30.036\t270.324\tRed\t1\t101\t\tOff-line Booking\t0\t\t02/01/2024 "
                                   "09:30:00\tConfirmed\t0\t(42) not found.\t\t"),
                    QStringLiteral("4\t09/02/2024\t10/02/2024\tAnna Smith\tAcme\tBob Jones\t3\t0\t60\t1\t60\t0\t60\t"
                                   "Blue\t1\t101\t\tOnline Booking\t0\t\t02/01/2024 09:30:00\tConfirmed\t0\t"
                                   "Manual rates\t\t"),
                    QStringLiteral("2\t12/02/2024\t12/02/2024\t =Lee\t\t=Lee\t2\t0\t80\t1\t80\t0\t80\tRed\t\t\t\t"
                                   "Online Booking\t777\tWeb\t03/01/2024\tUnavailable\t0\tManual rates\tEUR\t1.1")}));
}

TEST_F(BookingSummaryTest, SheetWithSubtotalsFormatsAndFilter)
{
    run();
    const Sheet s = readWorkbook();
    EXPECT_EQ(cellText(s, 1, 1), QStringLiteral("Bookings Report from 10/02/2024 to 12/02/2024"));
    EXPECT_EQ(cellText(s, 3, 16), QStringLiteral("A/C ID"));
    EXPECT_EQ(cellText(s, 3, 27), QStringLiteral("Ex.Rate"));
    EXPECT_TRUE(s.effectiveStyle(3, 27).bold.value_or(false));
    // Data rows 4 to 7, an empty row, subtotals in row 9.
    EXPECT_EQ(cellText(s, 4, 2), QStringLiteral("2024-02-08 00:00:00"));
    EXPECT_EQ(s.effectiveStyle(4, 2).numFormat, QStringLiteral("ddd dd mmm"));
    EXPECT_EQ(s.effectiveStyle(4, 2).align, HAlign::Left);
    // The sheet keeps nett as a formula over revenue and commission, and cellText gives the
    // formula with its value.
    EXPECT_EQ(cellText(s, 4, 13), QStringLiteral("=k4-l4 -> 270.891"));
    // The sheet has an Extras column (14) that the text lacks, giving it 27 columns against 26.
    EXPECT_EQ(cellText(s, 4, 14), QStringLiteral("11"));
    EXPECT_EQ(cellText(s, 4, 22), QStringLiteral("2024-01-02 09:30:00"));
    EXPECT_EQ(cellText(s, 4, 24), QStringLiteral("75.5"));
    EXPECT_EQ(cellText(s, 4, 18), QString());  // no pro forma: empty
    EXPECT_EQ(cellText(s, 7, 4), QStringLiteral(" =Lee"));
    // A name starting with "=" is stored as text, so no spreadsheet reads it as a formula.
    EXPECT_EQ(s.cell(7, 4)->kind, CellKind::Text);
    EXPECT_EQ(cellText(s, 7, 26), QStringLiteral("EUR"));
    EXPECT_EQ(cellText(s, 7, 27), QStringLiteral("1.1"));
    EXPECT_EQ(cellText(s, 4, 26), QString());
    EXPECT_EQ(cellText(s, 8, 11), QString());
    // SUBTOTAL with 9 sums the range: 300.99 + 300.36 + 60 + 80 = 741.35.
    EXPECT_EQ(cellText(s, 9, 11), QStringLiteral("=subtotal(9,k4:k7) -> 741.35"));
    EXPECT_EQ(cellText(s, 9, 24), QStringLiteral("=subtotal(9,x4:x7) -> 75.5"));
    EXPECT_EQ(s.effectiveStyle(9, 24).numFormat, NumFormat::money);
    EXPECT_EQ(s.effectiveStyle(9, 1).align, HAlign::Center);
    EXPECT_EQ(s.effectiveStyle(5, 17).align, HAlign::Center);
    EXPECT_EQ(s.effectiveStyle(5, 15).numFormat, std::nullopt);
    ASSERT_TRUE(s.autoFilter());
    // The filter spans the heading row 3 to the last data row 7 across all 27 columns.
    EXPECT_EQ(*s.autoFilter(), (CellRange{3, 1, 7, 27}));
}

TEST_F(BookingSummaryTest, AnEmptyPeriodKeepsHeadingsAndTotalsOverNothing)
{
    ReportText text;
    const auto data = BookingSummaryReport::gather(main, QDate(2025, 1, 1), QDate(2025, 1, 31));
    EXPECT_TRUE(data.rows.empty());
    Sheet s;
    BookingSummaryReport::writeSheet(s, QDate(2025, 1, 1), QDate(2025, 1, 31), data);
    EXPECT_EQ(cellText(s, 3, 25), QStringLiteral("Applied Rate"));
    EXPECT_EQ(cellText(s, 3, 26), QString());
    // With no data rows, the totals sit in row 5, and the range runs from row 4 back to heading
    // row 3; the computed total is 0.
    EXPECT_EQ(cellText(s, 5, 11), QStringLiteral("=subtotal(9,k4:k3) -> 0"));
    EXPECT_EQ(cellText(s, 5, 13), QStringLiteral("=subtotal(9,m4:m3) -> 0"));
    BookingSummaryReport::writeText(text, QDate(2025, 1, 1), QDate(2025, 1, 31), data);
    // Two line endings: only the title and heading lines are written.
    EXPECT_EQ(text.used().count(QStringLiteral("\r\n")), 2);
}

// The sheet's headings follow the language; the text keeps four fixed English
// ones and has no Extras column.
TEST_F(BookingSummaryTest, SpanishHeadingsOfTheSheetAndTheText)
{
    // The language is restored before any assertion, so an ASSERT that returns early cannot leave
    // it changed for later tests.
    changeLanguage(3082, QString());
    const auto data = BookingSummaryReport::gather(main, kFrom, kTo);
    Sheet s;
    BookingSummaryReport::writeSheet(s, kFrom, kTo, data);
    ReportText text;
    BookingSummaryReport::writeText(text, kFrom, kTo, data);
    changeLanguage(1033, QString());
    EXPECT_EQ(cellText(s, 3, 2), QStringLiteral("Fecha llegada"));
    EXPECT_EQ(cellText(s, 3, 5), QStringLiteral("Empresa"));
    EXPECT_EQ(cellText(s, 3, 11), QStringLiteral("Ingresos"));
    EXPECT_EQ(cellText(s, 3, 13), QStringLiteral("Neto"));
    EXPECT_EQ(cellText(s, 3, 16), QStringLiteral("A/C ID"));
    const QStringList heads = text.used().split(QStringLiteral("\r\n")).at(1).split(QLatin1Char('\t'));
    ASSERT_EQ(heads.size(), 26);  // 24 and the two currency columns
    EXPECT_EQ(heads.at(1), QStringLiteral("Fecha llegada"));
    EXPECT_EQ(heads.at(4), QStringLiteral("Company"));
    EXPECT_EQ(heads.at(10), QStringLiteral("Revenue"));
    EXPECT_EQ(heads.at(12), QStringLiteral("Nett"));
    EXPECT_EQ(heads.at(14), QStringLiteral("Account ID"));
}

TEST_F(BookingSummaryTest, AMissingGuestClientIsToldOnceAfterTheReport)
{
    // Removes Bob Jones, client 2, who is the guest on two listed rows.
    db().execute(QStringLiteral("delete from client where surname = 'Jones'"));
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
        namedChild<QDateEdit>(d, "dpFrom")->setDate(kFrom);
        namedChild<QDateEdit>(d, "dpTo")->setDate(kTo);
        namedChild<QPushButton>(d, "cmdRun")->click();
        return d.result();
    });
    // A single message, though two rows name the missing client, and the workbook is still
    // written.
    ui.expectMessage(QStringLiteral("Could not find client (2)"));
    showBookingSummary(main);
    EXPECT_EQ(workbooks().size(), 1);
}

// A meal plan another program damaged does not stop the report: its rate
// shows the room type alone, and one box names the value after the report.
TEST_F(BookingSummaryTest, AMealPlanThatCannotBeReadIsLeftOutAndNamedOnce)
{
    db().execute(QStringLiteral("insert into roomtype (bbrtid, rtname) values (1, 'Double')"));
    db().execute(QStringLiteral("insert into ratecode (bbrateid, source, sourceid) values (42, 'R', 10)"));
    // Four unreadable meal plan values, each expected to give the same message and the same
    // report.
    for (const char* plan : {"-1", "'abc'", "8", "1e999"}) {
        SCOPED_TRACE(plan);
        // Clears the table, so each pass has only the row inserted next.
        db().execute(QStringLiteral("delete from rtmealplan"));
        db().execute(QStringLiteral("insert into rtmealplan (bbmealplanrc, bbrtid, bbmealplanid) values (10, 1, %1)")
                         .arg(QLatin1String(plan)));
        // Removes earlier workbooks, so workbooks() counts only this pass's output.
        for (const QString& old : workbooks())
            QFile::remove(QDir(reportFolder).filePath(old));
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
            namedChild<QDateEdit>(d, "dpFrom")->setDate(kFrom);
            namedChild<QDateEdit>(d, "dpTo")->setDate(kTo);
            namedChild<QPushButton>(d, "cmdRun")->click();
            return d.result();
        });
        ui.expectMessage(QStringLiteral("The value that cannot be read is column BBMealPlanID of table rtmealplan, "
                                        "in the row whose BBMealPlanRC is 10. The report was made, that rate shown "
                                        "without its meal plan."));
        showBookingSummary(main);
        // Checks that both the dialog and the message were used up.
        EXPECT_TRUE(ui.done());
        ASSERT_EQ(workbooks().size(), 1);
        // Row 5 is the Red row, whose rate 42 now maps through ratecode to room type 1, shown as
        // "Double" without a meal plan.
        EXPECT_EQ(cellText(readWorkbook(), 5, 25), QStringLiteral("Double"));
    }
}

// A real spreadsheet program opens the workbook and finds the totals.
TEST_F(BookingSummaryTest, LibreOfficeReadsTheTotals)
{
    QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    run();
    ASSERT_EQ(workbooks().size(), 1);
    const QString book = QDir(reportFolder).filePath(workbooks().first());
    QTemporaryDir out;
    QTemporaryDir profile;  // its own profile, so a running instance does not take the job
    QProcess p;
    // LibreOffice takes the profile location as a file URL, hence the conversion of the temporary
    // path.
    p.start(office, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                     QStringLiteral("--outdir"), out.path(), book});
    // Waits up to two minutes for the conversion.
    ASSERT_TRUE(p.waitForFinished(120000));
    // The CSV is named after the workbook's base name.
    QFile csv(QDir(out.path()).filePath(QFileInfo(book).completeBaseName() + QStringLiteral(".csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << p.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(csv.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 9);
    const QString totals = lines.at(8);  // row 9
    // The totals are worked out by the spreadsheet itself: revenue 741.35, commission 60.135, nett
    // 681.215 and extras 11.
    EXPECT_TRUE(totals.contains(QStringLiteral(",741.35,60.135,681.215,11,"))) << totals.toStdString();
    EXPECT_TRUE(totals.contains(QStringLiteral(",75.5,"))) << totals.toStdString();
    // Index 6 is row 7, booking 2's row; "=Lee" appearing there as written shows it was read as
    // text, not as a formula.
    EXPECT_TRUE(lines.at(6).contains(QStringLiteral("=Lee"))) << lines.at(6).toStdString();
}

} // namespace
