/*
 * Builds a room-by-night calendar: gather lists the rooms in their placed order and fills a flat
 * grid with one cell text per room and night. Each cell holds the guest who first claims it, and a
 * client's later nights hold the continuation mark. It also collects one phone line per client
 * with a phone, ordered by a case-folded name. writeSheet and writeText lay out the same grid,
 * with rooms across and nights down in portrait or the other way in landscape, followed by the
 * phone list. run reads the period and orientation from the runner and gathers once, before
 * ReportOutput::deliver calls either writer.
 */
#include "reports/CalendarPrintoutReport.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Ui.h"
#include "records/Room.h"
#include "reports/ReportFormat.h"
#include "reports/ReportOutput.h"
#include "reports/ReportSheet.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"

#include <QSet>
#include <algorithm>
#include <charconv>
#include <string_view>

namespace CalendarPrintoutReport {

namespace {

// The key that orders names as QString::compare without letter case does,
// made once per name rather than at every comparison of the sort.
QString caseFoldKey(const QString& text)
{
    // Folding keeps a character in or out of the BMP: as many units as the text.
    QString key(text.size(), Qt::Uninitialized);
    // A surrogate pair is folded as one code point and written back as a pair, and any other unit
    // is folded on its own.
    QChar* out = key.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, text.at(++i)));
            *out++ = QChar(QChar::highSurrogate(folded));
            *out++ = QChar(QChar::lowSurrogate(folded));
        } else {
            *out++ = QChar(QChar::toCaseFolded(c.unicode()));
        }
    }
    return key;
}

std::u16string_view unitsOf(const QString& text)
{
    // A view into the string's own storage: it holds only while that QString lives unchanged,
    // which is why sortKeys is left alone once the views are taken.
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

// text with n's decimal digits after it, written in place.
void appendNumber(QString& text, qint64 n)
{
    // 24 characters hold any qint64 in decimal, sign included. The text is not zero-terminated,
    // since made.ptr marks its end.
    char digits[24];
    const auto made = std::to_chars(digits, digits + sizeof digits, n);
    text.append(QLatin1String(digits, made.ptr));
}

} // namespace

