/*
 * Lists every extra charged between two dates with its room, stock item, booking and billing
 * account, as a sheet or as text. gather runs one joined query over the period and derives each
 * line amount and the grand total from the stored quantity and price. It also records whether any
 * row carries a currency, and both writers add the currency columns only when one does. run takes
 * the period from the report runner and hands gather's data to both writers.
 */
#include "reports/ExtrasReport.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "fields/ExactMoney.h"
#include "fields/RowsSum.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Sheet.h"
#include "platform/Ui.h"
#include "reports/ReportFormat.h"
#include "reports/ReportOutput.h"
#include "reports/ReportSheet.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"

namespace ExtrasReport {

namespace {

// The account and its invoice-to client come with each extra; an account
// whose client row is gone names an empty client ("<Blank>").
const QString extrasSql = QStringLiteral(
    "select x.extradate, x.qty, x.price, r.roomname, s.stockname,"
    " b.bbbookingid, b.currencycode, b.exchangerate,"
    " a.bbaccountid as accountid, a.invoiceno, c.title, c.firstname, c.surname, c.company, x.bbextraid"
    " from extra x"
    " join guest g on g.bbguestid = x.bbguestid"
    " join room r on r.bbroomid = g.bbroomid"
    " join stock s on s.bbstockid = x.bbstockid"
    " left join booking b on b.bbbookingid = g.bbbookingid"
    " left join account a on a.bbaccountid = x.bbaccountid"
    " left join client c on c.bbclientid = a.invoiceto"
    " where x.extradate >= ? and x.extradate < ?"
    " order by x.extradate, x.bbextraid");

QString title(const QDate& from, const QDate& to)
{
    return getString(2211, QStringLiteral("Extras Report for ")) + ReportFormat::shortDate(from)
        + getString(1688, QStringLiteral(" to ")) + ReportFormat::shortDate(to);
}

} // namespace

Data gather(Database& db, const QDate& from, const QDate& to)
{
    Data data;
    // to is moved one day on so the range is half-open and every extra dated on to is included,
    // whatever its time. The inner joins drop extras whose guest, room or stock row is missing.
    Recordset rs = db.query(extrasSql, {sqlDate(from), sqlDate(to.addDays(1))});
    ExactMoney::StoredSum total;
    // Built on the query's columns 1 and 2 (qty and price); each add returns one line's amount and
    // adds it into total, so the total is summed from the same amounts the rows show.
    ReportFormat::StoredLines lines(1, 2);
    for (; !rs.eof(); rs.moveNext()) {
        Row r;
        r.extradate = ReportFormat::storedDate(rs.value(0));
        r.qty = ReportFormat::storedNumber(rs, 1);
        r.price = ReportFormat::storedNumber(rs, 2);
        r.amount = lines.add(total, rs);
        r.roomname = fieldText(rs.value(3));
        r.description = fieldText(rs.value(4));
        r.bbbookingid = rs.value(5).toInt();
        // A null account id means no account row matched. With an account but no client, the name
        // is formatted from empty fields.
        if (!rs.value(8).isNull()) {
            r.bbaccountid = rs.value(8).toInt();
            r.invoiceno = rs.value(9).toInt();
            r.invoiceto = formatClientName(fieldText(rs.value(10)), fieldText(rs.value(11)), fieldText(rs.value(12)),
                                           fieldText(rs.value(13)));
        } else {
            r.invoiceto = QStringLiteral("*** Unknown ***");
        }
        r.currencycode = rs.value(6).toString();
        // An empty currency code leaves the row without a currency; a single row with a code
        // switches the currency columns on for the whole report.
        if (!r.currencycode.isEmpty()) {
            r.hasCurrency = true;
            data.currency = true;
            r.exchangerate = ReportFormat::storedNumber(rs, 7);
        }
        data.rows.push_back(std::move(r));
    }
    data.total = total.value();
    return data;
}

void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, const Data& data)
{
    using namespace ReportSheet;
    ReportSheet::title(sheet, title(from, to));
    const double widths[] = {15, 12, 10, 30, 15, 15};
    for (int c = 0; c < 6; ++c)
        sheet.setColumnWidth(c + 1, widths[c]);
    QStringList heads{getString(1827, QStringLiteral("Date")),        getString(1710, QStringLiteral("Booking ID")),
                      getString(2213, QStringLiteral("Room/Unit")),   getString(1828, QStringLiteral("Description")),
                      getString(1829, QStringLiteral("Qty")),         getString(1830, QStringLiteral("Amount")),
                      getString(1750, QStringLiteral("Total")),       getString(2179, QStringLiteral("Account ID")),
                      QStringLiteral("Invoice To"),                   getString(2203, QStringLiteral("Invoice No"))};
    if (data.currency)
        heads << getString(2165, QStringLiteral("Currency")) << getString(2167, QStringLiteral("Ex.Rate"));
    headings(sheet, heads);

    qint32 row = firstDataRow;
    const CellStyle left = leftAligned();
    for (const Row& r : data.rows) {
        // Column 1 is left aligned row by row before its date is written.
        sheet.applyStyle(row, 1, left);
        sheet.setDate(row, 1, r.extradate);
        sheet.setNumber(row, 2, r.bbbookingid);
        sheet.setText(row, 3, r.roomname);
        sheet.setText(row, 4, r.description);
        sheet.setNumber(row, 5, r.qty);
        sheet.setNumber(row, 6, r.price);
        sheet.setNumber(row, 7, r.amount);  // a value: the lines are not formulas
        idNumber(sheet, row, 8, r.bbaccountid);
        sheet.setText(row, 9, r.invoiceto);
        idNumber(sheet, row, 10, r.invoiceno);
        // Rows without a currency leave columns 11 and 12 empty.
        if (r.hasCurrency) {
            sheet.setText(row, 11, r.currencycode);
            sheet.setNumber(row, 12, r.exchangerate);
        }
        ++row;
    }
    const qint32 lastRow = row - 1;
    // The subtotal of column 7 goes two rows under the last line, leaving one blank row in
    // between.
    subtotal(sheet, lastRow + 2, 7, lastRow, data.total);
    sheet.applyColumnStyle(6, 7, money());
    setPageSetup(sheet);
    // The filter covers the heading row and the lines. max keeps the range valid when there are no
    // lines, and its width follows heads, 10 or 12 columns.
    sheet.setAutoFilter({headingRow, 1, std::max(lastRow, headingRow), static_cast<int>(heads.size())});
    sheet.autoFit(2, 12);
    sheet.select(1, 1);
}

