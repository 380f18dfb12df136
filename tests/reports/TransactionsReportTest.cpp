/*
 * Tests the client transactions report. The fixture inserts ledger rows straight into the
 * clienttran table. `keys` runs `TransactionsReport::gather` and reduces each row to its type plus
 * number, so each criteria test compares one short string. The tests cover four areas: how each
 * criterion filters rows, the text and sheet output, the menu's route through the replaceable
 * `criteriaAsker` hook, and the ledger search dialog used as the criteria window, including its
 * key filtering.
 */
#include "ReportFixture.h"

#include "accounts/ClientTranSearch.h"
#include "app/MlStringModule.h"
#include "platform/Sheet.h"
#include "reports/ReportText.h"
#include "reports/TransactionsCriteriaForm.h"
#include "reports/TransactionsReport.h"
#include "reports/XLReport.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QDialog>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {

class TransactionsReportTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
        acme = addClient(QString(), QString(), QStringLiteral("Acme"));
        // Rows are chosen so that each filter separates them. Four fall in March, INV 13 falls in
        // April, and the PMT row sits on March 31 at 17:05 to test the end day. The references
        // "100%_off", "100 back" and "Xinv" test literal `%`, `_` and prefix matching. The CRN
        // row's VAT makes its gross differ from its amount.
        tran(ann, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QStringLiteral("INV"), 12, QStringLiteral("INV 12"), 120, 20);
        tran(ann, QDateTime(QDate(2024, 3, 31), QTime(17, 5)), QStringLiteral("PMT"), 3, QStringLiteral("100%_off"), -100, 0);
        tran(acme, QDateTime(QDate(2024, 3, 15), QTime(0, 0)), QStringLiteral("CRN"), 2, QStringLiteral("100 back"), -10.1, -1.7);
        tran(acme, QDateTime(QDate(2024, 3, 15), QTime(0, 0)), QStringLiteral("INV"), 11, QStringLiteral("Xinv"), 50, 0);
        tran(acme, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), QStringLiteral("INV"), 13, QStringLiteral("INV 13"), 5, 0);
        // Client 4711 is never added with `addClient`, and the expected March keys never include
        // JNL1.
        tran(4711, QDateTime(QDate(2024, 3, 2), QTime(0, 0)), QStringLiteral("JNL"), 1, QString(), 1, 0);
    }

    // Writes the row with bound values, skipping any application code, so the report reads exactly
    // what is stored here.
    void tran(qint32 client, const QDateTime& when, const QString& type, qint32 no, const QString& ref, double amount,
              double vat)
    {
        db().execute(QStringLiteral("insert into clienttran (bbclientid, trandate, trantype, tranno, reference,"
                                    " amount, vat) values (?, ?, ?, ?, ?, ?, ?)"),
                     {client, when, type, no, ref, amount, vat});
    }

    // Keys come out in `gather`'s order, so the expected strings also check the sort.
    QStringList keys(const TransactionsReport::Criteria& c)
    {
        QStringList found;
        for (const auto& r : TransactionsReport::gather(db(), c))
            found << r.trantype + QString::number(r.tranno);
        return found;
    }

    // The whole of March 2024 with every other criterion left blank, the base that each filter
    // test narrows.
    TransactionsReport::Criteria march() const
    {
        TransactionsReport::Criteria c;
        c.start = QDate(2024, 3, 1);
        c.end = QDate(2024, 3, 31);
        return c;
    }

    qint32 ann = 0, acme = 0;
};

TEST_F(TransactionsReportTest, DefaultsToThePreviousMonth)
{
    // January 10 gives December 1 to 31 of the year before. March 1, 2024 gives an end of February
    // 29, which covers the leap day.
    const auto c = TransactionsReport::defaultCriteria(QDate(2024, 1, 10));
    EXPECT_EQ(c.start, QDate(2023, 12, 1));
    EXPECT_EQ(c.end, QDate(2023, 12, 31));
    EXPECT_EQ(TransactionsReport::defaultCriteria(QDate(2024, 3, 1)).end, QDate(2024, 2, 29));
}

