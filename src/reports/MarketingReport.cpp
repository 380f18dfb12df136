/*
 * Builds a commission report for the bookings that have a source and arrive in a period.
 * totalsByBooking adds up each booking's nightly room rates in exact decimal. gather joins these
 * totals to the booking and maker details and works out commission and nett for each row.
 * writeSheet lays the rows out with live formulas for commission and nett, plus subtotals, and
 * writeText writes the same figures as plain fields. run delivers both.
 */
#include "reports/MarketingReport.h"

#include "app/AppContext.h"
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
#include <array>

namespace MarketingReport {

namespace {

// ?1 is the first day, ?2 the day after the last.
const QString marketingSql = QStringLiteral(
    "select b.bbbookingid, b.source, b.bookingdate, b.fromdate, b.todate, b.agentcomm,"
    " c.firstname, c.surname, c.company"
    " from booking b"
    " join client c on c.bbclientid = b.madeby"
    " where b.fromdate >= ?1 and b.fromdate < ?2 and length(b.source) > 0"
    " order by b.fromdate, b.bbbookingid");

// Each booking's nights added up in exact decimal, for the commission on
// them. A room that carries two guest rows still has one rate a night: the
// nights are summed per booked room, not per guest row.
QHash<qint32, double> totalsByBooking(Database& db, const QVariantList& days)
{
    // Keyed by booking ID. A booking with no dailyrate rows has no entry.
    QHash<qint32, double> totals;
    // Passed to placeAddedUp together with the summing lambda: the table, the column and key of
    // the values summed, and a query that lists them row by row for the same period.
    const ReportFormat::AddedUp rates{QStringLiteral("dailyrate"), QStringLiteral("RoomRate"),
                                      QStringLiteral("BBBookingID"),
                                      QStringLiteral("select d.bbbookingid, d.roomrate from booking b"
                                                     " join dailyrate d on d.bbbookingid = b.bbbookingid"
                                                     " where b.fromdate >= ?1 and b.fromdate < ?2"
                                                     " and length(b.source) > 0"),
                                      days};
    ReportFormat::placeAddedUp(db, rates, [&] {
        // Rates for a room that no guest row of the booking names are left out of the sum. The key
        // is read as a 64-bit number and narrowed to qint32.
        for (Recordset rs = db.query(QStringLiteral("select d.bbbookingid, exact_sum(d.roomrate) from booking b"
                                                    " join dailyrate d on d.bbbookingid = b.bbbookingid"
                                                    " where b.fromdate >= ?1 and b.fromdate < ?2"
                                                    " and length(b.source) > 0"
                                                    " and d.bbroomid in (select g.bbroomid from guest g"
                                                    "  where g.bbbookingid = b.bbbookingid)"
                                                    " group by d.bbbookingid"),
                                     days);
             !rs.eof(); rs.moveNext())
            totals.insert(qint32(rs.value(0).toLongLong()), ReportFormat::storedNumber(rs, 1));
    });
    return totals;
}

QString title(const QDate& from, const QDate& to)
{
    // Both writers use this, so the sheet and the text open with the same line.
    return getString(2198, QStringLiteral("Marketing Report from ")) + ReportFormat::shortDate(from)
        + getString(1688, QStringLiteral(" to ")) + ReportFormat::shortDate(to);
}

} // namespace

std::vector<Row> gather(Database& db, const QDate& from, const QDate& to)
{
    std::vector<Row> rows;
    // The end is exclusive. For the 1st to the 31st, the 1st and the day after the 31st are bound,
    // so arrivals on the 31st are in.
    const QVariantList days{sqlDate(from), sqlDate(to.addDays(1))};
    // Worked out once for the whole period, before the booking rows are read.
    const QHash<qint32, double> totals = totalsByBooking(db, days);
    for (Recordset rs = db.query(marketingSql, days); !rs.eof(); rs.moveNext()) {
        Row r;
        r.bbbookingid = rs.value(0).toInt();
        r.source = fieldText(rs.value(1));
        r.bookingdate = ReportFormat::storedDate(rs.value(2)).date();
        r.fromdate = ReportFormat::storedDate(rs.value(3)).date();
        // The last night is the day before the guest leaves: arriving on the 3rd and leaving on
        // the 6th gives a last night of the 5th.
        r.lastnight = ReportFormat::storedDate(rs.value(4)).date().addDays(-1);
        r.agentcomm = ReportFormat::storedNumber(rs, 5);
        r.name = fieldText(rs.value(6)) + QLatin1Char(' ') + fieldText(rs.value(7));
        r.company = rs.value(8).toString();
        // QHash::value gives 0 for a booking with no rates, so such a booking shows 0
        // accommodation.
        r.total = totals.value(r.bbbookingid);
        // Commission is that percentage of the total, in exact decimal. A total of 500 at 10 gives
        // 50, and nett is 500 - 50 = 450.
        r.commission = ExactMoney::percentOf(r.total, r.agentcomm);
        r.nett = ExactMoney::add(r.total, -r.commission);
        rows.push_back(std::move(r));
    }
    return rows;
}

void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, const std::vector<Row>& rows)
{
    using namespace ReportSheet;
    ReportSheet::title(sheet, title(from, to));
    sheet.setColumnWidth(1, 15);
    headings(sheet, {getString(1432, QStringLiteral("Source")), getString(1710, QStringLiteral("Booking ID")),
                     getString(2163, QStringLiteral("Booking Date")), getString(2153, QStringLiteral("Arrive Date")),
                     getString(2154, QStringLiteral("Last Night")), getString(2155, QStringLiteral("Made By")),
                     getString(2156, QStringLiteral("Company")), getString(2188, QStringLiteral("Accomm")),
                     getString(2189, QStringLiteral("% Comm")), getString(2161, QStringLiteral("Commission")),
                     getString(2190, QStringLiteral("Nett"))});
    qint32 row = firstDataRow;
    // Accommodation, commission and nett are kept as exact sums, so the subtotal cells carry the
    // same figures the rows add up to.
    std::array<ExactMoney::Sum, 3> totals{};
    for (const Row& r : rows) {
        // The row number as text, for the formulas. On row 5, commission is =h5*(i5/100) and nett
        // is =h5-j5, where h, i and j are Accomm, % Comm and Commission.
        const QString n = QString::number(row);
        sheet.setText(row, 1, r.source);
        sheet.setText(row, 2, QString::number(r.bbbookingid));
        sheet.setDate(row, 3, r.bookingdate);
        sheet.setDate(row, 4, r.fromdate);
        sheet.setDate(row, 5, r.lastnight);
        sheet.setText(row, 6, r.name);
        sheet.setText(row, 7, r.company);
        sheet.setNumber(row, 8, r.total);
        sheet.setNumber(row, 9, r.agentcomm);
        sheet.setFormula(row, 10, QStringLiteral("=h") + n + QStringLiteral("*(i") + n + QStringLiteral("/100)"),
                         r.commission);
        sheet.setFormula(row, 11, QStringLiteral("=h") + n + QStringLiteral("-j") + n, r.nett);
        totals[0] += r.total;
        totals[1] += r.commission;
        totals[2] += r.nett;
        ++row;
    }
    // With no rows, lastRow is the row above the first data row. The totals go one blank row below
    // the data.
    const qint32 lastRow = row - 1;
    subtotal(sheet, lastRow + 2, 8, lastRow, totals[0].value());
    subtotal(sheet, lastRow + 2, 10, lastRow, totals[1].value());
    subtotal(sheet, lastRow + 2, 11, lastRow, totals[2].value());
    // Applies the money format from Accomm to Nett, which also covers the % Comm column between
    // them.
    sheet.applyColumnStyle(8, 11, money());
    sheet.applyStyle({headingRow, 8, headingRow, 11}, centred());
    // std::max keeps the filter range from ending above the heading row when there are no rows.
    sheet.setAutoFilter({headingRow, 1, std::max(lastRow, headingRow), 11});
    // Column 1 keeps the width set above, so fitting starts at column 2.
    sheet.autoFit(2, 11);
    setPageSetup(sheet);
    sheet.select(firstDataRow, 1);
}