void writeText(ReportText& text, const QDate& from, const QDate& to, const Data& data)
{
    using ReportFormat::idText;
    using ReportFormat::plainNumber;
    QString line = title(from, to);
    text.appendReportLine(line);
    QStringList heads{getString(1827, QStringLiteral("Date")),      getString(1710, QStringLiteral("Booking ID")),
                      getString(2213, QStringLiteral("Room/Unit")), getString(1828, QStringLiteral("Description")),
                      getString(1829, QStringLiteral("Qty")),       QStringLiteral("Price"),
                      QStringLiteral("Total"),                      getString(2179, QStringLiteral("Account ID")),
                      getString(2212, QStringLiteral("Bill To")),   getString(2203, QStringLiteral("Invoice No"))};
    if (data.currency)
        heads << getString(2165, QStringLiteral("Currency")) << getString(2167, QStringLiteral("Ex.Rate"));
    text.appendFields(heads);
    for (const Row& r : data.rows) {
        // Dates are written here as dd/MM/yyyy, unlike the title, which uses short dates.
        QStringList f{r.extradate.toString(QStringLiteral("dd/MM/yyyy")),
                      QString::number(r.bbbookingid),
                      r.roomname,
                      r.description,
                      plainNumber(r.qty),
                      plainNumber(r.price),
                      plainNumber(r.amount),
                      idText(r.bbaccountid),
                      r.invoiceto,
                      idText(r.invoiceno)};
        // Once any row has a currency, every row gets both currency fields, empty for rows without
        // one, so the columns stay aligned.
        if (data.currency)
            f << r.currencycode << (r.hasCurrency ? plainNumber(r.exchangerate) : QString());
        text.appendFields(f);
    }
}

void run(XLReport& report)
{
    // The period is read once, before the hourglass, and the same dates serve gathering, the title
    // and both writers.
    const QDate from = report.from();
    const QDate to = report.to();
    Ui::setHourglass(true);
    const Data data = gather(report.owner().DB(), from, to);
    ReportOutput::deliver(
        QStringLiteral("Extras Report"), [&](Sheet& sheet) { writeSheet(sheet, from, to, data); },
        [&](ReportText& text) { writeText(text, from, to, data); });
}

} // namespace ExtrasReport
