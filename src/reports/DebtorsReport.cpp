/*
 * Ages each client's ledger into Current, 30, 60 and 90 day buckets and lists the clients who owe,
 * largest balance first. boundaries fixes the four cut-off dates from today, and bucketOf places a
 * transaction date among them. gather reads clienttran once, adding every row to a client's
 * balance and each unmatched row to a bucket. It then drops clients whose balance rounds to a
 * whole zero, sorts the rest and adds contact details from client. writeSheet and writeText lay
 * out the same ten columns.
 */
#include "reports/DebtorsReport.h"

#include "app/AppContext.h"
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

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace DebtorsReport {

std::array<QDate, 4> boundaries(const QDate& today)
{
    std::array<QDate, 4> b;
    b[0] = today;
    // Each bound is stepped back from the previous bound, not from today, so a clamp carries on:
    // starting from a 31st, a 30-day month gives the 30th, and every earlier bound then starts
    // from that 30th.
    for (int k = 1; k < 4; ++k)
        b[k] = b[k - 1].addMonths(-1);  // QDate clamps to the month's last day
    return b;
}

int bucketOf(const std::array<QDate, 4>& bounds, const QDate& day)
{
    // Bounds are checked from the oldest down, so the oldest bound the day is not after wins. A
    // day three or more months back falls in bucket 3, a day between two and three months back in
    // bucket 2, and a day after today in no bucket.
    for (int k = 3; k >= 0; --k)
        if (day <= bounds[k])
            return k;
    return -1;
}

double Row::total() const
{
    // The total covers only the four aged buckets; matched rows and rows dated after today count
    // in the balance but not here.
    ExactMoney::Sum sum;
    for (const double bucket : buckets)
        sum += bucket;
    return sum.value();
}

double wholeBalance(double sum)
{
    // To cents first, so 0.1 + 0.2 + ... noise cannot tip an exact half.
    return std::nearbyint(roundAmount(sum));
}

std::vector<Row> gather(Database& db, const QDate& today)
{
    const auto bounds = boundaries(today);
    struct Ledger {
        ExactMoney::Sum balance;
        std::array<ExactMoney::Sum, 4> buckets{};
    };
    QHash<qint32, Ledger> ledgers;
    Ledger* ledger = nullptr;  // current's, until the next insertion
    qint32 current = 0;
    std::vector<qint32> order;
    // The whole ledger is read once: balances from every row, buckets from the
    // unmatched ones. The row's key names an amount that cannot be read.
    for (Recordset rs = db.query(QStringLiteral("select bbclientid, trandate, amount, matched, bbclienttranid"
                                                " from clienttran"
                                                " order by bbclientid, trandate desc, bbclienttranid"));
         !rs.eof(); rs.moveNext()) {
        // A client's rows come together: one lookup for each client.
        const auto client = static_cast<qint32>(ReportFormat::storedInt(rs, 0));
        if (!ledger || client != current) {
            current = client;
            auto it = ledgers.find(client);
            if (it == ledgers.end()) {
                // QHash::insert can move its entries, so ledger is taken again from the iterator
                // right after.
                it = ledgers.insert(client, {});
                // Clients are kept in the order the ledger first shows them, which the query's
                // order by makes ascending id order.
                order.push_back(client);
            }
            ledger = &*it;
        }
        const double amount = ReportFormat::storedNumber(rs, 2);
        ledger->balance += amount;
        // A matched row counts in the balance only.
        if (ReportFormat::storedInt(rs, 3) != 0)
            continue;
        const int k = bucketOf(bounds, ReportFormat::storedDay(rs, 1));
        // Rows dated after today (bucket -1) count in the balance but in no bucket.
        if (k >= 0)
            ledger->buckets[static_cast<size_t>(k)] += amount;
    }
    // Drops the clients whose balance rounds to a whole zero, such as 0.40 or -0.5.
    order.erase(std::remove_if(order.begin(), order.end(),
                               [&](qint32 c) { return wholeBalance(ledgers.value(c).balance.value()) == 0; }),
                order.end());
    // Sorts by balance in cents, largest first. The sort is stable, so equal balances keep
    // ascending client order. A negative balance that does not round to zero stays in the list and
    // sorts last.
    std::stable_sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
        return roundAmount(ledgers.value(a).balance.value()) > roundAmount(ledgers.value(b).balance.value());
    });

    struct Client {
        QString title, firstname, surname, company, phoneno, email;
    };
    QHash<qint32, Client> clients;
    const QSet<qint32> owing(order.begin(), order.end());
    // Only clients with ledger rows are read, and of those only the ones still listed are kept.
    for (Recordset rs = db.query(QStringLiteral(
             "select bbclientid, title, firstname, surname, company, phoneno, email from client"
             " where bbclientid in (select bbclientid from clienttran)"));
         !rs.eof(); rs.moveNext()) {
        const auto id = static_cast<qint32>(ReportFormat::storedInt(rs, 0));
        if (owing.contains(id))  // the texts only of the clients listed
            clients.insert(id, {fieldText(rs.value(1)), fieldText(rs.value(2)), fieldText(rs.value(3)),
                                rs.value(4).toString(), rs.value(5).toString(), rs.value(6).toString()});
    }

    std::vector<Row> rows;
    rows.reserve(order.size());
    for (qint32 id : order) {
        Row r;
        const auto c = clients.constFind(id);
        const Client empty;
        const Client& cl = c == clients.constEnd() ? empty : *c;
        // A ledger client with no client row gets id 0 and empty texts but is still listed.
        r.bbclientid = c == clients.constEnd() ? 0 : id;
        r.company = cl.company;
        r.name = formatClientName(cl.title, cl.firstname, cl.surname, QString());
        const Ledger& l = ledgers[id];
        for (size_t k = 0; k < 4; ++k)
            r.buckets[k] = roundAmount(l.buckets[k].value());
        r.phoneno = cl.phoneno;
        r.email = cl.email;
        rows.push_back(std::move(r));
    }
    return rows;
}

