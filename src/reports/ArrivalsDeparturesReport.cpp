/*
 * Builds the arrivals and departures report for a range of dates. gather runs the same query
 * twice, once on booking fromdate for arrivals and once on todate for departures, and groups the
 * rows by day. writeSheet and writeText then walk every day from the first to the last and write
 * an arrivals block and a departures block for each day that has rows. Arrival rows also carry the
 * nights, the phone and e-mail of both guests and the client's extra fields, which are fetched
 * once per client. run gathers the data under the hourglass and hands both writers to
 * ReportOutput::deliver.
 */
#include "reports/ArrivalsDeparturesReport.h"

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
#include "reports/ReportSheet.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"

#include <QHash>

namespace ArrivalsDeparturesReport {

namespace {

// The day column is chosen by the caller (fromdate or todate); ?1 is the
// first day, ?2 the day after the last. The second guest comes along.
QString roomsSql(const QString& dayColumn)
{
    // The select list follows the order of the Column enum, which baseRow and gather read by
    // position, so the two must change together. There is one row per guest leg, with rooms in
    // calendar order through placedOrderSql and then by guest key. The test bbclient2id > 0 keeps
    // a zero second-guest key from matching any client.
    return QStringLiteral(
               "select b.bbbookingid, b.fromdate, b.todate, b.notes, g.noadults, g.child1 + g.child2 as nochildren,"
               " c.bbclientid, c.title, c.firstname, c.surname, c.company, c.phoneno, c.email, r.roomname,"
               " g.bbclient2id, c2.bbclientid as second, c2.title, c2.firstname, c2.surname, c2.company,"
               " c2.phoneno, c2.email"
               " from booking b"
               " join guest g on g.bbbookingid = b.bbbookingid"
               " join client c on c.bbclientid = g.bbclientid"
               " join room r on r.bbroomid = g.bbroomid"
               " left join client c2 on c2.bbclientid = g.bbclient2id and g.bbclient2id > 0"
               " where b.%1 >= ?1 and b.%1 < ?2"
               " order by %2, g.bbguestid")
        .arg(dayColumn, Room::placedOrderSql(QStringLiteral("r.orderby")));
}

// Positions in the select list of roomsSql. Second is c2.bbclientid, which is Null when the leg
// has no second guest.
enum Column {
    BookingKey, FromDate, ToDate, Notes, Adults, Children, ClientKey, Title, FirstName, Surname, Company, Phone,
    Email, RoomName, Client2Key, Second, Title2, FirstName2, Surname2, Company2, Phone2, Email2
};

Row baseRow(const Recordset& rs)
{
    auto text = [&rs](Column c) { return fieldText(rs.value(c)); };
    Row r;
    r.bbbookingid = rs.value(BookingKey).toInt();
    r.notes = singleLine(rs.value(Notes).toString());
    const qint64 adults = rs.value(Adults).toLongLong();
    const qint64 children = rs.value(Children).toLongLong();
    // Example: 2 adults and 0 children give the text 2, later written to the sheet as a number; 2
    // adults and 1 child give 2+1, which stays text.
    r.noguestsIsNumber = children == 0;
    r.noguests = r.noguestsIsNumber ? QString::number(adults)
                                    : QString::number(adults) + QLatin1Char('+') + QString::number(children);
    r.guestname = formatClientName(text(Title), text(FirstName), text(Surname), text(Company));
    r.roomname = text(RoomName);
    // Second is Null when the left join found no client, so guest2 stays empty.
    if (!rs.value(Second).isNull())
        r.guest2 = formatClientName(text(Title2), text(FirstName2), text(Surname2), text(Company2));
    return r;
}

// The client's extra fields of every type, joined by ", ".
QString joinedExtras(Database& db, qint32 clientID)
{
    QString joined;
    Recordset rs = db.query(
        QStringLiteral("select fieldvalue from clientextra where bbclientid = ? order by bbclientextraid"), {clientID});
    for (; !rs.eof(); rs.moveNext()) {
        // Before each value after the first, trimBlanks is applied to the text gathered so far and
        // ", " is added.
        if (!joined.isEmpty())
            joined = trimBlanks(joined) + QStringLiteral(", ");
        joined += rs.value(0).toString();
    }
    return joined;
}

QStringList arrivalHeadings(bool sheet)
{
    // These are the six columns shared by arrival and departure blocks; only the Booking ID
    // heading differs between sheet output and text output.
    QStringList h{getString(1417, QStringLiteral("Room Name")), getString(2157, QStringLiteral("Guest Name")),
                  getString(2192, QStringLiteral("2nd Guest")), getString(2197, QStringLiteral("No Guests")),
                  sheet ? getString(1795, QStringLiteral("BookingID")) : getString(1710, QStringLiteral("Booking ID")),
                  getString(1963, QStringLiteral("Notes"))};
    return h;
}

} // namespace

Data gather(Database& db, const QDate& from, const QDate& to)
{
    Data data;
    // The second bound is the day after to, so the half-open test in roomsSql takes in the last
    // day. Example: 1 to 3 March asks for days on or after 1 March and before 4 March.
    const Database::Params period{sqlDate(from), sqlDate(to.addDays(1))};
    // Caches each client's joined extras, so a client who arrives on several legs is looked up
    // only once.
    QHash<qint32, QString> extras;
    for (Recordset rs = db.query(roomsSql(QStringLiteral("fromdate")), period); !rs.eof(); rs.moveNext()) {
        Row r = baseRow(rs);
        const QDate arrive = ReportFormat::storedDate(rs.value(FromDate)).date();
        // The nights are whole calendar days between the stored dates. Example: arriving on 1
        // March and leaving on 4 March gives 3.
        r.nights = static_cast<qint32>(arrive.daysTo(ReportFormat::storedDate(rs.value(ToDate)).date()));
        r.phoneno = fieldText(rs.value(Phone));
        r.email = fieldText(rs.value(Email));
        if (!rs.value(Second).isNull()) {
            r.phoneno2 = fieldText(rs.value(Phone2));
            r.email2 = fieldText(rs.value(Email2));
        }
        const qint32 client = rs.value(ClientKey).toInt();
        auto found = extras.constFind(client);
        if (found == extras.constEnd())
            found = extras.insert(client, joinedExtras(db, client));
        r.extras = *found;
        data.arrivals[arrive].push_back(std::move(r));
    }
    // Departures use the same period but only baseRow, so their rows carry no nights, phones or
    // extras.
    for (Recordset rs = db.query(roomsSql(QStringLiteral("todate")), period); !rs.eof(); rs.moveNext()) {
        const QDate leave = ReportFormat::storedDate(rs.value(ToDate)).date();
        data.departures[leave].push_back(baseRow(rs));
    }
    return data;
}

void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, const Data& data)
{
    const CellStyle centre = ReportSheet::centred();
    CellStyle titleStyle = ReportSheet::bold();
    titleStyle.fontSize = 12;
    // Writes the title at row and the headings two rows lower, then one line for each row, and
    // leaves row two lines below the last data row so that the next block follows after a gap.
    auto block = [&](qint32& row, const QString& title, const QStringList& heads, const std::vector<Row>& rows,
                     bool arrivals) {
        sheet.setText(row, 1, title);
        sheet.applyStyle(row, 1, titleStyle);
        row += 2;
        for (int i = 0; i < heads.size(); ++i)
            sheet.setText(row, i + 1, heads.at(i));
        sheet.applyStyle({row, 1, row, static_cast<int>(heads.size())}, ReportSheet::bold());
        ++row;
        for (const Row& r : rows) {
            sheet.setText(row, 1, r.roomname);
            sheet.setText(row, 2, r.guestname);
            sheet.setText(row, 3, r.guest2);
            // A count that includes children is text such as 2+1, so only a plain count is written
            // as a number.
            if (r.noguestsIsNumber)
                sheet.setNumber(row, 4, r.noguests.toDouble());
            else
                sheet.setText(row, 4, r.noguests);
            sheet.applyStyle(row, 4, centre);
            sheet.setNumber(row, 5, r.bbbookingid);
            sheet.applyStyle(row, 5, centre);
            sheet.setText(row, 6, r.notes);
            if (arrivals) {
                sheet.setNumber(row, 7, r.nights);
                sheet.applyStyle(row, 7, centre);
                sheet.setText(row, 8, r.extras);
                sheet.setText(row, 9, r.phoneno);  // text cells keep a leading zero
                sheet.setText(row, 10, r.email);
                sheet.setText(row, 11, r.phoneno2);
                sheet.setText(row, 12, r.email2);
            }
            ++row;
        }
        row += 2;
    };
    QStringList arrivalHeads = arrivalHeadings(true);
    arrivalHeads << getString(1532, QStringLiteral("Nights:")) << getString(1520, QStringLiteral("Additional"))
                 << getString(2123, QStringLiteral("Phone No")) << getString(2171, QStringLiteral("Email"))
                 << getString(2193, QStringLiteral("Phone 2")) << getString(2195, QStringLiteral("Email 2"));
    // Departure blocks get only the six shared headings, which matches the six columns that block
    // fills when arrivals is false.
    const QStringList departureHeads = arrivalHeadings(true);
    qint32 row = 1;
    // The days run from from to to inclusive; a day with neither arrivals nor departures writes
    // nothing.
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        if (auto a = data.arrivals.constFind(d); a != data.arrivals.constEnd())
            block(row, getString(2191, QStringLiteral("Arrivals for ")) + ReportFormat::shortDate(d), arrivalHeads, *a,
                  true);
        if (auto dep = data.departures.constFind(d); dep != data.departures.constEnd())
            block(row, getString(2196, QStringLiteral("Departures for ")) + ReportFormat::shortDate(d),
                  departureHeads, *dep, false);
    }
    // Twelve columns is the width that arrival blocks fill.
    sheet.autoFit(1, 12);
    ReportSheet::setPageSetup(sheet);
    // Row 4 is the first data row of the first block: its title is at row 1 and its headings at
    // row 3.
    sheet.select(4, 1);
}

