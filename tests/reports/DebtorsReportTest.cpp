/*
 * Tests the debtors age analysis. Some tests check the month boundaries and the bucket chosen for
 * a date, and the half-to-even rounding that decides whether a client is listed. The main test
 * builds transactions around 15 January 2024 and checks the rows from gather, the text export, and
 * the sheet with its sum formulas. The last test runs the report from the menu with no criteria
 * window.
 */
#include "ReportFixture.h"

#include "platform/Sheet.h"
#include "reports/DebtorsReport.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"
#include "support/ScriptedUi.h"

namespace {

class DebtorsReportTest : public ReportTest {
protected:
    // Adds an unpaid invoice row. The amount may be negative, and matched rows count toward the
    // balance but are left out of the age buckets.
    void tran(qint32 client, const QDateTime& when, double amount, bool matched = false)
    {
        db().execute(QStringLiteral("insert into clienttran (bbclientid, trandate, trantype, amount, matched)"
                                    " values (?, ?, 'INV', ?, ?)"),
                     {client, when, amount, matched ? 1 : 0});
    }
    void tran(qint32 client, const QDate& day, double amount, bool matched = false)
    {
        // A plain date is stored at midnight, the start of that day.
        tran(client, QDateTime(day, QTime(0, 0)), amount, matched);
    }
};

// Run on 31 May: the boundaries are 31 May, 30 April, 30 March and 29 February.
TEST_F(DebtorsReportTest, AgeBucketBoundaries)
{
    // Each boundary is one month before the previous one, and the day falls back when the month is
    // shorter: 31 May, then 30 April, then 30 March.
    const auto b = DebtorsReport::boundaries(QDate(2024, 5, 31));
    EXPECT_EQ(b[1], QDate(2024, 4, 30));
    EXPECT_EQ(b[2], QDate(2024, 3, 30));
    EXPECT_EQ(b[3], QDate(2024, 2, 29));
    const struct {
        QDate day;
        int bucket;
    } cases[] = {
        {QDate(2024, 6, 1), -1},  {QDate(2024, 5, 31), 0}, {QDate(2024, 5, 1), 0},  {QDate(2024, 4, 30), 1},
        {QDate(2024, 3, 31), 1},  {QDate(2024, 3, 30), 2}, {QDate(2024, 3, 1), 2},  {QDate(2024, 2, 29), 3},
        {QDate(2020, 1, 1), 3},
    };
    // A date after the run date gives -1. A date equal to a boundary falls into the older bucket,
    // so 30 April gives 1 and 1 May gives 0. Anything on or before the last boundary gives 3.
    for (const auto& c : cases)
        EXPECT_EQ(DebtorsReport::bucketOf(b, c.day), c.bucket) << c.day.toString().toStdString();
}

TEST_F(DebtorsReportTest, WholeBalanceRoundsHalfToEven)
{
    const struct {
        double sum;
        double whole;
    } cases[] = {{0.4, 0}, {-0.4, 0}, {0.5, 0}, {0.6, 1}, {1.5, 2}, {2.5, 2}, {-1.5, -2}, {0.1 + 0.2 + 0.2, 0}};
    // 0.5 and 2.5 round down to the even neighbour, and -1.5 gives -2. The last case sums three
    // fractions to about 0.5 and still expects 0.
    for (const auto& c : cases)
        EXPECT_EQ(DebtorsReport::wholeBalance(c.sum), c.whole) << c.sum;
}

TEST_F(DebtorsReportTest, ListedByWholeBalanceAndAgedByUnmatchedRows)
{
    // Today is 15 January 2024 (the test clock).
    const qint32 ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("Acme"),
                                 QStringLiteral("0123"), QStringLiteral("a@x.org"), QStringLiteral("Ms"));
    const qint32 bob = addClient(QStringLiteral("Bob"), QStringLiteral("Hay"));
    const qint32 cat = addClient(QStringLiteral("Cat"), QStringLiteral("Day"));
    const qint32 dan = addClient(QStringLiteral("Dan"), QStringLiteral("Fry"));
    // The boundaries are 15 December, 15 November and 15 October. Current for Ann is -100 + 20 + 5
    // = -75, the 30-day bucket holds 50, and the 90-day bucket holds 300.
    tran(ann, QDate(2023, 10, 1), 300);                            // 90 days
    tran(ann, QDate(2024, 1, 10), -100);                           // current, negative
    tran(ann, QDate(2023, 12, 15), 50);                            // on boundary 1: 30 days
    tran(ann, QDate(2023, 12, 16), 20);                            // the day after: current
    tran(ann, QDateTime(QDate(2024, 1, 15), QTime(16, 0)), 5);     // today, later in the day: current
    tran(ann, QDate(2023, 11, 1), 999, true);                      // matched: balance only
    tran(ann, QDate(2023, 11, 1), -999, true);
    tran(bob, QDate(2024, 1, 1), 0.4);                             // rounds to 0: not listed
    tran(cat, QDate(2024, 2, 1), 80);                              // future only: listed with zeros
    tran(dan, QDate(2024, 1, 2), -60);                             // credit: last
    tran(4711, QDate(2024, 1, 2), 10);                             // a client row that is gone
    ReportText text;
    const auto rows = DebtorsReport::gather(db(), QDate(2024, 1, 15));
    DebtorsReport::writeText(text, rows);
    // Rows are ordered by whole balance, highest first: 275, 80, 10, -60. Cat's balance of 80
    // lists her, but her future row falls in no bucket, so her Total shows 0. The missing client
    // 4711 shows as id 0 and "<Blank>".
    EXPECT_EQ(text.used(),
              crlf({QStringLiteral("Debtors/Age Analysis"),
                    QStringLiteral("Client ID\tCompany\tClient\tCurrent\t30 Days\t60 Days\t90 Days\tTotal\tPhone No."
                                   "\tEmail"),
                    QStringLiteral("%1\tAcme\tMs Ann Lee\t-75\t50\t0\t300\t275\t0123\ta@x.org").arg(ann),
                    QStringLiteral("%1\t\tCat Day\t0\t0\t0\t0\t0\t\t").arg(cat),
                    QStringLiteral("0\t\t<Blank>\t10\t0\t0\t0\t10\t\t"),
                    QStringLiteral("%1\t\tDan Fry\t-60\t0\t0\t0\t-60\t\t").arg(dan)}));
    (void)bob;

