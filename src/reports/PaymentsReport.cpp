/*
 * Gathers the payments made in a period, with each one's invoice number and the bookings of its
 * account, then writes them as a worksheet or as text through ReportOutput::deliver. gather first
 * reads two maps from account to booking numbers: one from booking rows and one from guest rows.
 * Both maps are limited to accounts that had a payment in the period, so each payment finds its
 * bookings by a hash lookup instead of a query of its own. Both writers take the gathered rows
 * unchanged, in the query's order of type, date and payment key.
 */
#include "reports/PaymentsReport.h"

#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Sheet.h"
#include "platform/Ui.h"
#include "reports/ReportFormat.h"
#include "reports/ReportOutput.h"
#include "reports/ReportSheet.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"

#include <QHash>

namespace PaymentsReport {

namespace {

// ?1 is the first day, ?2 the day after the last.
const QString paymentsSql = QStringLiteral(
    "select p.paymenttype, p.paymentdate, p.reference, p.amount, p.bbaccountid, a.invoiceno, p.bbpaymentid"
    " from payment p left join account a on a.bbaccountid = p.bbaccountid"
    " where p.paymentdate >= ?1 and p.paymentdate < ?2"
    " order by p.paymenttype, p.paymentdate, p.bbpaymentid");

// The bookings of the period's accounts, read once for all payments. A
// payment on no account (key 0) has none.
const QString accountsOfPeriod = QStringLiteral(
    " in (select bbaccountid from payment where paymentdate >= ?1 and paymentdate < ?2 and bbaccountid > 0)");

using BookingLists = QHash<qint32, QList<qint32>>;

// Groups the (account, booking) rows by column 0 and keeps each booking number once per account,
// in the order read. With rows sorted by account this costs one hash lookup per account. The
// pointer is taken afresh on each key change, the only time lists[key] can insert, so it never
// outlives a rehash.
BookingLists bookingsByAccount(Database& db, const QString& sql, const Database::Params& period)
{
    BookingLists lists;
    // The rows come account by account: one lookup for each account.
    QList<qint32>* ids = nullptr;
    qint32 account = 0;
    for (Recordset rs = db.query(sql, period); !rs.eof(); rs.moveNext()) {
        const auto key = static_cast<qint32>(ReportFormat::storedInt(rs, 0));
        // The !ids test catches the first row, whose key may equal the starting 0.
        if (!ids || key != account) {
            account = key;
            ids = &lists[key];
        }
        const auto id = static_cast<qint32>(ReportFormat::storedInt(rs, 1));
        if (!ids->contains(id))  // several rooms of one booking name it once
            ids->append(id);
    }
    return lists;
}

// The account's bookings; nullptr for none.
const QList<qint32>* listOf(const BookingLists& lists, qint32 account)
{
    const auto it = lists.constFind(account);
    // An empty list counts as none, so gather then falls back to the guest rows.
    return it == lists.constEnd() || it->isEmpty() ? nullptr : &*it;
}

// Writes the numbers in list order, such as "12, 15, 31"; an empty list gives an empty string.
QString joined(const QList<qint32>& ids)
{
    QString text;
    for (qint32 id : ids) {
        if (!text.isEmpty())
            text += QLatin1String(", ");
        text += QString::number(id);
    }
    return text;
}

} // namespace

std::vector<Row> gather(Database& db, const QDate& from, const QDate& to)
{
    // The end bound is the day after to, compared with <, so a payment at any time on the last day
    // is included: 1 to 31 March gives 1 March ≤ date < 1 April.
    const Database::Params period{sqlDate(from), sqlDate(to.addDays(1))};
    // Both maps take the same parameters as the payments query, since accountsOfPeriod uses ?1 and
    // ?2 as well.
    const BookingLists bookings = bookingsByAccount(
        db,
        QStringLiteral("select bbaccountid, bbbookingid from booking where bbaccountid") + accountsOfPeriod
            + QStringLiteral(" order by bbaccountid, bbbookingid"),
        period);
    // The guest rows are the fallback for an account that no booking row points at.
    const BookingLists rooms = bookingsByAccount(
        db,
        QStringLiteral("select bbaccountid, bbbookingid from guest where bbaccountid") + accountsOfPeriod
            + QStringLiteral(" order by bbaccountid, bbbookingid, bbguestid"),
        period);
    // Each payment type code is turned into its name once, and later rows with the same code reuse
    // that name.
    QHash<QString, QString> typeNames;
    std::vector<Row> rows;
    for (Recordset rs = db.query(paymentsSql, period); !rs.eof(); rs.moveNext()) {
        Row r;
        const QString code = ReportFormat::storedString(rs, 0);
        auto name = typeNames.constFind(code);
        if (name == typeNames.constEnd())
            name = typeNames.insert(code, paymentTypeName(code));
        r.paymenttype = *name;
        r.paymentdate = ReportFormat::storedDate(rs, 1);
        r.reference = ReportFormat::storedText(rs, 2);
        r.amount = ReportFormat::storedNumber(rs, 3);
        r.bbaccountid = static_cast<qint32>(ReportFormat::storedInt(rs, 4));
        r.invoiceno = static_cast<qint32>(ReportFormat::storedInt(rs, 5));
        const QList<qint32>* ids = listOf(bookings, r.bbaccountid);
        if (!ids)
            ids = listOf(rooms, r.bbaccountid);
        // Booking rows come first, then guest rows. An account with neither, or a payment on no
        // account (key 0, never in the maps), shows the "Cancelled?" text.
        r.bookingids = ids ? joined(*ids) : getString(2218, QStringLiteral("Cancelled?"));
        rows.push_back(std::move(r));
    }
    return rows;
}

void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, const std::vector<Row>& rows)
{
    using namespace ReportSheet;
    title(sheet, getString(2199, QStringLiteral("Payments between ")) + ReportFormat::shortDate(from)
                     + getString(2200, QStringLiteral(" and ")) + ReportFormat::shortDate(to));
    // Column 1 is given its width here because the autoFit below covers only columns 2 to 7.
    sheet.setColumnWidth(1, 15);
    headings(sheet, {getString(2201, QStringLiteral("Payment Type")), getString(2202, QStringLiteral("Payment Date")),
                     getString(1879, QStringLiteral("Reference")), getString(1830, QStringLiteral("Amount")),
                     getString(2179, QStringLiteral("Account ID")), getString(2203, QStringLiteral("Invoice No")),
                     getString(2204, QStringLiteral("Related Bookings"))});
    qint32 row = firstDataRow;
    ExactMoney::Sum total;
    const CellStyle centre = centred();
    for (const Row& r : rows) {
        sheet.setText(row, 1, r.paymenttype);
        sheet.setDate(row, 2, r.paymentdate);
        sheet.setText(row, 3, r.reference);
        sheet.setNumber(row, 4, r.amount);
        sheet.setNumber(row, 5, r.bbaccountid);
        idNumber(sheet, row, 6, r.invoiceno);
        sheet.applyStyle(row, 7, centre);
        sheet.setText(row, 7, r.bookingids);
        // The amounts are added up in an ExactMoney::Sum, and its value goes into column 4, two
        // rows below the last data row.
        total += r.amount;
        ++row;
    }
    // With no rows, lastRow is firstDataRow − 1; the max below keeps the filter range from ending
    // above the heading row.
    const qint32 lastRow = row - 1;
    subtotal(sheet, lastRow + 2, 4, lastRow, total.value());
    sheet.applyColumnStyle(1, 3, leftAligned());
    sheet.applyColumnStyle(4, 4, money());
    setPageSetup(sheet);
    sheet.setAutoFilter({headingRow, 1, std::max(lastRow, headingRow), 7});
    sheet.autoFit(2, 7);
    sheet.select(firstDataRow, 1);
}

