/*
 * Lists, for one day, every guest row of a booking whose stay touches that day, as sheet rows or
 * as text lines. gather runs one query over bookings, guests, clients and rooms, and turns each
 * record into a Row with a status and a rate description. run hands the same rows to both writers
 * through ReportOutput::deliver. Meal plans that the rate text could not read are collected while
 * gathering and are told after delivery.
 */
#include "reports/InHouseReport.h"

#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Sheet.h"
#include "platform/Ui.h"
#include "records/Room.h"
#include "reports/ReportFormat.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRates.h"
#include "reports/ReportSheet.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"

#include <QHash>

namespace InHouseReport {

namespace {

// ?1 is the day, ?2 the day after: a stay that leaves on the day is in.
// "cross join" keeps the bookings of the day first, found by their dates.
const QString inHouseSql = QStringLiteral(
    "select b.bbbookingid, b.notes, b.fromdate, b.todate, g.noadults, g.child1 + g.child2 as nochildren,"
    " g.bbrateid, c.title, c.firstname, c.surname, c.company, r.roomname"
    " from booking b"
    " cross join guest g on g.bbbookingid = b.bbbookingid"
    " join client c on c.bbclientid = g.bbclientid"
    " join room r on r.bbroomid = g.bbroomid"
    " where b.fromdate < ?2 and b.todate >= ?1"
    " order by %1, b.fromdate, g.bbguestid").arg(Room::placedOrderSql(QStringLiteral("r.orderby")));

// Both writers use this, so the sheet title and the text report's first line read the same.
QString title(const QDate& day)
{
    return getString(2216, QStringLiteral("In-House - ")) + ReportFormat::shortDate(day);
}

} // namespace

std::vector<Row> gather(Database& db, const QDate& day, QList<DbError>& unreadPlans)
{
    std::vector<Row> rows;
    // Rate descriptions come from here, and plans it cannot read are appended to unreadPlans
    // rather than stopping the report.
    ReportRates rates(db, unreadPlans);
    // Binds the day and the day after. For day 10, a stay from 8 to 10 is kept (todate 10 >= 10),
    // and one arriving on 11 is not (11 < 11 fails).
    Recordset rs = db.query(inHouseSql, {sqlDate(day), sqlDate(day.addDays(1))});
    for (; !rs.eof(); rs.moveNext()) {
        Row r;
        r.bbbookingid = rs.value(0).toInt();
        r.notes = singleLine(rs.value(1).toString());
        r.fromdate = ReportFormat::storedDate(rs.value(2)).date();
        r.todate = ReportFormat::storedDate(rs.value(3)).date();
        const qint64 adults = rs.value(4).toLongLong();
        const qint64 children = rs.value(5).toLongLong();
        // The children count is the two child columns added together in the query, and the slash
        // form appears only when that sum is not zero.
        r.noguests = children == 0 ? QString::number(adults)
                                   : QString::number(adults) + QLatin1Char('/') + QString::number(children);
        r.ratecode = rates.describe(rs.value(6).toInt());
        r.guestname = formatClientName(fieldText(rs.value(7)), fieldText(rs.value(8)), fieldText(rs.value(9)),
                                       fieldText(rs.value(10)));
        r.roomname = fieldText(rs.value(11));
        // Arrival is tested first, so a stay that starts and ends on the day reads "A". For day
        // 10, a stay from 10 to 12 is A, 8 to 10 is D and 9 to 11 is IN.
        if (r.fromdate == day)
            r.status = QStringLiteral("A");
        else if (r.todate == day)
            r.status = QStringLiteral("D");
        else
            r.status = QStringLiteral("IN");
        rows.push_back(std::move(r));
    }
    return rows;
}

void writeSheet(Sheet& sheet, const QDate& day, const std::vector<Row>& rows)
{
    using namespace ReportSheet;
    // An empty day gets no title or headings on the sheet, yet the column fitting, page setup and
    // selection below still run.
    if (!rows.empty()) {
        ReportSheet::title(sheet, title(day));
        headings(sheet, {getString(1417, QStringLiteral("Room Name")), getString(2157, QStringLiteral("Guest Name")),
                         getString(2166, QStringLiteral("Status")), getString(2197, QStringLiteral("No Guests")),
                         getString(1795, QStringLiteral("BookingID")), getString(1798, QStringLiteral("Departure")),
                         getString(1963, QStringLiteral("Notes")), getString(2217, QStringLiteral("Rate Code"))});
    }
    // Data starts below the headings, one sheet row per Row, in query order.
    qint32 row = firstDataRow;
    const CellStyle left = leftAligned();
    const CellStyle centre = centred();
    for (const Row& r : rows) {
        sheet.setText(row, 1, r.roomname);
        sheet.applyStyle(row, 1, left);
        sheet.setText(row, 2, r.guestname);
        sheet.setText(row, 3, r.status);
        sheet.applyStyle(row, 3, centre);
        sheet.setText(row, 4, r.noguests);  // a text cell: "2/1" is never read as a date
        sheet.applyStyle(row, 4, centre);
        sheet.setNumber(row, 5, r.bbbookingid);
        sheet.setDate(row, 6, r.todate);
        sheet.setText(row, 7, r.notes);
        sheet.setText(row, 8, r.ratecode);
        ++row;
    }
    sheet.autoFit(1, 8);
    setPageSetup(sheet);
    sheet.select(firstDataRow, 1);
}

void writeText(ReportText& text, const QDate& day, const std::vector<Row>& rows)
{
    // Unlike the sheet, the text always carries its title and headings, and it adds an Arrival
    // column that the sheet lacks.
    QString line = title(day);
    text.appendReportLine(line);
    text.appendFields({getString(1417, QStringLiteral("Room Name")), getString(2157, QStringLiteral("Guest Name")),
                       getString(2166, QStringLiteral("Status")), getString(2197, QStringLiteral("No Guests")),
                       getString(1710, QStringLiteral("Booking ID")), getString(1689, QStringLiteral("Arrival")),
                       getString(1798, QStringLiteral("Departure")), getString(1963, QStringLiteral("Notes")),
                       getString(2217, QStringLiteral("Rate Code"))});
    for (const Row& r : rows)
        text.appendFields({r.roomname, r.guestname, r.status, r.noguests, QString::number(r.bbbookingid),
                           ReportFormat::shortDate(r.fromdate), ReportFormat::shortDate(r.todate), r.notes,
                           r.ratecode});
}

void run(XLReport& report)
{
    const QDate day = report.from();
    Ui::setHourglass(true);
    QList<DbError> unreadPlans;
    const auto rows = gather(report.owner().DB(), day, unreadPlans);
    ReportOutput::deliver(
        QStringLiteral("In-House"), [&](Sheet& sheet) { writeSheet(sheet, day, rows); },
        [&](ReportText& text) { writeText(text, day, rows); });
    // This comes after delivery, so the report is out before the person hears of plans that could
    // not be read.
    tellUnreadPlans(unreadPlans);
}

} // namespace InHouseReport