void writeText(ReportText& text, const QDate& from, const QDate& to, const Data& data)
{
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        if (auto a = data.arrivals.constFind(d); a != data.arrivals.constEnd()) {
            QString line = getString(2191, QStringLiteral("Arrivals for ")) + ReportFormat::shortDate(d);
            text.appendReportLine(line);
            // In text output, arrival blocks add only the Additional heading and the extras. They
            // leave out the nights, phones and e-mail addresses that the sheet shows.
            text.appendFields(arrivalHeadings(false) << getString(1520, QStringLiteral("Additional")));
            for (const Row& r : *a)
                text.appendFields({r.roomname, r.guestname, r.guest2, r.noguests, QString::number(r.bbbookingid),
                                   r.notes, r.extras});
            text.appendFields({});
        }
        if (auto dep = data.departures.constFind(d); dep != data.departures.constEnd()) {
            QString line = getString(2196, QStringLiteral("Departures for ")) + ReportFormat::shortDate(d);
            text.appendReportLine(line);
            text.appendFields(arrivalHeadings(false));
            for (const Row& r : *dep)
                text.appendFields(
                    {r.roomname, r.guestname, r.guest2, r.noguests, QString::number(r.bbbookingid), r.notes});
            text.appendFields({});
        }
    }
}

void run(XLReport& report)
{
    const QDate from = report.from();
    const QDate to = report.to();
    Ui::setHourglass(true);
    // The data is gathered once and both writers share it, so sheet output and text output show
    // the same rows.
    const Data data = gather(report.owner().DB(), from, to);
    ReportOutput::deliver(
        QStringLiteral("Arrivals Departures"), [&](Sheet& sheet) { writeSheet(sheet, from, to, data); },
        [&](ReportText& text) { writeText(text, from, to, data); });
}

} // namespace ArrivalsDeparturesReport
