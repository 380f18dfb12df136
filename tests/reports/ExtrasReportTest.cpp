/*
 * Checks the extras report against a small fixture. gather collects the extras dated From to To
 * with their room, stock name, account, bill-to client and booking currency, and writeText and
 * writeSheet lay the same rows out as tab-separated text and as a sheet. The fixture has extras on
 * both ends of the period and one day outside each end, one with no account, one whose account's
 * client is missing, and a stock name that looks like a formula. The menu test fills in the
 * criteria dialog and reads the written workbook back.
 */
#include "ReportFixture.h"

#include "platform/Sheet.h"
#include "reports/ExtrasReport.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QDateEdit>
#include <QDialog>
#include <QPushButton>

namespace {

class ExtrasReportTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // Stock item 2 is named =1+1 so the tests can show that such a name reaches the text as
        // written and the sheet as a text cell, not as a formula.
        db().execute(QStringLiteral("insert into stock (bbstockid, stockname) values (1, 'Wine'), (2, '=1+1')"));
        addRoom(1, QStringLiteral("Rose"), 1);
        addRoom(2, QStringLiteral("Oak"), 2);
        const qint32 ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
        const qint32 acme = addClient(QString(), QString(), QStringLiteral("Acme"));
        invoiced = addAccount(acme, 77);
        open = addAccount(ann);
        // Client 999 is never added, so the expected text shows this account's Bill To as <Blank>.
        orphan = addAccount(999);  // its invoice-to client is gone
        BookingSpec b = stay(QDate(2024, 3, 1), QDate(2024, 3, 4), ann);
        const qint32 plain = addBooking(b);
        b.currency = QStringLiteral("USD");
        b.exchangeRate = 1.25;
        const qint32 dollars = addBooking(b);
        g1 = addGuest(plain, 1, ann);
        g2 = addGuest(dollars, 2, ann);
        addExtra(g1, QDate(2024, 3, 1), 2, 10.5, invoiced);   // on From
        addExtra(g2, QDate(2024, 3, 3), 1, 4, open);          // To, no invoice number
        addExtra(g1, QDate(2024, 3, 2), 3, 1.1, 0);           // no account yet
        addExtra(g1, QDate(2024, 3, 4), 1, 99, invoiced);     // after To
        addExtra(g1, QDate(2024, 2, 29), 1, 99, invoiced);    // before From
        // Only the extra added with account 0 matches. That makes the =1+1 row in the expected
        // text the one with no account and *** Unknown *** as Bill To.
        db().execute(QStringLiteral("update extra set bbstockid = 2 where bbaccountid = 0"));
        addExtra(g2, QDate(2024, 3, 3), 1, 5, orphan);
    }

    qint32 invoiced = 0, open = 0, orphan = 0, g1 = 0, g2 = 0;
    const QDate from{2024, 3, 1};
    const QDate to{2024, 3, 3};
};

TEST_F(ExtrasReportTest, TextByteForByte)
{
    ReportText text;
    ExtrasReport::writeText(text, from, to, ExtrasReport::gather(db(), from, to));
    // Rows come in date order, and Total is Qty times Price, e.g. 2 x 10.5 = 21 and 3 x 1.1 = 3.3.
    // Neither 99 extra appears, so From and To are both inclusive. Currency and Ex.Rate come from
    // the booking, empty for the plain one.
    EXPECT_EQ(text.used(),
              crlf({QStringLiteral("Extras Report for 01/03/2024 to 03/03/2024"),
                    QStringLiteral("Date\tBooking ID\tRoom/Unit\tDescription\tQty\tPrice\tTotal\tAccount ID\tBill To"
                                   "\tInvoice No\tCurrency\tEx.Rate"),
                    QStringLiteral("01/03/2024\t1\tRose\tWine\t2\t10.5\t21\t1\tAcme\t77\t\t"),
                    QStringLiteral("02/03/2024\t1\tRose\t=1+1\t3\t1.1\t3.3\t\t*** Unknown ***\t\t\t"),
                    QStringLiteral("03/03/2024\t2\tOak\tWine\t1\t4\t4\t2\tAnn Lee\t\tUSD\t1.25"),
                    QStringLiteral("03/03/2024\t2\tOak\tWine\t1\t5\t5\t3\t<Blank>\t\tUSD\t1.25")}));
}

