/*
 * Lists the accounts the period touches whose balance does not round to zero, one line per booking
 * on each account. gather runs a chain of queries that all start with the same accounts CTE: the
 * accounts, their clients, the bookings charged to them, extras by account and booking, exact sums
 * of room rates and of payments, and guest names. It then builds each account's booking lines and
 * balance. Both writers put the account details on an account's first line and the payments and
 * balance on its last. run delivers them and then names any missing clients.
 */
#include "reports/OutstandingAccountsReport.h"

#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "fields/ExactMoney.h"
#include "fields/RowsSum.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Ui.h"
#include "reports/MissingClients.h"
#include "reports/ReportFormat.h"
#include "reports/ReportOutput.h"
#include "reports/ReportSheet.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"

#include <QHash>
#include <QSet>

namespace OutstandingAccountsReport {

namespace {

// The accounts the period brings in: those of bookings with a night in it
// that are neither unavailable nor paid, and those of extras dated in it.
// ?1 is the first day, ?2 the day after the last.
const QString accountsCte = QStringLiteral(
    "with accts(id, invoiceno) as ("
    " select a.bbaccountid, a.invoiceno from account a join booking b on b.bbaccountid = a.bbaccountid"
    "  where b.todate > ?1 and b.fromdate < ?2 and b.status not in ('U', 'S')"
    " union"
    " select a.bbaccountid, a.invoiceno from account a join extra x on x.bbaccountid = a.bbaccountid"
    "  where x.extradate >= ?1 and x.extradate < ?2) ");

// What a booking line shows of a booking. It is filled both for bookings charged to an account and
// for bookings reached only through extras.
struct BookingInfo {
    QDate fromdate;
    QDate lastnight;
    QString notes;
};

using Key = QPair<qint32, qint32>;

// Reads a column as an int. Every key and whole-number column here is read this way.
qint32 int32(const Recordset& rs, int col)
{
    return rs.value(col).toInt();
}

// Reads three columns starting at first, as from date, to date and notes; with first 2, that is
// columns 2, 3 and 4. The last night is the day before the to date, and the notes are made one
// line.
BookingInfo bookingInfo(const Recordset& rs, int first)
{
    BookingInfo b;
    b.fromdate = ReportFormat::storedDate(rs.value(first)).date();
    b.lastnight = ReportFormat::storedDate(rs.value(first + 1)).date().addDays(-1);
    b.notes = singleLine(rs.value(first + 2).toString());
    return b;
}

} // namespace

Data gather(Database& db, const QDate& from, const QDate& to)
{
    Data data;
    // ?2 is the day after to, so extras dated on the last day are in. Each query below binds these
    // same two values.
    const Database::Params period{sqlDate(from), sqlDate(to.addDays(1))};
    // Each statement is prefixed with the CTE, so it can name accts.
    auto query = [&](const char* sql) { return db.query(accountsCte + QLatin1String(sql), period); };

    std::vector<AccountLine> accounts;
    // The CTE's union drops repeated pairs, so an account reached through both a booking and an
    // extra is listed once. Rows come in account ID order.
    for (Recordset rs = query("select id, invoiceno from accts order by id"); !rs.eof(); rs.moveNext()) {
        AccountLine a;
        a.bbaccountid = int32(rs, 0);
        a.invoiceno = int32(rs, 1);
        accounts.push_back(std::move(a));
    }
    // No account in the period gives an empty report, and no further queries run.
    if (accounts.empty())
        return data;

    // Lets the queries below find an account's slot from its ID.
    QHash<qint32, qsizetype> index;
    for (size_t i = 0; i < accounts.size(); ++i)
        index.insert(accounts[i].bbaccountid, static_cast<qsizetype>(i));

    for (Recordset rs = query("select a.bbaccountid, a.invoiceto, c.firstname, c.surname, c.company, c.phoneno,"
                              " c.email from account a join client c on c.bbclientid = a.invoiceto"
                              " where a.bbaccountid in (select id from accts)");
         !rs.eof(); rs.moveNext()) {
        // This is an inner join on client, so an account whose client row is gone keeps hasClient
        // false and empty client fields.
        AccountLine& a = accounts[static_cast<size_t>(index.value(int32(rs, 0)))];
        a.hasClient = true;
        a.invoiceto = int32(rs, 1);
        a.clientname = fieldText(rs.value(2)) + QLatin1Char(' ') + fieldText(rs.value(3));
        a.company = fieldText(rs.value(4));
        a.phoneno = fieldText(rs.value(5));
        a.email = fieldText(rs.value(6));
    }

    // The bookings charged to each account, in key order, with what the lines show of them.
    QHash<qint32, QList<qint32>> charged;
    QHash<qint32, BookingInfo> info;
    // Ordered by account and then by booking, so each account's list is in booking ID order.
    for (Recordset rs = query("select bbaccountid, bbbookingid, fromdate, todate, notes from booking"
                              " where bbaccountid in (select id from accts) order by bbaccountid, bbbookingid");
         !rs.eof(); rs.moveNext()) {
        const qint32 booking = int32(rs, 1);
        charged[int32(rs, 0)].append(booking);
        info.insert(booking, bookingInfo(rs, 2));
    }
    // Bookings whose booked rooms have extras on each account, with those extras.
    QHash<qint32, QList<qint32>> withExtras;
    QHash<Key, ExactMoney::StoredSum> extras;
    ReportFormat::StoredLines lines(2, 3);
    // Each line's quantity and price, multiplied and added up in exact decimal.
    // The extra's key beside its values names one that cannot be read, or
    // the lines of a sum no number holds.
    for (Recordset rs = query("select x.bbaccountid, g.bbbookingid, x.qty, x.price, x.bbextraid from extra x"
                              " join guest g on g.bbguestid = x.bbguestid"
                              " where x.bbaccountid in (select id from accts)"
                              " order by x.bbaccountid, g.bbbookingid");
         !rs.eof(); rs.moveNext()) {
        // The first extra for an account and booking records the booking in withExtras, so each
        // booking appears there once, in booking order.
        const Key key{int32(rs, 0), int32(rs, 1)};
        auto it = extras.find(key);
        if (it == extras.end()) {
            withExtras[key.first].append(key.second);
            it = extras.insert(key, {});
        }
        lines.add(*it, rs);
    }
    // Supplies dates and notes for bookings reached only through extras, including bookings
    // charged to accounts outside the period. A booking already in info is stored again from the
    // same table.
    for (Recordset rs = query("select bbbookingid, fromdate, todate, notes from booking where bbbookingid in"
                              " (select g.bbbookingid from extra x join guest g on g.bbguestid = x.bbguestid"
                              "  where x.bbaccountid in (select id from accts))");
         !rs.eof(); rs.moveNext())
        info.insert(int32(rs, 0), bookingInfo(rs, 1));
    // A night is charged once per booked room, however many guest rows name the
    // room ("+": the room's guest rows are found through the booking, not the room).
    QHash<qint32, double> accommodation;
    // Passed to placeAddedUp together with the summing lambda: the table, the column and key of
    // the summed values, and a query that lists them one by one.
    const ReportFormat::AddedUp rates{
        QStringLiteral("dailyrate"), QStringLiteral("RoomRate"), QStringLiteral("BBBookingID"),
        accountsCte + QStringLiteral("select d.bbbookingid, d.roomrate from dailyrate d where d.bbbookingid in"
                                     " (select bbbookingid from booking where bbaccountid in (select id from accts))"),
        period};
    ReportFormat::placeAddedUp(db, rates, [&] {
        // Take a booking with one room at 100 a night for 3 nights and two guest rows in that
        // room. exists counts each dailyrate row once, giving 300, not 600.
        for (Recordset rs = query("select d.bbbookingid, exact_sum(d.roomrate) from dailyrate d"
                                  " where d.bbbookingid in (select bbbookingid from booking"
                                  "  where bbaccountid in (select id from accts))"
                                  " and exists (select 1 from guest g where g.bbbookingid = d.bbbookingid"
                                  "  and +g.bbroomid = d.bbroomid)"
                                  " group by d.bbbookingid");
             !rs.eof(); rs.moveNext())
            accommodation.insert(int32(rs, 0), ReportFormat::storedNumber(rs, 1));
    });
    // For each booking, the guests' names in guest row order, each name once.
    QHash<qint32, QStringList> guestNames;
    for (Recordset rs = query("select b.bbbookingid, g.bbclientid, c.bbclientid, c.title, c.firstname, c.surname,"
                              " c.company from booking b join guest g on g.bbbookingid = b.bbbookingid"
                              " left join client c on c.bbclientid = g.bbclientid"
                              " where b.bbaccountid in (select id from accts) order by b.bbbookingid, g.bbguestid");
         !rs.eof(); rs.moveNext()) {
        QString name;
        // The left join leaves the client columns null when the guest's client row is gone. The ID
        // goes to missingClients, where it may repeat, and the placeholder name stands in.
        if (rs.value(2).isNull()) {
            data.missingClients.append(int32(rs, 1));
            name = unknownClientName(int32(rs, 1));
        } else {
            name = formatClientName(fieldText(rs.value(3)), fieldText(rs.value(4)), fieldText(rs.value(5)),
                                    fieldText(rs.value(6)));
        }
        QStringList& names = guestNames[int32(rs, 0)];
        // Empty names are skipped, and a repeated name is shown once.
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    QHash<qint32, double> payments;
    const ReportFormat::AddedUp amounts{
        QStringLiteral("payment"), QStringLiteral("Amount"), QStringLiteral("BBPaymentID"),
        accountsCte
            + QStringLiteral("select bbpaymentid, amount from payment where bbaccountid in (select id from accts)"),
        period};
    // Payments are summed per account, not per booking.
    ReportFormat::placeAddedUp(db, amounts, [&] {
        for (Recordset rs = query("select bbaccountid, exact_sum(amount) from payment"
                                  " where bbaccountid in (select id from accts) group by bbaccountid");
             !rs.eof(); rs.moveNext())
            payments.insert(int32(rs, 0), ReportFormat::storedNumber(rs, 1));
    });

    // The Outstanding column's total, told by the rows that make it before anything is written.
    ExactMoney::StoredSum outstandingColumn;
    // Only accounts whose balance rounds to a non-zero amount are moved into data.rows; the others
    // are dropped.
    for (AccountLine& a : accounts) {
        // Each part with where it is stored, so that a balance no number holds names them.
        ExactMoney::StoredSum balance;
        // Records the bookings already written as charged, so a booking charged here that also has
        // extras here gets a single line.
        QSet<qint32> listed;
        // A charged booking's line carries its accommodation and guest names. A booking listed
        // here only for its extras has 0 accommodation and no names. Without info for the booking,
        // its dates stay empty.
        auto addLine = [&](qint32 booking, bool chargedHere) {
            BookingLine line;
            line.bbbookingid = booking;
            const auto it = info.constFind(booking);
            if (it != info.constEnd()) {
                line.fromdate = it->fromdate;
                line.lastnight = it->lastnight;
                line.notes = it->notes;
            }
            line.bamount = chargedHere ? accommodation.value(booking) : 0.0;
            if (const auto x = extras.constFind({a.bbaccountid, booking}); x != extras.constEnd()) {
                line.xamount = x->value();
                balance.add(*x);
            }
            if (chargedHere)
                line.guestnames = guestNames.value(booking).join(QStringLiteral(", "));
            balance.add(line.bamount, {QStringLiteral("dailyrate"), QStringLiteral("RoomRate"),
                                       QStringLiteral("BBBookingID"), booking});
            a.bookings.push_back(std::move(line));
        };
        for (qint32 booking : charged.value(a.bbaccountid)) {
            listed.insert(booking);
            addLine(booking, true);
        }
        // Bookings charged elsewhere that have extras on this account follow the charged ones.
        for (qint32 booking : withExtras.value(a.bbaccountid))
            if (!listed.contains(booking))
                addLine(booking, false);
        const double paid = payments.value(a.bbaccountid);
        // Payments reduce the balance. A zero payment stays 0 rather than becoming -0.
        const double p = paid == 0 ? 0.0 : -paid;
        balance.add(p, {QStringLiteral("payment"), QStringLiteral("Amount"), QStringLiteral("BBAccountID"),
                        a.bbaccountid});
        // For example, accommodation 250, extras 30 and payments of 280 give 0, so the account is
        // left out.
        const double outstanding = roundAmount(balance.value());
        if (outstanding != 0) {
            outstandingColumn.add(balance);
            a.outstanding = outstanding;
            // pamount holds the negated payment. The writers show 0 - pamount, so 280 paid is
            // shown as 280.
            a.pamount = p;
            data.rows.push_back(std::move(a));
        }
    }
    outstandingColumn.value();
    return data;
}

void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, const Data& data)
{
    using namespace ReportSheet;
    title(sheet, QStringLiteral("Outstanding Accounts from ") + ReportFormat::shortDate(from) + QStringLiteral(" to ")
                     + ReportFormat::shortDate(to));
    sheet.setColumnWidth(1, 10);
    headings(sheet, {getString(2179, QStringLiteral("Account ID")), getString(1660, QStringLiteral("Invoice No.")),
                     QStringLiteral("Client ID"), getString(2180, QStringLiteral("Invoice To")),
                     getString(2156, QStringLiteral("Company")), getString(1785, QStringLiteral("Phone No.")),
                     getString(2171, QStringLiteral("Email")), getString(1710, QStringLiteral("Booking ID")),
                     getString(2153, QStringLiteral("Arrive Date")), getString(2154, QStringLiteral("Last Night")),
                     getString(2181, QStringLiteral("Accom")), getString(1384, QStringLiteral("Extras")),
                     getString(1586, QStringLiteral("Payments")), getString(2182, QStringLiteral("Outstanding")),
                     getString(2183, QStringLiteral("Guests")), getString(2184, QStringLiteral("Booking Notes"))});
    qint32 row = firstDataRow;
    ExactMoney::Sum total;
    // One sheet row per booking line. The account columns are filled on an account's first line
    // and Payments and Outstanding on its last, so column 14 holds each balance once. An account
    // with three bookings fills rows r to r+2, with its details on r and its balance on r+2.
    for (const AccountLine& a : data.rows) {
        for (size_t i = 0; i < a.bookings.size(); ++i) {
            const BookingLine& b = a.bookings[i];
            if (i == 0) {
                sheet.setNumber(row, 1, a.bbaccountid);
                if (a.invoiceno == 0)
                    sheet.setText(row, 2, QStringLiteral("-"));
                else
                    sheet.setNumber(row, 2, a.invoiceno);
                // The Client ID cell stays empty when no client row was found.
                if (a.hasClient)
                    sheet.setNumber(row, 3, a.invoiceto);
                sheet.setText(row, 4, a.clientname);
                sheet.setText(row, 5, a.company);
                sheet.setText(row, 6, a.phoneno);
                sheet.setText(row, 7, a.email);
            }
            sheet.setNumber(row, 8, b.bbbookingid);
            // The dates are optional, so a booking with no info leaves these cells empty.
            if (b.fromdate)
                sheet.setDate(row, 9, *b.fromdate);
            if (b.lastnight)
                sheet.setDate(row, 10, *b.lastnight);
            sheet.setNumber(row, 11, b.bamount);
            sheet.setNumber(row, 12, b.xamount);
            if (i + 1 == a.bookings.size()) {
                sheet.setNumber(row, 13, 0 - a.pamount);
                sheet.setNumber(row, 14, a.outstanding);
                // The exact sum of the rounded balances gives the figure for the total cell.
                total += a.outstanding;
            }
            sheet.setText(row, 15, b.guestnames);
            sheet.setText(row, 16, b.notes);
            ++row;
        }
    }
    const qint32 lastRow = row - 1;
    const qint32 totalRow = lastRow + 2;
    // The total goes one blank row below the last line, in the Outstanding column.
    sum(sheet, totalRow, 14, lastRow, total.value());
    // The account and invoice columns are centred down to the total row.
    sheet.applyStyle({firstDataRow, 1, totalRow, 2}, centred());
    sheet.applyColumnStyle(11, 14, money());
    sheet.autoFit(2, 16);
    setPageSetup(sheet);
    sheet.select(firstDataRow, 1);
}

void writeText(ReportText& text, const QDate& from, const QDate& to, const Data& data)
{
    using ReportFormat::plainNumber;
    // An absent date becomes an empty field.
    auto dateText = [](const std::optional<QDate>& d) { return d ? ReportFormat::shortDate(*d) : QString(); };
    QString line = getString(2185, QStringLiteral("Outstanding Accounts from ")) + ReportFormat::shortDate(from)
        + getString(1688, QStringLiteral(" to ")) + ReportFormat::shortDate(to);
    text.appendReportLine(line);
    text.appendFields({getString(2179, QStringLiteral("Account ID")), getString(1574, QStringLiteral("Invoice No:")),
                       QStringLiteral("Client ID"), getString(2180, QStringLiteral("Invoice To")),
                       getString(2156, QStringLiteral("Company")), getString(2123, QStringLiteral("Phone No")),
                       getString(2171, QStringLiteral("Email")), getString(1710, QStringLiteral("Booking ID")),
                       getString(2153, QStringLiteral("Arrive Date")), getString(2154, QStringLiteral("Last Night")),
                       getString(2186, QStringLiteral("Booking Amount")), getString(1384, QStringLiteral("Extras")),
                       getString(1586, QStringLiteral("Payments")), getString(2182, QStringLiteral("Outstanding")),
                       getString(2183, QStringLiteral("Guests")), getString(2184, QStringLiteral("Booking Notes"))});
    for (const AccountLine& a : data.rows) {
        // Worked out from the lines, not rounded: the sheet shows the rounded balance.
        ExactMoney::Sum balance;
        for (const BookingLine& b : a.bookings) {
            balance += b.bamount;
            balance += b.xamount;
        }
        balance += a.pamount;
        for (size_t i = 0; i < a.bookings.size(); ++i) {
            const BookingLine& b = a.bookings[i];
            QStringList f;
            // Later lines of an account get seven empty fields in place of the seven account
            // fields, so every line has as many fields as there are headings.
            if (i == 0)
                f << QString::number(a.bbaccountid)
                  << (a.invoiceno == 0 ? QStringLiteral("-") : QString::number(a.invoiceno))
                  << (a.hasClient ? QString::number(a.invoiceto) : QString()) << a.clientname << a.company
                  << a.phoneno << a.email;
            else
                f << QString() << QString() << QString() << QString() << QString() << QString() << QString();
            f << QString::number(b.bbbookingid) << dateText(b.fromdate) << dateText(b.lastnight)
              << plainNumber(b.bamount) << plainNumber(b.xamount);
            // As on the sheet, payments and balance go on the account's last line only.
            if (i + 1 == a.bookings.size())
                f << plainNumber(0 - a.pamount) << plainNumber(balance.value());
            else
                f << QString() << QString();
            f << b.guestnames << b.notes;
            text.appendFields(f);
        }
    }
}

void run(XLReport& report)
{
    const QDate from = report.from();
    const QDate to = report.to();
    Ui::setHourglass(true);
    const auto data = gather(report.owner().DB(), from, to);
    ReportOutput::deliver(
        QStringLiteral("Outstanding Accounts"),
        [&](Sheet& sheet) { writeSheet(sheet, from, to, data); },
        [&](ReportText& text) { writeText(text, from, to, data); });
    // Comes after delivery. tellMissingClients drops repeated IDs and says nothing when there are
    // none.
    tellMissingClients(data.missingClients);
}

} // namespace OutstandingAccountsReport
