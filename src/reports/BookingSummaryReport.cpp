/*
 * Builds the booking summary: gather reads every booked room of each booking with a night in the
 * period, in one statement, and fills Data rows. It first works out, per booked room, the summed
 * daily rates and the summed extras, so that each row's average rate, revenue and extras come from
 * exact decimal sums. writeSheet and writeText lay out the same rows under one column list from
 * columnHeadings; the text output has no Extras column. run takes the period from the runner and
 * gathers once, before ReportOutput::deliver calls either writer. It then names the guest clients
 * and meal plans that gathering could not find or read.
 */
#include "reports/BookingSummaryReport.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "fields/ExactMoney.h"
#include "fields/RowsSum.h"
#include "app/StatusLists.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "reports/MissingClients.h"
#include "reports/ReportFormat.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRates.h"
#include "reports/ReportSheet.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"
#include "platform/Ui.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <stdexcept>

namespace BookingSummaryReport {

namespace {

// One statement for the whole report: each booked room with its booking, the
// booking's client, its account, the room's guest client, and the per-room
// figures the lines need. ?1 is the first day, ?2 the day after the last.
// "+" keeps a room key from steering the search: the rooms of one booking are
// few, the bookings of one room many.
const QString summarySql = QStringLiteral(
    "select b.bbbookingid, b.bookingid, b.bookingtype, b.bookingdate, b.fromdate, b.todate, b.status,"
    " b.agentcomm, b.source, b.currencycode, b.exchangerate,"
    " g.bbguestid, g.bbroomid, g.bbrateid, g.bbclientid,"
    " c.firstname, c.surname, c.company,"
    " a.bbaccountid as accountid, a.invoiceno, a.proformano,"
    " gc.bbclientid as guestclient, gc.title as gtitle, gc.firstname as gfirstname,"
    " gc.surname as gsurname, gc.company as gcompany,"
    " f.noadults as roomadults, f.child1 + f.child2 as roomchildren,"
    " (select exact_sum(p.amount) from payment p where p.bbaccountid = a.bbaccountid) as payments"
    " from booking b"
    " join guest g on g.bbbookingid = b.bbbookingid"
    " join client c on c.bbclientid = b.madeby"
    " left join account a on a.bbaccountid = b.bbaccountid and b.bbaccountid > 0"
    " left join client gc on gc.bbclientid = g.bbclientid"
    " left join guest f on f.bbguestid = (select min(h.bbguestid) from guest h"
    "   where h.bbbookingid = b.bbbookingid and +h.bbroomid = g.bbroomid)"
    " where b.todate > ?1 and b.fromdate < ?2"
    " order by b.fromdate, b.bbbookingid, g.bbguestid");

// The nights in the report's days of each booked room, added up in exact
// decimal by exact_sum rather than by the binary sums of SQL: an average rate
// of 60.03 over six nights is 10.005 exactly, and goes to the even cent.
struct Nights {
    // The booked room's daily rates in the window added up exactly, and the number of dailyrate
    // rows that went into the sum, which is the divisor of the average rate.
    ExactMoney::Sum total;
    int count = 0;
};

// Keyed by booking key and room key. days holds the first day and the day after the last, so the
// caldate bounds are half-open. A room with no daily rate in the window gets no entry, and a
// lookup with QHash::value then yields a Nights whose count is 0.
QHash<std::pair<qint32, qint32>, Nights> nightsByRoom(Database& db, const QVariantList& days)
{
    QHash<std::pair<qint32, qint32>, Nights> nights;  // booking and room
    // Describes the dailyrate rows of the window by table, column and key, given to placeAddedUp
    // together with the grouped query that does the adding.
    const ReportFormat::AddedUp rates{
        QStringLiteral("dailyrate"), QStringLiteral("RoomRate"), QStringLiteral("BBBookingID"),
        QStringLiteral("select d.bbbookingid, d.roomrate from dailyrate d where d.caldate >= ?1 and d.caldate < ?2"),
        days};
    ReportFormat::placeAddedUp(db, rates, [&] {
        for (Recordset rs = db.query(QStringLiteral("select d.bbbookingid, d.bbroomid, exact_sum(d.roomrate), "
                                                    "count(*) from dailyrate d"
                                                    " where d.caldate >= ?1 and d.caldate < ?2"
                                                    " group by d.bbbookingid, d.bbroomid"),
                                     days);
             !rs.eof(); rs.moveNext()) {
            // operator[] makes a zero Nights the first time a pair is seen, and += adds to it. The
            // group by gives each pair one row.
            Nights& n = nights[{qint32(ReportFormat::storedInt(rs, 0)), qint32(ReportFormat::storedInt(rs, 1))}];
            n.total += ReportFormat::storedNumber(rs, 2);
            n.count += static_cast<int>(ReportFormat::storedInt(rs, 3));
        }
    });
    return nights;
}

// The extras in the report's days of each booked room, each quantity times
// its price and their sum worked out in exact decimal, each line kept with
// its row so that a sum no number holds names them.
QHash<qint32, ExactMoney::StoredSum> extrasByGuest(Database& db, const QVariantList& days)
{
    QHash<qint32, ExactMoney::StoredSum> extras;
    // Built with the positions of qty and price in the statement below, the row's other columns
    // being the guest key and the extra's key.
    ReportFormat::StoredLines lines(1, 2);
    // The extra's key beside its values names one that cannot be read.
    for (Recordset rs = db.query(QStringLiteral("select x.bbguestid, x.qty, x.price, x.bbextraid from extra x"
                                                " where x.extradate >= ?1 and x.extradate < ?2"),
                                 days);
         !rs.eof(); rs.moveNext()) {
        // Keyed by the guest row's key, which is one booked room. Its first line creates an empty
        // sum, and every later line of that room adds to the same sum.
        lines.add(extras[qint32(rs.value(0).toLongLong())], rs);
    }
    return extras;
}

// An unknown code makes getStatus throw out_of_range, and the code itself is then shown as the
// status.
QString statusName(const QString& code)
{
    try {
        return getStatus(code).Description;
    } catch (const std::out_of_range&) {
        return code;
    }
}

// Positions of the columns in the statement above.
enum Column {
    // Must follow the select list of summarySql one for one. A column added to or moved in the
    // statement shifts every name after it.
    BookingKey, ServiceKey, BookingType, BookingDate, FromDate, ToDate, StatusCode, AgentComm, Source, CurrencyCode,
    ExchangeRate, GuestKey, RoomKey, RateKey, GuestClientKey, FirstName, Surname, Company, AccountKey, InvoiceNo,
    ProformaNo, GuestClient, GuestTitle, GuestFirstName, GuestSurname, GuestCompany, RoomAdults, RoomChildren,
    Payments
};

} // namespace

// The rows come out in the statement's order of arrival date, booking key and guest key. The
// figures of each row are limited to the nights that fall in the window from from through to.
Data gather(AppContext& main, const QDate& from, const QDate& to)
{
    Data data;
    Database& db = main.DB();
    // An account shared by several booked rooms of one booking puts its payments on the first of
    // those rows only, so the PaidToDate subtotal counts each account once.
    QSet<qint32> countedAccounts;
    // Rate plans that cannot be read are recorded in data.unreadPlans, for run to name once after
    // the output.
    ReportRates rates(db, data.unreadPlans);
    // Status descriptions by code, so that getStatus is asked once per distinct code rather than
    // once per row.
    QHash<QString, QString> statuses;
    // Half-open window: a report from the 1st to the 3rd gives ?1 = the 1st and ?2 = the 4th, so
    // it covers three nights.
    const QVariantList days{sqlDate(from), sqlDate(to.addDays(1))};
    const auto nights = nightsByRoom(db, days);
    const auto extras = extrasByGuest(db, days);
    // The Extras column's subtotal, told by the lines that make it before anything is written.
    ExactMoney::StoredSum extrasColumn;
    // The payments of the accounts the statement reads.
    const ReportFormat::AddedUp payments{
        QStringLiteral("payment"), QStringLiteral("Amount"), QStringLiteral("BBPaymentID"),
        QStringLiteral("select p.bbpaymentid, p.amount from payment p"
                       " join account a on a.bbaccountid = p.bbaccountid"
                       " join booking b on b.bbaccountid = a.bbaccountid and b.bbaccountid > 0"
                       " where b.todate > ?1 and b.fromdate < ?2"),
        days};
    // The payment rows of the bookings in the window are described to placeAddedUp. The whole
    // summary statement, whose Payments column sums the same rows by account, runs inside the
    // callback.
    ReportFormat::placeAddedUp(db, payments, [&] {
        Recordset rs = db.query(summarySql, days);
        auto text = [&rs](Column c) { return ReportFormat::storedText(rs, c); };
        auto number = [&rs](Column c) { return static_cast<qint32>(ReportFormat::storedInt(rs, c)); };
        for (; !rs.eof(); rs.moveNext()) {
            Row r;
            r.bbbookingid = number(BookingKey);
            // The left join gives a null account when the booking's account key is 0 or below or
            // names no account. The three numbers then stay 0 and show empty.
            if (rs.field(AccountKey).kind != Recordset::Field::Kind::Null) {
                // Only numbers above 0 are shown; the others stand for none.
                r.bbaccountid = std::max(0, number(AccountKey));
                r.invoiceno = std::max(0, number(InvoiceNo));
                r.proformano = std::max(0, number(ProformaNo));
            }
            r.bookingdate = ReportFormat::storedDate(rs, BookingDate);
            // A code not yet in the cache is looked up once and inserted, and insert's iterator is
            // used just as a hit would be.
            const QString code = text(StatusCode);
            auto status = statuses.constFind(code);
            if (status == statuses.constEnd())
                status = statuses.insert(code, statusName(code));
            r.status = *status;
            r.ratecode = rates.describe(number(RateKey));
            r.currencycode = ReportFormat::storedString(rs, CurrencyCode);
            // Any row with a currency turns on the Currency and Ex.Rate columns for the whole
            // report.
            if (!r.currencycode.isEmpty()) {
                r.hasCurrency = true;
                data.currency = true;
                r.exchangerate = ReportFormat::storedNumber(rs, ExchangeRate);
            }
            // A null guest client means the left join found no client for the guest's key. That
            // key is kept for the single notice after the output, and the guest name stays empty.
            if (rs.field(GuestClient).kind == Recordset::Field::Kind::Null)
                data.missingClients.append(number(GuestClientKey));
            else
                r.guestname = formatClientName(text(GuestTitle), text(GuestFirstName), text(GuestSurname),
                                               text(GuestCompany));
            // A room without daily rates in the window gets a count of 0 here, and its average
            // rate is then 0 rather than a division by zero.
            const Nights n = nights.value({r.bbbookingid, number(RoomKey)});
            // The exact total divided by the count: 60.03 over six nights gives 10.005, which goes
            // to the even cent.
            r.avgroomrate = n.count > 0 ? ExactMoney::ratio(n.total.value(), 1, n.count) : 0.0;
            // Extras are keyed by the guest row, so each booked room gets its own extras. Each
            // found sum also goes into the column's subtotal.
            if (const auto room = extras.constFind(number(GuestKey)); room != extras.constEnd()) {
                r.extras = roundAmount(room->value());
                extrasColumn.add(*room);
            }
            // Only the first row of an account that is above 0 carries its payments, so later rows
            // sharing that account stay at 0.
            if (r.bbaccountid > 0 && !countedAccounts.contains(r.bbaccountid)) {
                countedAccounts.insert(r.bbaccountid);
                r.payments = roundAmount(ReportFormat::storedNumber(rs, Payments));
            }
            // todate is the day of leaving, so the last night is the day before it.
            r.fromdate = ReportFormat::storedDay(rs, FromDate);
            r.lastnight = ReportFormat::storedDay(rs, ToDate).addDays(-1);
            // The nights are clipped to the window. A booking from the 3rd that leaves on the 8th,
            // in a window from the 5th to the 10th, gives first = 5th, last = 7th and 3 nights.
            const QDate first = std::max(r.fromdate, from);
            const QDate last = std::min(r.lastnight, to);
            r.nights = static_cast<qint32>(first.daysTo(last) + 1);
            // Revenue, commission and nett cover only the nights in the window, with commission as
            // a percentage of that revenue.
            r.revenue = ExactMoney::times(r.nights, r.avgroomrate);
            r.agentcomm = ExactMoney::percentOf(r.revenue, ReportFormat::storedNumber(rs, AgentComm));
            r.nett = ExactMoney::add(r.revenue, -r.agentcomm);
            r.name = text(FirstName) + QLatin1Char(' ') + text(Surname);
            r.company = ReportFormat::storedString(rs, Company);
            r.noadults = ReportFormat::storedInt(rs, RoomAdults);
            r.nochildren = ReportFormat::storedInt(rs, RoomChildren);
            r.roomname = main.RoomName(number(RoomKey));
            // Only type "P" counts as off-line, and every other type, empty included, shows as
            // online.
            r.bookingtype = ReportFormat::storedString(rs, BookingType) == QLatin1String("P")
                ? QStringLiteral("Off-line Booking")
                : QStringLiteral("Online Booking");
            r.qvid = number(ServiceKey);
            r.source = text(Source);
            data.rows.push_back(std::move(r));
        }
    });
    extrasColumn.value();
    return data;
}

namespace {

// The report's columns in the sheet's order. The text has no Extras column,
// and four of its headings are fixed English texts.
struct Heading {
    // A number above 0 is looked up by getString with the English text as its fallback, and 0
    // shows the English text as it stands.
    int string;              // 0: a fixed text in every language
    const char* english;
    const char* textHeading = nullptr;  // the text's own fixed heading, if any
    bool inText = true;
};

// The order is the sheet's column order: row n is the column that writeSheet writes as number n,
// and writeText builds its fields in the same order without N.
const Heading columns[] = {
    {1710, "Booking ID"},               // A
    {2153, "Arrive Date"},              // B
    {2154, "Last Night"},               // C
    {2155, "Made By"},                  // D
    {2156, "Company", "Company"},       // E
    {2157, "Guest Name"},               // F
    {1789, "Adults"},                   // G
    {1790, "Children"},                 // H
    {2158, "Avg Rate"},                 // I
    {2159, "Nights"},                   // J
    {2160, "Revenue", "Revenue"},       // K
    {2161, "Commission"},               // L
    {2190, "Nett", "Nett"},             // M
    {1384, "Extras", nullptr, false},   // N
    {1417, "Room Name"},                // O
    {0, "A/C ID", "Account ID"},        // P
    {2162, "Inv. No."},                 // Q
    {1839, "Pro forma"},                // R
    {1796, "Type"},                     // S
    {1936, "QVID"},                     // T
    {1432, "Source"},                   // U
    {2163, "Booking Date"},             // V
    {2166, "Status"},                   // W
    {2164, "PaidToDate"},               // X
    {1788, "Applied Rate"},             // Y
};
// Only when some booking carries a currency.
const Heading currencyColumns[] = {{2165, "Currency"}, {2167, "Ex.Rate"}};

enum class Output { Sheet, Text };

// Text output drops the columns marked not in text and uses a column's own text heading where one
// is set. So "A/C ID" heads the sheet and "Account ID" heads the text.
QStringList columnHeadings(Output output, bool currency)
{
    QStringList heads;
    auto add = [&](const Heading& h) {
        if (output == Output::Text && !h.inText)
            return;
        const QString english = QString::fromLatin1(h.english);
        if (output == Output::Text && h.textHeading)
            heads << QString::fromLatin1(h.textHeading);
        else
            heads << (h.string ? getString(h.string, english) : english);
    };
    for (const Heading& h : columns)
        add(h);
    // The two currency columns come last, so the sheet has 27 headings with a currency and 25
    // without, and the text has 26 or 24.
    if (currency)
        for (const Heading& h : currencyColumns)
            add(h);
    return heads;
}

QString title(const QDate& from, const QDate& to)
{
    return getString(2152, QStringLiteral("Bookings Report from ")) + ReportFormat::shortDate(from)
        + getString(1688, QStringLiteral(" to ")) + ReportFormat::shortDate(to);
}

} // namespace

// Writes one sheet row per Row from firstDataRow on, then subtotals of Revenue, Commission, Nett,
// Extras and PaidToDate one blank row below the data, then the column styles, the filter and the
// page setup.
void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, const Data& data)
{
    using namespace ReportSheet;
    ReportSheet::title(sheet, title(from, to));
    sheet.setColumnWidth(1, 10);
    const QStringList heads = columnHeadings(Output::Sheet, data.currency);
    headings(sheet, heads);
    const int lastCol = static_cast<int>(heads.size());

    qint32 row = firstDataRow;
    // Exact sums, one per subtotalled column, in the order of totalCols below.
    std::array<ExactMoney::Sum, 5> totals{};  // K, L, M, N, X
    for (const Row& r : data.rows) {
        sheet.setNumber(row, 1, r.bbbookingid);
        sheet.setDate(row, 2, r.fromdate);
        sheet.setDate(row, 3, r.lastnight);
        sheet.setText(row, 4, r.name);
        sheet.setText(row, 5, r.company);
        sheet.setText(row, 6, r.guestname);
        sheet.setNumber(row, 7, static_cast<double>(r.noadults));
        sheet.setNumber(row, 8, static_cast<double>(r.nochildren));
        sheet.setNumber(row, 9, r.avgroomrate);
        sheet.setNumber(row, 10, r.nights);
        sheet.setNumber(row, 11, r.revenue);
        sheet.setNumber(row, 12, r.agentcomm);
        const QString n = QString::number(row);
        // Nett is a live formula, for example "=k7-l7" on row 7, stored together with its already
        // computed value.
        sheet.setFormula(row, 13, QStringLiteral("=k") + n + QStringLiteral("-l") + n, r.revenue - r.agentcomm);
        sheet.setNumber(row, 14, r.extras);
        sheet.setText(row, 15, r.roomname);
        // idNumber takes the ids whose 0 stands for none, per Row's fields.
        idNumber(sheet, row, 16, r.bbaccountid);
        idNumber(sheet, row, 17, r.invoiceno);
        idNumber(sheet, row, 18, r.proformano);
        sheet.setText(row, 19, r.bookingtype);
        sheet.setNumber(row, 20, r.qvid);
        sheet.setText(row, 21, r.source);
        sheet.setDate(row, 22, r.bookingdate);
        sheet.setText(row, 23, r.status);
        sheet.setNumber(row, 24, r.payments);
        sheet.setText(row, 25, r.ratecode);
        // Only rows with a currency fill columns 26 and 27, and the others leave them empty.
        if (r.hasCurrency) {
            sheet.setText(row, 26, r.currencycode);
            sheet.setNumber(row, 27, r.exchangerate);
        }
        totals[0] += r.revenue;
        totals[1] += r.agentcomm;
        totals[2] += r.nett;
        totals[3] += r.extras;
        totals[4] += r.payments;
        ++row;
    }
    const qint32 lastRow = row - 1;
    // One blank row between the data and the totals: with data in rows 5 to 9, the subtotals go on
    // row 11.
    const qint32 totalRow = lastRow + 2;
    const int totalCols[5] = {11, 12, 13, 14, 24};
    for (int i = 0; i < 5; ++i)
        subtotal(sheet, totalRow, totalCols[i], lastRow, totals[static_cast<size_t>(i)].value());
    sheet.applyStyle({firstDataRow, 1, totalRow, 1}, centred());
    sheet.applyStyle({firstDataRow, 16, totalRow, 17}, centred());
    CellStyle dates = numberFormat(QStringLiteral("ddd dd mmm"));
    dates.align = HAlign::Left;
    sheet.applyColumnStyle(2, 3, dates);
    sheet.applyColumnStyle(11, 14, money());
    sheet.applyColumnStyle(24, 24, money());
    // The max keeps the filter range at least one row, the heading row, when there are no data
    // rows.
    sheet.setAutoFilter({headingRow, 1, std::max(lastRow, headingRow), lastCol});
    sheet.autoFit(2, 26);
    setPageSetup(sheet);
    sheet.select(firstDataRow, 1);
}