TEST_F(TransactionsReportTest, CriteriaAreParametersAndPatternsAreLiteral)
{
    using C = TransactionsReport::Criteria;
    // Copies the March criteria, applies one change and returns the keys joined by spaces; an
    // empty string means no rows.
    auto with = [&](auto set) {
        C c = march();
        set(c);
        return keys(c).join(QLatin1Char(' '));
    };
    // Acme's rows come before Ann Lee's, and JNL1 and April's INV13 are absent.
    EXPECT_EQ(with([](C&) {}), QStringLiteral("CRN2 INV11 INV12 PMT3"));  // the last day's afternoon is in
    EXPECT_EQ(with([](C& c) { c.tranType = QStringLiteral("INV"); }), QStringLiteral("INV11 INV12"));
    EXPECT_EQ(with([](C& c) { c.tranNo = QStringLiteral("12"); }), QStringLiteral("INV12"));
    EXPECT_EQ(with([](C& c) {
                  c.tranNo = QStringLiteral("3");
                  // Criteria combine, so number 3 with type INV matches nothing (3 is the PMT
                  // row).
                  c.tranType = QStringLiteral("INV");
              }),
              QString());
    // Matches nothing rather than every row, so the text is compared as a value and never becomes
    // part of the SQL.
    EXPECT_EQ(with([](C& c) { c.tranNo = QStringLiteral("x' or 1=1 --"); }), QString());
    // Reference is a case-insensitive prefix match: "inv" finds "INV 12" but not "Xinv", which
    // only contains it.
    EXPECT_EQ(with([](C& c) { c.reference = QStringLiteral("inv"); }), QStringLiteral("INV12"));
    EXPECT_EQ(with([](C& c) { c.reference = QStringLiteral("100%"); }), QStringLiteral("PMT3"));
    // `%` and `_` match only themselves. "100_" would match "100 back" if `_` were a wildcard, and
    // "100%" matches only "100%_off".
    EXPECT_EQ(with([](C& c) { c.reference = QStringLiteral("100_"); }), QString());
    EXPECT_EQ(with([](C& c) { c.reference = QStringLiteral("100%_"); }), QStringLiteral("PMT3"));
    // Amount compares with the signed total: "100" misses the -100 payment, and " -10.1" finds the
    // credit note despite its leading space.
    EXPECT_EQ(with([](C& c) { c.amount = QStringLiteral("100"); }), QString());
    EXPECT_EQ(with([](C& c) { c.amount = QStringLiteral("-100"); }), QStringLiteral("PMT3"));
    EXPECT_EQ(with([](C& c) { c.amount = QStringLiteral(" -10.1"); }), QStringLiteral("CRN2"));
    // The amount is read in the program language's notation, as the ledger search reads it.
    EXPECT_EQ(with([](C& c) { c.amount = QStringLiteral("-10,1"); }), QString());
    // After switching to language 3082, "-10,1" parses as -10.1. Under language 1033 the same text
    // finds nothing.
    changeLanguage(3082, QString());
    EXPECT_EQ(with([](C& c) { c.amount = QStringLiteral("-10,1"); }), QStringLiteral("CRN2"));
    // In that language the dot is not read as a thousands separator, so this does not match
    // INV12's 120.
    EXPECT_EQ(with([](C& c) { c.amount = QStringLiteral("0.120"); }), QString());  // not 120
    // Restores the language so later checks and tests parse amounts with a dot again.
    changeLanguage(1033, QString());
    // A one-day range still takes both rows dated that day.
    EXPECT_EQ(with([](C& c) {
                  c.start = QDate(2024, 3, 15);
                  c.end = QDate(2024, 3, 15);
              }),
              QStringLiteral("CRN2 INV11"));
}

TEST_F(TransactionsReportTest, TextAndSheet)
{
    const auto rows = TransactionsReport::gather(db(), march());
    ReportText text;
    TransactionsReport::writeText(text, rows);
    // Gross is amount minus VAT: the credit note gives -10.1 - (-1.7) = -8.4, and INV12 gives 120
    // - 20 = 100. Times show only when not midnight, and clients appear as "(id) name", with a
    // bare company name for Acme.
    EXPECT_EQ(text.used(),
              crlf({QStringLiteral("Client Transactions"),
                    QStringLiteral("Tran Date\tTran Type\tTran No\tClient\tReference\tGross\tVAT\tTotal"),
                    QStringLiteral("15/03/2024\tCRN\t2\t(%1) Acme\t100 back\t-8.4\t-1.7\t-10.1").arg(acme),
                    QStringLiteral("15/03/2024\tINV\t11\t(%1) Acme\tXinv\t50\t0\t50").arg(acme),
                    QStringLiteral("01/03/2024\tINV\t12\t(%1) Ann Lee\tINV 12\t100\t20\t120").arg(ann),
                    QStringLiteral("31/03/2024 17:05:00\tPMT\t3\t(%1) Ann Lee\t100%_off\t-100\t0\t-100").arg(ann)}));
    Sheet s;
    TransactionsReport::writeSheet(s, rows);
    EXPECT_EQ(cellText(s, 3, 2), QStringLiteral("Type"));
    // Rows 4 to 7 hold the four March rows, and row 9 subtotals them. Gross is -8.4 + 50 + 100 -
    // 100 = 41.6, and total is -10.1 + 50 + 120 - 100 = 59.9.
    EXPECT_EQ(cellText(s, 9, 6), QStringLiteral("=subtotal(9,f4:f7) -> 41.6"));
    EXPECT_EQ(cellText(s, 9, 8), QStringLiteral("=subtotal(9,h4:h7) -> 59.9"));
    EXPECT_EQ(s.effectiveStyle(9, 3).align, HAlign::Center);
    EXPECT_EQ(s.effectiveStyle(4, 7).numFormat, NumFormat::money);
    EXPECT_NEAR(*s.columnWidth(1), 10, 1);
}