Data gather(Database& db, const QDate& from, const QDate& to)
{
    Data data;
    data.first = from;
    // A period that ends before it starts gives 0 nights, and then an empty grid.
    data.nights = std::max<qint64>(0, from.daysTo(to) + 1);
    QHash<qint32, size_t> roomIndex;
    for (Recordset r = db.query(QStringLiteral("select bbroomid, roomname from room order by %1, bbroomid")
                                    .arg(Room::placedOrderSql(QStringLiteral("orderby"))));
         !r.eof(); r.moveNext()) {
        const auto id = static_cast<qint32>(r.value(0).toInt());
        // Room key to its position in data.rooms, which is also its row in cells.
        roomIndex.insert(id, data.rooms.size());
        data.rooms.push_back({id, fieldText(r.value(1))});
    }
    // Room by room, each room holding data.nights cells: the cell of room i and night n is at i *
    // nights + n.
    data.cells.resize(data.rooms.size() * static_cast<size_t>(data.nights));

    // Clients already in the phone list.
    QSet<qint32> seen;
    std::vector<QString> sortKeys;  // of data.phones, one for one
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
    using ReportFormat::storedText;
    for (; !rs.eof(); rs.moveNext()) {
        // The booking is clipped to the window. A booking whose clipped first night falls after
        // its clipped last one has no night to show and is skipped.
        const QDate first = std::max(ReportFormat::storedDay(rs, 5), from);
        const QDate last = std::min(ReportFormat::storedDay(rs, 6).addDays(-1), to);
        if (first > last)
            continue;
        const auto client = static_cast<qint32>(ReportFormat::storedInt(rs, 0));
        const auto room = roomIndex.constFind(static_cast<qint32>(ReportFormat::storedInt(rs, 7)));
        // A row is read on only if its room is listed or its client may still add a phone line.
        const bool phoneUnseen = !seen.contains(client);
        if (room == roomIndex.constEnd() && !phoneUnseen)
            continue;
        // The name's forms are made only where they show: on the grid, and
        // in the phone list once for each client.
        const QString firstName = storedText(rs, 1);
        const QString surname = storedText(rs, 2);
        const bool named = !firstName.isEmpty() || !surname.isEmpty();
        // The company is read only when both names are empty, and it then stands in for the name.
        const QString company = named ? QString() : storedText(rs, 3);
        if (phoneUnseen) {
            const QString phone = storedText(rs, 4);
            if (!phone.isEmpty()) {
                // The phone list sorts by surname first, and a client without names sorts by
                // company.
                const QString sortName = named ? (surname + QLatin1Char(' ') + firstName).trimmed()
                                               : formatClientName(QString(), QString(), QString(), company).trimmed();
                sortKeys.push_back(caseFoldKey(sortName));
                data.phones.push_back({sortName, phone});
                // A client counts as seen only once a phone was found, so a later row of that
                // client with a phone can still add the line.
                seen.insert(client);
            }
        }
        if (room == roomIndex.constEnd())
            continue;  // a room no longer listed has no line to show on
        const QString name = named ? formatClientName(QString(), firstName, surname, QString())
                                   : formatClientName(QString(), QString(), QString(), company).trimmed();
        const qint64 children = ReportFormat::storedInt(rs, 9);
        QString text;
        // Room for the two counts, the brackets, the plus sign and the space before the name.
        text.reserve(name.size() + 44);
        // Two adults and one child give "(2+1) " before the name, and no children give "(2) ".
        text.append(QLatin1Char('('));
        appendNumber(text, ReportFormat::storedInt(rs, 8));
        if (children != 0)
            appendNumber(text.append(QLatin1Char('+')), children);
        text.append(QLatin1String(") ")).append(name);
        // The first cell of this room's row in the grid.
        QString* nights = data.cells.data() + *room * static_cast<size_t>(data.nights);
        const qint64 start = from.daysTo(first);
        // The first night in the window gets the text and each later night the continuation mark.
        // Only empty cells are written, so an earlier booking keeps a night it already holds.
        for (qint64 n = start, end = from.daysTo(last); n <= end; ++n)
            if (nights[n].isEmpty())
                nights[n] = n == start ? text : continuation;
    }
    // Ordered by their keys' UTF-16 code units, as QString::compare orders
    // them, alike keys as they came.
    struct Keyed {
        // A view into sortKeys, whose strings no longer change once the loop above is done.
        std::u16string_view key;
        size_t index;
    };
    std::vector<Keyed> order;
    order.reserve(sortKeys.size());
    for (size_t i = 0; i < sortKeys.size(); ++i)
        order.push_back({unitsOf(sortKeys[i]), i});
    // Stable, so clients with alike keys keep the order of the query.
    std::stable_sort(order.begin(), order.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::vector<PhoneEntry> sorted;
    sorted.reserve(order.size());
    for (const Keyed& k : order)
        sorted.push_back(std::move(data.phones[k.index]));
    data.phones = std::move(sorted);
    return data;
}

// Row 3 holds the headings of the grid in both orientations: the room names across in portrait, or
// the dates across in landscape. The other headings run down column 1 from row 4, and the phone
// list follows the grid.
void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, bool portrait, const Data& data)
{
    using namespace ReportSheet;
    const auto roomCount = static_cast<qint32>(data.rooms.size());
    const auto days = static_cast<qint32>(from.daysTo(to) + 1);
    const CellStyle heading = bold();
    const CellStyle centre = centred();
    // The nights from the sheet's first day on, as data.cell() finds them.
    const qint64 shift = data.first.daysTo(from);
    // Row by row, as the sheet holds its cells.
    auto night = [&](qint32 room, qint32 day) {
        // room and day count from 1, and n is the night's position in the gathered data. A night
        // outside it, or a room beyond the list, writes nothing.
        const qint64 n = shift + day - 1;
        if (n < 0 || n >= data.nights || static_cast<size_t>(room) > data.rooms.size())
            return;
        const QString& text =
            data.cells[(static_cast<size_t>(room) - 1) * static_cast<size_t>(data.nights) + static_cast<size_t>(n)];
        if (text.isEmpty())
            return;
        // In portrait, day 1 of room 2 goes to row 4, column 3, and in landscape to row 5, column
        // 2.
        const qint32 r = portrait ? day + 3 : room + 3;
        const int c = portrait ? room + 1 : day + 1;
        sheet.setText(r, c, text);
        if (!portrait && text == continuation)  // portrait centres the whole grid below
            sheet.applyStyle(r, c, centre);
    };
    for (qint32 i = 1; i <= roomCount; ++i) {
        const qint32 nameRow = portrait ? 3 : i + 3;
        const int nameCol = portrait ? i + 1 : 1;
        sheet.setText(nameRow, nameCol, data.rooms[static_cast<size_t>(i) - 1].roomname);
        sheet.applyStyle(nameRow, nameCol, heading);
    }
    // Without rooms there is no grid, so no dates are written either.
    for (qint32 j = 1; j <= days && roomCount > 0; ++j) {
        const qint32 r = portrait ? j + 3 : 3;
        const int c = portrait ? 1 : j + 1;
        sheet.setDate(r, c, from.addDays(j - 1));
        sheet.applyStyle(r, c, heading);
    }
    // Cells are written in row order for each orientation, with portrait rows being days and
    // landscape rows being rooms.
    if (portrait) {
        for (qint32 j = 1; j <= days; ++j)
            for (qint32 i = 1; i <= roomCount; ++i)
                night(i, j);
    } else {
        for (qint32 i = 1; i <= roomCount; ++i)
            for (qint32 j = 1; j <= days; ++j)
                night(i, j);
    }
    CellRange grid;
    CellStyle gridStyle;
    gridStyle.border = true;
    if (portrait) {
        CellStyle dates = numberFormat(QStringLiteral("ddd dd mmm"));
        dates.align = HAlign::Left;
        sheet.applyStyle({4, 1, days + 3, 1}, dates);
        sheet.autoFit(1, roomCount + 1);
        // The bordered grid includes the heading row and the heading column.
        grid = {3, 2, days + 3, roomCount + 1};
        gridStyle.align = HAlign::Center;
    } else {
        CellStyle dates = numberFormat(QStringLiteral("dd/mm"));
        dates.align = HAlign::Center;
        sheet.applyStyle({3, 2, 3, days + 1}, dates);
        sheet.autoFit(1, days + 1);
        grid = {4, 1, roomCount + 3, days + 1};
    }
    if (roomCount > 0)
        sheet.applyStyle(grid, gridStyle);
    title(sheet, getString(2146, QStringLiteral("Calendar Printout for ")) + ReportFormat::shortDate(from)
                     + getString(1688, QStringLiteral(" to ")) + ReportFormat::shortDate(to));
    // The phone heading leaves two blank rows below the grid: in landscape with 10 rooms the grid
    // ends on row 13 and the heading goes on row 16. Without rooms it goes on row 3.
    qint32 row = roomCount == 0 ? 3 : (portrait ? days : roomCount) + 6;
    sheet.setText(row, 1, getString(2147, QStringLiteral("Guest Phone Number")));
    sheet.applyStyle(row, 1, heading);
    for (const PhoneEntry& p : data.phones) {
        ++row;
        // Each phone line spans the first two columns.
        sheet.merge({row, 1, row, 2});
        QString line;
        line.reserve(p.displayname.size() + 2 + p.phoneno.size());
        sheet.setText(row, 1, line.append(p.displayname).append(QLatin1String(": ")).append(p.phoneno));
    }
    setPageSetup(sheet);
    sheet.select(firstDataRow, 1);
}

// The same grid as tab-separated lines, each starting and ending with a tab, then three blank
// lines and the phone list.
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
            for (size_t room = 0; room < data.rooms.size(); ++room)
                line += data.cell(room, night) + tab;
            text.appendReportLine(line);
        }
    } else {
        for (qint64 j = 0; j < days; ++j)
            line += ReportFormat::shortDate(from.addDays(j)) + tab;
        text.appendReportLine(line);
        for (size_t room = 0; room < data.rooms.size(); ++room) {
            line = data.rooms[room].roomname + tab;
            for (qint64 j = 0; j < days; ++j)
                line += data.cell(room, from.addDays(j)) + tab;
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

// Orientation "P" gives portrait, and any other value gives landscape.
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