    Sheet s;
    DebtorsReport::writeSheet(s, rows);
    // Data starts in row 4 and totals sit two rows below the last data row. The Current total is
    // -75 + 0 + 10 - 60 = -125, and the Total column sums to 225.
    EXPECT_EQ(cellText(s, 4, 8), QStringLiteral("=sum(d4:g4) -> 275"));
    EXPECT_EQ(cellText(s, 9, 4), QStringLiteral("=sum(d4:d7) -> -125"));
    EXPECT_EQ(cellText(s, 9, 8), QStringLiteral("=sum(h4:h7) -> 225"));
    EXPECT_EQ(s.effectiveStyle(9, 2).align, HAlign::Center);
    EXPECT_EQ(s.effectiveStyle(4, 7).numFormat, NumFormat::money);
    EXPECT_EQ(cellText(s, 4, 9), QStringLiteral("0123"));
    EXPECT_FALSE(s.autoFilter().has_value());
}

TEST_F(DebtorsReportTest, RunsAtOnceFromTheMenu)
{
    folder.writeConfig({QStringLiteral("ReportsToClipboard=Y")});
    ScriptedUi ui;  // no criteria window, only the clipboard message
    ui.expectMessage(QStringLiteral("this report was copied to the clipboard"));
    // Debtors opens no criteria window. With no transactions, only the title and header lines
    // reach the clipboard.
    runReportFromMenu(main, XLReport::Debtors);
    EXPECT_EQ(clipboard, crlf({QStringLiteral("Debtors/Age Analysis"),
                               QStringLiteral("Client ID\tCompany\tClient\tCurrent\t30 Days\t60 Days\t90 Days\tTotal"
                                              "\tPhone No.\tEmail")}));
}

} // namespace
