/*
 * Lists client ledger transactions that match typed criteria. run asks through the criteriaAsker
 * hook, starting from the previous month. xlTransactions then gathers rows with one query built
 * from the fields that were filled in, and deliver writes them as a sheet with filtered totals or
 * as clipboard text. Each row carries the client's key and name and the amount split into gross
 * and VAT.
 */
#include "reports/TransactionsReport.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "clients/ClientFinder.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Sheet.h"
#include "platform/Ui.h"
#include "reports/ReportFormat.h"
#include "reports/ReportOutput.h"
#include "reports/ReportSheet.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"

#include <array>


namespace TransactionsReport {

namespace {

// A typed number binds as a number, so "100" finds 100 and 100.0 alike; text
// that is no number binds as it stands and matches nothing.
// The search window's boxes are read as the ledger search reads them; text that
// is no number is compared as it stands (and matches nothing).
QVariant typedNumber(const QString& typed)
{
    if (const std::optional<double> v = readTypedNumber(typed))
        return *v;
    return typed;
}

const QString title = QStringLiteral("Client Transactions");

} // namespace

Criteria defaultCriteria(const QDate& today)
{
    Criteria c;
    // The day before the first of this month is the last day of the previous one: a day in January
    // gives 31 December of the year before, and start becomes 1 December.
    c.end = QDate(today.year(), today.month(), 1).addDays(-1);
    c.start = QDate(c.end.year(), c.end.month(), 1);
    return c;
}

std::vector<Row> gather(Database& db, const Criteria& criteria)
{
    QString sql = QStringLiteral(
        "select t.trandate, t.trantype, t.tranno, t.bbclientid, c.title, c.firstname, c.surname, c.company,"
        " t.reference, t.amount, t.vat, t.bbclienttranid"
        " from clienttran t join client c on c.bbclientid = t.bbclientid"
        " where t.trandate >= ? and t.trandate < ?");
    // The bound is the day after end and exclusive, so transactions at any time on end are
    // included. Each condition below appends its placeholder and its value in the same order.
    Database::Params params{sqlDate(criteria.start), sqlDate(criteria.end.addDays(1))};
    if (!criteria.tranType.isEmpty()) {
        sql += QStringLiteral(" and t.trantype = ?");
        params << criteria.tranType;
    }
    if (!criteria.tranNo.isEmpty()) {
        sql += QStringLiteral(" and t.tranno = ?");
        params << typedNumber(criteria.tranNo);
    }
    if (!criteria.reference.isEmpty()) {
        sql += QStringLiteral(" and t.reference like ? escape '\\'");
        // likePrefix makes the reference a prefix pattern; with the backslash as the escape, a "%"
        // or "_" typed in it matches itself.
        params << likePrefix(criteria.reference);
    }
    if (!criteria.amount.isEmpty()) {
        sql += QStringLiteral(" and t.amount = ?");
        params << typedNumber(criteria.amount);
    }
    sql += QStringLiteral(" order by t.trantype, t.tranno, t.bbclienttranid");

    std::vector<Row> rows;
    for (Recordset rs = db.query(sql, params); !rs.eof(); rs.moveNext()) {
        Row r;
        r.trandate = ReportFormat::storedDate(rs.value(0));
        r.trantype = rs.value(1).toString();
        r.tranno = rs.value(2).toInt();
        // Client key 123 gives "(123) " followed by the formatted name.
        r.client = QLatin1Char('(') + QString::number(rs.value(3).toInt()) + QStringLiteral(") ")
            + formatClientName(fieldText(rs.value(4)), fieldText(rs.value(5)), fieldText(rs.value(6)),
                               fieldText(rs.value(7)));
        r.reference = rs.value(8).toString();
        r.amount = ReportFormat::storedNumber(rs, 9);
        r.vat = ReportFormat::storedNumber(rs, 10);
        // The stored amount includes VAT: amount 120 with vat 20 gives grossamount 100. The
        // difference is taken through ExactMoney and then rounded.
        r.grossamount = roundAmount(ExactMoney::add(r.amount, -r.vat));
        rows.push_back(std::move(r));
    }
    return rows;
}

void writeSheet(Sheet& sheet, const std::vector<Row>& rows)
{
    using namespace ReportSheet;
    ReportSheet::title(sheet, title);
    sheet.setColumnWidth(1, 10);
    headings(sheet, {QStringLiteral("Tran Date"), QStringLiteral("Type"), QStringLiteral("Tran No"),
                     QStringLiteral("Client"), QStringLiteral("Reference"), QStringLiteral("Gross"),
                     QStringLiteral("VAT"), QStringLiteral("Total")});
    qint32 row = firstDataRow;
    // Totals are summed exactly through ExactMoney and handed to subtotal as the formulas' values,
    // in the order gross, VAT, total.
    std::array<ExactMoney::Sum, 3> totals{};
    for (const Row& r : rows) {
        sheet.setDate(row, 1, r.trandate);
        sheet.setText(row, 2, r.trantype);
        sheet.setNumber(row, 3, r.tranno);
        sheet.setText(row, 4, r.client);
        sheet.setText(row, 5, r.reference);
        sheet.setNumber(row, 6, r.grossamount);
        sheet.setNumber(row, 7, r.vat);
        sheet.setNumber(row, 8, r.amount);
        totals[0] += r.grossamount;
        totals[1] += r.vat;
        totals[2] += r.amount;
        ++row;
    }
    const qint32 lastRow = row - 1;
    // The totals sit one blank row below the data: data in rows 4 to 10 puts them in row 12.
    const qint32 totalRow = lastRow + 2;
    for (int i = 0; i < 3; ++i)
        subtotal(sheet, totalRow, 6 + i, lastRow, totals[static_cast<size_t>(i)].value());
    sheet.applyStyle({firstDataRow, 3, totalRow, 3}, centred());
    sheet.applyColumnStyle(6, 8, money());
    // With no rows lastRow is 3, so max keeps the filter range on the heading row.
    sheet.setAutoFilter({headingRow, 1, std::max(lastRow, headingRow), 8});
    sheet.autoFit(2, 8);
    setPageSetup(sheet);
    sheet.select(firstDataRow, 1);
}

void writeText(ReportText& text, const std::vector<Row>& rows)
{
    using ReportFormat::plainNumber;
    QString line = title;
    text.appendReportLine(line);
    text.appendFields({QStringLiteral("Tran Date"), QStringLiteral("Tran Type"), QStringLiteral("Tran No"),
                       QStringLiteral("Client"), QStringLiteral("Reference"), QStringLiteral("Gross"),
                       QStringLiteral("VAT"), QStringLiteral("Total")});
    // Dates go in through generalDate and amounts through plainNumber; the type heading here is
    // "Tran Type", where the sheet has "Type".
    for (const Row& r : rows)
        text.appendFields({ReportFormat::generalDate(r.trandate), r.trantype, QString::number(r.tranno), r.client,
                           r.reference, plainNumber(r.grossamount), plainNumber(r.vat), plainNumber(r.amount)});
}

void xlTransactions(XLReport& report, const Criteria& criteria)
{
    Ui::setHourglass(true);
    const auto rows = gather(report.owner().DB(), criteria);
    ReportOutput::deliver(
        QStringLiteral("Client Transactions"), [&](Sheet& sheet) { writeSheet(sheet, rows); },
        [&](ReportText& text) { writeText(text, rows); });
}

CriteriaAsker& criteriaAsker()
{
    // A function-local static gives one hook for the whole program, made on first use.
    static CriteriaAsker asker{"TransactionsReport::criteriaAsker"};
    return asker;
}

void run(XLReport& report)
{
    // The hook gets the owner and the previous month; nullopt, when the window is left, writes
    // nothing.
    const std::optional<Criteria> criteria = criteriaAsker()(report.owner(), defaultCriteria(Clock::today()));
    if (criteria)
        xlTransactions(report, *criteria);
}

} // namespace TransactionsReport
