#include "reports/CalendarPrintoutReport.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Ui.h"
#include "reports/ReportFormat.h"
#include "reports/ReportOutput.h"
#include "reports/ReportSheet.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"

#include <QSet>
#include <algorithm>

namespace CalendarPrintoutReport {

Data gather(Database& db, const QDate& from, const QDate& to)
{
    Data data;
    QSet<qint32> seen;
    // Every booked room with a night in the window; in key order, so that of
    // two rows claiming one room and night the earlier booking shows. The
    // bookings are found by date first, then their rooms (a cross join keeps
    // that order), never by reading every booked room.
    Recordset rs = db.query(
        QStringLiteral("select g.bbclientid, c.firstname, c.surname, c.company, c.phoneno, b.fromdate, b.todate,"
                       " g.bbroomid, g.noadults, g.child1 + g.child2 as nochildren"
                       " from booking b cross join guest g on g.bbbookingid = b.bbbookingid"
                       " join client c on c.bbclientid = g.bbclientid"
                       " where b.fromdate < ? and b.todate > ? order by +b.bbbookingid, g.bbguestid"),
        {sqlDate(to.addDays(1)), sqlDate(from)});
    for (; !rs.eof(); rs.moveNext()) {
        const QDate arrive = ReportFormat::storedDate(rs.value(5)).date();
        const QDate depart = ReportFormat::storedDate(rs.value(6)).date();
        const QDate first = std::max(arrive, from);
        const QDate last = std::min(depart.addDays(-1), to);
        if (first > last)
            continue;
        const auto room = static_cast<qint32>(rs.value(7).toInt());
        const QString firstName = fieldText(rs.value(1));
        const QString surname = fieldText(rs.value(2));
        QString name;
        QString sortName;
        if (!firstName.isEmpty() || !surname.isEmpty()) {
            name = formatClientName(QString(), firstName, surname, QString());
            sortName = (surname + QLatin1Char(' ') + firstName).trimmed();
        } else {
            name = sortName = formatClientName(QString(), QString(), QString(), fieldText(rs.value(3))).trimmed();
        }
        const auto client = static_cast<qint32>(rs.value(0).toInt());
        const QString phone = fieldText(rs.value(4));
        if (!seen.contains(client) && !phone.isEmpty()) {
            data.phones.push_back({sortName, phone});
            seen.insert(client);
        }
        const qint64 children = rs.value(9).toLongLong();
        const QString text = QLatin1Char('(') + QString::number(rs.value(8).toLongLong())
            + (children != 0 ? QLatin1Char('+') + QString::number(children) : QString()) + QStringLiteral(") ")
            + name;
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            const QPair<qint64, qint32> key{d.toJulianDay(), room};
            if (!data.cells.contains(key))
                data.cells.insert(key, d == first ? text : continuation);
        }
    }
    for (Recordset r = db.query(QStringLiteral("select bbroomid, roomname from room order by orderby, bbroomid"));
         !r.eof(); r.moveNext())
        data.rooms.push_back({static_cast<qint32>(r.value(0).toInt()), fieldText(r.value(1))});
    std::stable_sort(data.phones.begin(), data.phones.end(), [](const PhoneEntry& a, const PhoneEntry& b) {
        return QString::compare(a.displayname, b.displayname, Qt::CaseInsensitive) < 0;
    });
    return data;
}