// Writes the title line, the text headings and one line of fields per row, in the order of
// columnHeadings for text.
void writeText(ReportText& text, const QDate& from, const QDate& to, const Data& data)
{
    using ReportFormat::plainNumber;
    QString line = title(from, to);
    text.appendReportLine(line);
    text.appendFields(columnHeadings(Output::Text, data.currency));
    for (const Row& r : data.rows) {
        QStringList f{QString::number(r.bbbookingid),
                      ReportFormat::shortDate(r.fromdate),
                      ReportFormat::shortDate(r.lastnight),
                      r.name,
                      r.company,
                      r.guestname,
                      QString::number(r.noadults),
                      QString::number(r.nochildren),
                      plainNumber(r.avgroomrate),
                      QString::number(r.nights),
                      plainNumber(r.revenue),
                      plainNumber(r.agentcomm),
                      plainNumber(r.nett),
                      r.roomname,
                      ReportFormat::idText(r.bbaccountid),
                      ReportFormat::idText(r.invoiceno),
                      ReportFormat::idText(r.proformano),
                      r.bookingtype,
                      QString::number(r.qvid),
                      r.source,
                      ReportFormat::generalDate(r.bookingdate),
                      r.status,
                      plainNumber(r.payments),
                      r.ratecode};
        // With any currency in the report, every line gets both fields, empty on rows without a
        // currency, so that the fields stay under their headings.
        if (data.currency) {
            f << r.currencycode << (r.hasCurrency ? plainNumber(r.exchangerate) : QString());
        }
        text.appendFields(f);
    }
}

// The data is gathered once before delivery, and both writers share it. The notices about missing
// clients and unread plans follow the output.
void run(XLReport& report)
{
    const QDate from = report.from();
    const QDate to = report.to();
    Ui::setHourglass(true);
    const auto data = gather(report.owner(), from, to);
    ReportOutput::deliver(
        QStringLiteral("Booking Summary"),
        [&](Sheet& sheet) { writeSheet(sheet, from, to, data); },
        [&](ReportText& text) { writeText(text, from, to, data); });
    tellMissingClients(data.missingClients);
    tellUnreadPlans(data.unreadPlans);
}

} // namespace BookingSummaryReport