void writeText(ReportText& text, const QDate& from, const QDate& to, const std::vector<Row>& rows)
{
    using ReportFormat::plainNumber;
    // The text leaves out Booking Date, writes every number plainly and has no totals line.
    QString line = title(from, to);
    text.appendReportLine(line);
    text.appendFields({getString(1432, QStringLiteral("Source")), getString(1710, QStringLiteral("Booking ID")),
                       getString(2153, QStringLiteral("Arrive Date")), getString(2154, QStringLiteral("Last Night")),
                       getString(2155, QStringLiteral("Made By")), getString(2156, QStringLiteral("Company")),
                       getString(2188, QStringLiteral("Accomm")), getString(2189, QStringLiteral("% Comm")),
                       getString(2161, QStringLiteral("Commission")), getString(2190, QStringLiteral("Nett"))});
    for (const Row& r : rows)
        text.appendFields({r.source, QString::number(r.bbbookingid), ReportFormat::shortDate(r.fromdate),
                           ReportFormat::shortDate(r.lastnight), r.name, r.company, plainNumber(r.total),
                           plainNumber(r.agentcomm), plainNumber(r.commission), plainNumber(r.nett)});
}

void run(XLReport& report)
{
    const QDate from = report.from();
    const QDate to = report.to();
    Ui::setHourglass(true);
    // Both writers read the same rows, so the sheet and the text agree.
    const auto rows = gather(report.owner().DB(), from, to);
    ReportOutput::deliver(
        QStringLiteral("Marketing"), [&](Sheet& sheet) { writeSheet(sheet, from, to, rows); },
        [&](ReportText& text) { writeText(text, from, to, rows); });
}

} // namespace MarketingReport