void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, bool portrait, const Data& data)
{
    using namespace ReportSheet;
    const auto roomCount = static_cast<qint32>(data.rooms.size());
    const auto days = static_cast<qint32>(from.daysTo(to) + 1);
    const CellStyle heading = bold();
    const CellStyle centre = centred();
    for (qint32 i = 1; i <= roomCount; ++i) {
        const RoomEntry& room = data.rooms[static_cast<size_t>(i) - 1];
        const qint32 nameRow = portrait ? 3 : i + 3;
        const int nameCol = portrait ? i + 1 : 1;
        sheet.setText(nameRow, nameCol, room.roomname);
        sheet.applyStyle(nameRow, nameCol, heading);
        for (qint32 j = 1; j <= days; ++j) {
            const QDate night = from.addDays(j - 1);
            if (i == 1) {
                const qint32 r = portrait ? j + 3 : 3;
                const int c = portrait ? 1 : j + 1;
                sheet.setDate(r, c, night);
                sheet.applyStyle(r, c, heading);
            }
            const auto it = data.cells.constFind({night.toJulianDay(), room.bbroomid});
            if (it == data.cells.constEnd())
                continue;
            const qint32 r = portrait ? j + 3 : i + 3;
            const int c = portrait ? i + 1 : j + 1;
            sheet.setText(r, c, *it);
            if (*it == continuation)
                sheet.applyStyle(r, c, centre);
        }
    }
    CellRange grid;
    if (portrait) {
        CellStyle dates = numberFormat(QStringLiteral("ddd dd mmm"));
        dates.align = HAlign::Left;
        sheet.applyStyle({4, 1, days + 3, 1}, dates);
        sheet.autoFit(1, roomCount + 1);
        grid = {3, 2, days + 3, roomCount + 1};
        if (roomCount > 0)
            sheet.applyStyle(grid, centre);
    } else {
        CellStyle dates = numberFormat(QStringLiteral("dd/mm"));
        dates.align = HAlign::Center;
        sheet.applyStyle({3, 2, 3, days + 1}, dates);
        sheet.autoFit(1, days + 1);
        grid = {4, 1, roomCount + 3, days + 1};
    }
    if (roomCount > 0) {
        CellStyle frame;
        frame.border = true;
        sheet.applyStyle(grid, frame);
    }
    title(sheet, getString(2146, QStringLiteral("Calendar Printout for ")) + ReportFormat::shortDate(from)
                     + getString(1688, QStringLiteral(" to ")) + ReportFormat::shortDate(to));
    qint32 row = roomCount == 0 ? 3 : (portrait ? days : roomCount) + 6;
    sheet.setText(row, 1, getString(2147, QStringLiteral("Guest Phone Number")));
    sheet.applyStyle(row, 1, heading);
    for (const PhoneEntry& p : data.phones) {
        ++row;
        sheet.merge({row, 1, row, 2});
        sheet.setText(row, 1, p.displayname + QStringLiteral(": ") + p.phoneno);
    }
    setPageSetup(sheet);
    sheet.select(firstDataRow, 1);
}

void writeText(ReportText& text, const QDate& from, const QDate& to, bool portrait, const Data& data)
{
    QString line = getString(2148, QStringLiteral("Calendar Printout for  ")) + ReportFormat::shortDate(from)
        + QStringLiteral(" to ") + ReportFormat::shortDate(to);
    text.appendReportLine(line);
    line.clear();
    text.appendReportLine(line);
    const qint64 days = from.daysTo(to) + 1;
    const QLatin1Char tab('\t');
    line = tab;
    if (portrait) {
        for (const RoomEntry& room : data.rooms)
            line += room.roomname + tab;
        text.appendReportLine(line);
        for (qint64 j = 0; j < days; ++j) {
            const QDate night = from.addDays(j);
            line = ReportFormat::shortDate(night) + tab;
            for (const RoomEntry& room : data.rooms)
                line += data.cell(night, room.bbroomid) + tab;
            text.appendReportLine(line);
        }
    } else {
        for (qint64 j = 0; j < days; ++j)
            line += ReportFormat::shortDate(from.addDays(j)) + tab;
        text.appendReportLine(line);
        for (const RoomEntry& room : data.rooms) {
            line = room.roomname + tab;
            for (qint64 j = 0; j < days; ++j)
                line += data.cell(from.addDays(j), room.bbroomid) + tab;
            text.appendReportLine(line);
        }
    }
    for (int i = 0; i < 3; ++i) {
        line.clear();
        text.appendReportLine(line);
    }
    line = getString(2147, QStringLiteral("Guest Phone Number"));
    text.appendReportLine(line);
    line.clear();
    text.appendReportLine(line);
    for (const PhoneEntry& p : data.phones) {
        line = p.displayname + QStringLiteral(": ") + p.phoneno;
        text.appendReportLine(line);
    }
}

void run(XLReport& report)
{
    const QDate from = report.from();
    const QDate to = report.to();
    Ui::setHourglass(true);
    const bool portrait = report.orientation == QLatin1String("P");
    const auto data = gather(report.owner().DB(), from, to);
    ReportOutput::deliver(
        QStringLiteral("Calendar Printout"),
        [&](Sheet& sheet) { writeSheet(sheet, from, to, portrait, data); },
        [&](ReportText& text) { writeText(text, from, to, portrait, data); });
}

} // namespace CalendarPrintoutReport