TEST_F(ExtrasReportTest, WorkbookReadBack)
{
    ScriptedUi ui;
    // The dialog is queued before the menu runs the report. The handler sets the dates and clicks
    // Run, and its result is returned as the dialog's result.
    ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
        namedChild<QDateEdit>(d, "dpFrom")->setDate(from);
        namedChild<QDateEdit>(d, "dpTo")->setDate(to);
        namedChild<QPushButton>(d, "cmdRun")->click();
        return d.result();
    });
    runReportFromMenu(main, XLReport::ExtrasReport);
    const Sheet s = readWorkbook();
    EXPECT_EQ(cellText(s, 1, 1), QStringLiteral("Extras Report for 01/03/2024 to 03/03/2024"));
    EXPECT_EQ(cellText(s, 3, 6) + "|" + cellText(s, 3, 9) + "|" + cellText(s, 3, 12),
              QStringLiteral("Amount|Invoice To|Ex.Rate"));
    // In the sheet the date is a date-time value, read back as text, and left aligned.
    EXPECT_EQ(cellText(s, 4, 1), QStringLiteral("2024-03-01 00:00:00"));
    EXPECT_EQ(s.effectiveStyle(4, 1).align, HAlign::Left);
    EXPECT_EQ(s.cell(4, 7)->kind, CellKind::Number);  // a value, not a formula
    EXPECT_EQ(cellText(s, 4, 7), QStringLiteral("21"));
    EXPECT_EQ(s.cell(5, 4)->kind, CellKind::Text);  // "=1+1" from the stock list stays text
    EXPECT_EQ(cellText(s, 5, 8), QString());  // no account: empty id
    EXPECT_EQ(cellText(s, 6, 11), QStringLiteral("USD"));
    // 33.3 is 21 + 3.3 + 4 + 5, the four data rows 4 to 7. The subtotal sits two rows below the
    // last of them.
    EXPECT_EQ(cellText(s, 9, 7), QStringLiteral("=subtotal(9,g4:g7) -> 33.3"));
    EXPECT_EQ(s.effectiveStyle(4, 6).numFormat, NumFormat::money);
    EXPECT_EQ(s.selection().firstRow, 1);
    ASSERT_TRUE(s.autoFilter().has_value());
    EXPECT_EQ(s.autoFilter()->firstRow, 3);
    EXPECT_NEAR(*s.columnWidth(1), 15, 1);
}

// With no extras in the period, the heading row stops at Invoice No (column 10), although a
// workbook with data has Ex.Rate in column 12. The subtotal's range runs backwards, g4:g3, and
// gives 0. The text holds only its title and heading lines, so it has two CRLFs.
TEST_F(ExtrasReportTest, EmptyPeriodHasTenHeadingsAndAnEmptySubtotal)
{
    const QDate day(2025, 1, 1);
    const auto data = ExtrasReport::gather(db(), day, day);
    Sheet s;
    ExtrasReport::writeSheet(s, day, day, data);
    EXPECT_EQ(cellText(s, 3, 10), QStringLiteral("Invoice No"));
    EXPECT_EQ(s.cell(3, 11), nullptr);
    EXPECT_EQ(cellText(s, 5, 7), QStringLiteral("=subtotal(9,g4:g3) -> 0"));
    ReportText text;
    ExtrasReport::writeText(text, day, day, data);
    EXPECT_EQ(text.used().count(QStringLiteral("\r\n")), 2);
}

} // namespace