TEST_F(TransactionsReportTest, TheMenuAsksThroughTheRegisteredSearch)
{
    // Sends the report to the clipboard instead of a workbook, so its line count can be checked.
    folder.writeConfig({QStringLiteral("ReportsToClipboard=Y")});
    TransactionsReport::Criteria offered;
    // Replaces the criteria window: it records the defaults offered and answers March with type
    // PMT.
    TransactionsReport::criteriaAsker() = [&](AppContext&, const TransactionsReport::Criteria& defaults) {
        offered = defaults;
        auto c = march();
        c.tranType = QStringLiteral("PMT");
        return std::optional<TransactionsReport::Criteria>(c);
    };
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("this report was copied to the clipboard"));
    runReportFromMenu(main, XLReport::Transactions);
    // Clears the hook so later tests get the real window again.
    TransactionsReport::criteriaAsker() = nullptr;
    // The defaults are the month before the fixture's January 2024 date.
    EXPECT_EQ(offered.start, QDate(2023, 12, 1));
    // Title, header and the one PMT row each end in CRLF, giving three.
    EXPECT_EQ(clipboard.count(QStringLiteral("\r\n")), 3);
    EXPECT_TRUE(clipboard.contains(QStringLiteral("\tPMT\t3\t")));
}

// The ledger search window as the report's criteria: dates checked first (the
// window stays open), then the boxes taken as typed, blanks included.
TEST_F(TransactionsReportTest, TheLedgerSearchWindowGivesTheCriteriaAsTyped)
{
    ScriptedUi ui;
    // The type box starts on "All", meaning no type filter.
    ui.expectModal(QStringLiteral("dlgClientTranSearch"), [](QDialog& d) {
        EXPECT_EQ(namedChild<QComboBox>(d, "cboTranType")->currentText(), QStringLiteral("All"));
        namedChild<QDateEdit>(d, "dpEnd")->setDate(QDate(2024, 2, 1));
        namedChild<QPushButton>(d, "cmdSearch")->click();
        // The end date before the March 1 start is refused, and the dialog is not accepted.
        EXPECT_FALSE(d.result() == QDialog::Accepted);
        namedChild<QDateEdit>(d, "dpEnd")->setDate(QDate(2024, 3, 31));
        // Index 2 is the PMT entry, as the returned criteria show.
        namedChild<QComboBox>(d, "cboTranType")->setCurrentIndex(2);
        namedChild<QLineEdit>(d, "txtAmount")->setText(QStringLiteral("-100"));
        // A single space is returned untrimmed, and the empty number box gives an empty `tranNo`.
        namedChild<QLineEdit>(d, "txtReference")->setText(QStringLiteral(" "));
        namedChild<QPushButton>(d, "cmdSearch")->click();
        return d.result();
    });
    ui.expectMessage(QStringLiteral("Start date is after the end date."));
    const auto c = askTransactionCriteria(main, march());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->tranType, QStringLiteral("PMT"));
    EXPECT_EQ(c->start, QDate(2024, 3, 1));
    EXPECT_EQ(c->amount, QStringLiteral("-100"));
    EXPECT_EQ(c->reference, QStringLiteral(" "));
    EXPECT_TRUE(c->tranNo.isEmpty());

    // Exit gives no criteria, so the report does not run.
    ui.expectModal(QStringLiteral("dlgClientTranSearch"), [](QDialog& d) {
        namedChild<QPushButton>(d, "cmdExit")->click();
        return d.result();
    });
    EXPECT_FALSE(askTransactionCriteria(main, march()));
}

// The report borrows the ledger search form without its key filters: any
// key reaches the number and amount boxes, while the ledger search itself
// still filters them.
TEST_F(TransactionsReportTest, TheReportLetsEveryKeyIntoTheNumberAndAmountBoxes)
{
    // Sends each character as a key press with key code 0 and only text, reaching the line edit's
    // own key handling.
    const auto type = [](QWidget* box, const QString& keys) {
        for (const QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
    };
    QString number, amount;
    // Records what each box holds after typing, then exits; both dialogs below share it.
    auto typeInto = [&](QDialog& d) {
        auto* tranNo = namedChild<QLineEdit>(d, "txtTranNo");
        auto* amountBox = namedChild<QLineEdit>(d, "txtAmount");
        type(tranNo, QStringLiteral("12a"));
        type(amountBox, QStringLiteral("-5x"));
        number = tranNo->text();
        amount = amountBox->text();
        namedChild<QPushButton>(d, "cmdExit")->click();
        return d.result();
    };
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientTranSearch"), typeInto);
    askTransactionCriteria(main, march());
    EXPECT_EQ(number, QStringLiteral("12a"));
    EXPECT_EQ(amount, QStringLiteral("-5x"));

    ui.expectModal(QStringLiteral("dlgClientTranSearch"), typeInto);
    // The same form opened as the ledger search drops the letters: "12" and "-5".
    ClientTranSearch().initialise(main);
    EXPECT_EQ(number, QStringLiteral("12"));
    EXPECT_EQ(amount, QStringLiteral("-5"));
}

} // namespace