// Uses the same columns and order as the sheet, one field list per payment, with no total. An
// invoice number of 0 becomes an empty field through idText, and the amount uses the locale's
// decimal separator through plainNumber.
void writeText(ReportText& text, const QDate& from, const QDate& to, const std::vector<Row>& rows)
{
    using ReportFormat::plainNumber;
    QString line = getString(2205, QStringLiteral("Payments Report between ")) + ReportFormat::shortDate(from)
        + getString(2200, QStringLiteral(" and ")) + ReportFormat::shortDate(to);
    text.appendReportLine(line);
    text.appendFields({getString(2201, QStringLiteral("Payment Type")), getString(2202, QStringLiteral("Payment Date")),
                       getString(1879, QStringLiteral("Reference")), getString(1830, QStringLiteral("Amount")),
                       getString(2179, QStringLiteral("Account ID")), getString(2203, QStringLiteral("Invoice No")),
                       getString(2204, QStringLiteral("Related Bookings"))});
    for (const Row& r : rows)
        text.appendFields({r.paymenttype, ReportFormat::generalDate(r.paymentdate), r.reference,
                           plainNumber(r.amount), QString::number(r.bbaccountid), ReportFormat::idText(r.invoiceno),
                           r.bookingids});
}

// The rows are gathered once, before delivery. Both writer lambdas capture them by reference, so
// deliver can run the sheet writer, the text writer or both over the same rows.
void run(XLReport& report)
{
    const QDate from = report.from();
    const QDate to = report.to();
    Ui::setHourglass(true);
    const auto rows = gather(report.owner().DB(), from, to);
    ReportOutput::deliver(
        QStringLiteral("Payments"), [&](Sheet& sheet) { writeSheet(sheet, from, to, rows); },
        [&](ReportText& text) { writeText(text, from, to, rows); });
}

} // namespace PaymentsReport