namespace {

const QString title = QStringLiteral("Debtors/Age Analysis");

QStringList headingTexts()
{
    return {QStringLiteral("Client ID"), QStringLiteral("Company"), QStringLiteral("Client"),
            QStringLiteral("Current"),   QStringLiteral("30 Days"), QStringLiteral("60 Days"),
            QStringLiteral("90 Days"),   QStringLiteral("Total"),   QStringLiteral("Phone No."),
            QStringLiteral("Email")};
}

} // namespace

void writeSheet(Sheet& sheet, const std::vector<Row>& rows)
{
    using namespace ReportSheet;
    ReportSheet::title(sheet, title);
    sheet.setColumnWidth(1, 10);
    headings(sheet, headingTexts());
    qint32 row = firstDataRow;
    // Holds the four bucket totals and the grand total, summed from the same amounts the rows
    // show.
    std::array<ExactMoney::Sum, 5> totals{};
    for (const Row& r : rows) {
        sheet.setNumber(row, 1, r.bbclientid);
        sheet.setText(row, 2, r.company);
        sheet.setText(row, 3, r.name);
        for (int k = 0; k < 4; ++k) {
            sheet.setNumber(row, 4 + k, r.buckets[static_cast<size_t>(k)]);
            totals[static_cast<size_t>(k)] += r.buckets[static_cast<size_t>(k)];
        }
        const QString n = QString::number(row);
        // Column 8 is a formula over columns D to G of the same row, e.g. =sum(d5:g5) on row 5,
        // with r.total() as its value.
        sheet.setFormula(row, 8, QStringLiteral("=sum(d") + n + QStringLiteral(":g") + n + QLatin1Char(')'), r.total());
        totals[4] += r.total();
        sheet.setText(row, 9, r.phoneno);
        sheet.setText(row, 10, r.email);
        ++row;
    }
    const qint32 lastRow = row - 1;
    // One empty row separates the last client from the totals; with no rows, lastRow is the row
    // just above firstDataRow.
    const qint32 totalRow = lastRow + 2;
    for (int k = 0; k < 5; ++k)
        sum(sheet, totalRow, 4 + k, lastRow, totals[static_cast<size_t>(k)].value());
    // Columns 1 and 2 are centred from the first data row down to the totals row.
    sheet.applyStyle({firstDataRow, 1, totalRow, 2}, centred());
    sheet.applyColumnStyle(4, 8, money());
    sheet.autoFit(2, 10);
    setPageSetup(sheet);
    sheet.select(firstDataRow, 1);
}

void writeText(ReportText& text, const std::vector<Row>& rows)
{
    using ReportFormat::plainNumber;
    QString line = title;
    text.appendReportLine(line);
    text.appendFields(headingTexts());
    // The total is rounded here by roundAmount; the buckets were already rounded in gather.
    for (const Row& r : rows)
        text.appendFields({QString::number(r.bbclientid), r.company, r.name, plainNumber(r.buckets[0]),
                           plainNumber(r.buckets[1]), plainNumber(r.buckets[2]), plainNumber(r.buckets[3]),
                           plainNumber(roundAmount(r.total())), r.phoneno, r.email});
}

void run(XLReport& report)
{
    Ui::setHourglass(true);
    // Ages against the date on which the report runs.
    const auto rows = gather(report.owner().DB(), Clock::today());
    ReportOutput::deliver(
        QStringLiteral("Debtors"), [&](Sheet& sheet) { writeSheet(sheet, rows); },
        [&](ReportText& text) { writeText(text, rows); });
}

} // namespace DebtorsReport
