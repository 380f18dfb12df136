/*
 * Checks that each date-driven report started from the menu writes a workbook whose cells match a
 * sheet built directly from that report's own gather and writeSheet. SetUp seeds one room, client,
 * booking, guest, nightly rates, payment and client transaction, with several texts starting with
 * =, +, - or @. Each run fills the criteria window through ScriptedUi. expectSame then reads the
 * workbook back, compares it with the expected sheet, and removes the report folder's workbooks
 * before the next report runs.
 */
#include "ReportFixture.h"

#include "platform/Sheet.h"
#include "reports/ArrivalsDeparturesReport.h"
#include "reports/DebtorsReport.h"
#include "reports/InHouseReport.h"
#include "reports/MarketingReport.h"
#include "reports/PaymentsReport.h"
#include "reports/TransactionsReport.h"
#include "reports/XLReport.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <functional>

namespace {

// Each report run from the menu writes a workbook that reads back cell for
// cell as the report's sheet holds it.
class ReportWorkbooksTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        addRoom(1, QStringLiteral("Rose"), 1);
        // The third field starts with = so that any report copying it must still write it as plain
        // text.
        const qint32 ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("=HYPERLINK(1)"),
                                     QStringLiteral("0123"));
        BookingSpec b;
        b.from = QDate(2024, 1, 10);
        b.to = QDate(2024, 1, 15);
        b.madeBy = ann;
        // The source, notes, payment reference and transaction reference begin with +, @, - and =,
        // for the same check.
        b.source = QStringLiteral("+Web");
        b.notes = QStringLiteral("@note");
        b.account = addAccount(ann, 9);
        const qint32 booking = addBooking(b);
        addGuest(booking, 1, ann, 2, 1, 0, b.account);
        // Five rates, 50 to 90, one for each night from 10 to 15 January.
        addRates(booking, 1, b.from, {50, 60, 70, 80, 90});
        // 12 January lies inside both the stay and the January period the test asks for, so the
        // payment shows up in the period reports.
        db().execute(QStringLiteral("insert into payment (bbaccountid, paymentdate, paymenttype, reference, amount)"
                                    " values (?, '2024-01-12 00:00:00', '2', '-ref', 120)"),
                     {b.account});
        db().execute(QStringLiteral("insert into clienttran (bbclientid, trandate, trantype, tranno, reference,"
                                    " amount) values (?, '2024-01-02 00:00:00', 'INV', 4, '=1', 350)"),
                     {ann});
    }

    // Runs the report through its criteria window with from and to.
    void runWithDates(int report, const QDate& from, const QDate& to)
    {
        ScriptedUi ui;
        // The handler runs when the report opens its criteria window, so it has to be registered
        // before runReportFromMenu is called.
        ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
            namedChild<QDateEdit>(d, "dpFrom")->setDate(from);
            namedChild<QDateEdit>(d, "dpTo")->setDate(to);
            namedChild<QPushButton>(d, "cmdRun")->click();
            return d.result();
        });
        runReportFromMenu(main, report);
    }

    // Compares the workbook the last run wrote with expected: the row count first, then the text
    // of columns 1 to 16 in every row.
    void expectSame(const Sheet& expected)
    {
        const Sheet read = readWorkbook();
        ASSERT_EQ(read.rowCount(), expected.rowCount());
        int cells = 0;
        for (qint32 r = 1; r <= expected.rowCount(); ++r)
            for (int c = 1; c <= 16; ++c) {
                EXPECT_EQ(cellText(read, r, c), cellText(expected, r, c)) << "row " << r << " column " << c;
                // Each non-empty text cell of expected is counted and must also read back as text.
                if (const SheetCell* cell = expected.cell(r, c); cell && cell->kind == CellKind::Text && !cell->text.isEmpty()) {
                    ++cells;
                    EXPECT_EQ(read.cell(r, c)->kind, CellKind::Text);  // data is never a formula
                }
            }
        // Requiring more than three such cells shows the report had real rows, so two empty sheets
        // cannot pass.
        EXPECT_GT(cells, 3);
        // Deletes every listed workbook, so files from this report do not stay in the folder when
        // the next one runs.
        for (const QString& f : workbooks())
            QFile::remove(QDir(reportFolder).filePath(f));
    }
};

TEST_F(ReportWorkbooksTest, EachReportReadsBack)
{
    const QDate from(2024, 1, 1), to(2024, 1, 31);
    Sheet s;

    runWithDates(XLReport::ArrivalsDepartures, from, to);
    ArrivalsDeparturesReport::writeSheet(s, from, to, ArrivalsDeparturesReport::gather(db(), from, to));
    expectSame(s);

    {
        // The in-house window is given only a from date; 12 January falls within the 10 to 15
        // January stay.
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
            namedChild<QDateEdit>(d, "dpFrom")->setDate(QDate(2024, 1, 12));
            namedChild<QPushButton>(d, "cmdRun")->click();
            return d.result();
        });
        runReportFromMenu(main, XLReport::InHouse);
    }
    s = Sheet();
    QList<DbError> unreadPlans;
    InHouseReport::writeSheet(s, QDate(2024, 1, 12), InHouseReport::gather(db(), QDate(2024, 1, 12), unreadPlans));
    expectSame(s);

    runWithDates(XLReport::Marketing, from, to);
    s = Sheet();
    MarketingReport::writeSheet(s, from, to, MarketingReport::gather(db(), from, to));
    expectSame(s);

    runWithDates(XLReport::Payments, from, to);
    s = Sheet();
    PaymentsReport::writeSheet(s, from, to, PaymentsReport::gather(db(), from, to));
    expectSame(s);

    // Debtors opens no criteria window here, so no modal handler is set up.
    runReportFromMenu(main, XLReport::Debtors);
    s = Sheet();
    DebtorsReport::writeSheet(s, DebtorsReport::gather(db(), QDate(2024, 1, 15)));
    expectSame(s);

    TransactionsReport::Criteria c;
    c.start = from;
    c.end = to;
    // Replaces the criteria prompt with one that returns c unchanged, so the run and the expected
    // sheet use the same criteria.
    TransactionsReport::criteriaAsker() = [&](AppContext&, const TransactionsReport::Criteria&) {
        return std::optional(c);
    };
    runReportFromMenu(main, XLReport::Transactions);
    // Cleared right after the run so the replacement does not outlive this report.
    TransactionsReport::criteriaAsker() = nullptr;
    s = Sheet();
    TransactionsReport::writeSheet(s, TransactionsReport::gather(db(), c));
    expectSame(s);
}

} // namespace
