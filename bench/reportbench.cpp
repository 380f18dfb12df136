// Times the reports on a large demo diary against their floor: the same SQL
// statements stepped through SQLite directly, plus libxlsxwriter writing the
// same cells without any formatting.
// deskvel-reportbench [--rooms N] [--years Y] [--repeat R] [--only TEXT]
#include "DemoData.h"

#include "app/AppContext.h"
#include "app/StatusLists.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/ProgramFolder.h"
#include "platform/Sheet.h"
#include "platform/Transaction.h"
#include "platform/XlsxWriter.h"
#include "records/Schema.h"
#include "reports/BookingSummaryReport.h"
#include "reports/CalendarPrintoutReport.h"
#include "reports/ClientReport.h"
#include "reports/DebtorsReport.h"
#include "reports/PaymentsReport.h"
#include "reports/OutstandingAccountsReport.h"
#include "reports/SecurityAuditReport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlcipher/sqlite3.h>
#include <vector>
#include <xlsxwriter.h>

namespace {

double msSince(const QElapsedTimer& t)
{
    // Converts the timer's nanoseconds to milliseconds as a double, so sub-millisecond runs keep
    // their fraction: 2,500,000 ns gives 2.5 ms.
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Takes the vector by value so sorting leaves the caller's samples in run order. For an even count
// it returns the upper middle value: {1, 2, 3, 4} gives 3. The vector must not be empty, which
// main's repeat of at least 1 ensures.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Accounts for the bookings around the period, extras on half their rooms,
// payments on most of them, and a realistic audit trail of the period.
void addAccountsAndAudit(Database& db, const QDate& from, const QDate& to, int auditRows)
{
    // All the generated rows go in one transaction and are committed together at the end.
    Transaction t(db);
    // The window reaches 40 days past each end of the period, so bookings that straddle either
    // edge also get accounts; the pair binds as "todate > start and fromdate < end", an overlap
    // test.
    const Database::Params window{sqlDate(from.addDays(-40)), sqlDate(to.addDays(40))};
    // Each account takes its booking's id as its own. Every third booking (id divisible by 3) gets
    // an invoice number equal to that id, the rest 0, and all start with status 'O'.
    db.execute(QStringLiteral("insert into account (bbaccountid, invoiceto, invoiceno, proformano, status)"
                              " select bbbookingid, madeby, case when bbbookingid % 3 = 0 then bbbookingid else 0 end,"
                              " 0, 'O' from booking where todate > ? and fromdate < ?"),
               window);
    // Because account id equals booking id, linking is a plain copy, and later statements pick
    // accounted bookings by bbaccountid > 0.
    db.execute(QStringLiteral("update booking set bbaccountid = bbbookingid where todate > ? and fromdate < ?"), window);
    // The subquery lists account ids, but these equal booking ids, so it selects the guests of
    // every accounted booking.
    db.execute(QStringLiteral("update guest set bbaccountid = bbbookingid"
                              " where bbbookingid in (select bbaccountid from booking where bbaccountid > 0)"));
    // Extras go only to guests with even ids, with a quantity of 1 to 3 from the id modulo 3:
    // guest 8 gives 1 + 2 = 3.
    db.execute(QStringLiteral("insert into extra (bbguestid, extradate, qty, price, bbstockid, bbaccountid)"
                              " select g.bbguestid, b.fromdate, 1 + g.bbguestid % 3, 12.5, 1, b.bbaccountid"
                              " from guest g join booking b on b.bbbookingid = g.bbbookingid"
                              " where b.bbaccountid > 0 and g.bbguestid % 2 = 0"));
    // Each payment is the sum of its booking's nightly room rates. Bookings whose id is a multiple
    // of 5 get none, so about four in five accounts are paid.
    db.execute(QStringLiteral("insert into payment (bbaccountid, paymentdate, paymenttype, amount)"
                              " select b.bbaccountid, b.fromdate, '1', (select sum(roomrate) from dailyrate d"
                              " where d.bbbookingid = b.bbbookingid) from booking b"
                              " where b.bbaccountid > 0 and b.bbbookingid % 5 <> 0"));
    // The span runs from the first moment of from to 23:59:59 on to, in seconds.
    const qint64 span = DbDate::at(from).secsTo(DbDate::at(to, QTime(23, 59, 59)));
    const QStringList users{QStringLiteral("admin"), QStringLiteral("Reception"), QStringLiteral("Manager")};
    for (int i = 0; i < auditRows; ++i) {
        // Spreads the rows evenly over the span; multiplying before dividing keeps the spacing
        // exact. With auditRows zero or negative the loop never runs, so there is no division by
        // zero.
        const QDateTime when = DbDate::at(from).addSecs(span * i / auditRows);
        // Users cycle admin, Reception, Manager; the notes differ only in the booking number, 1000
        // + i.
        db.execute(QStringLiteral("insert into audit (auditdate, username, notes) values (?, ?, ?)"),
                   {when, users.at(i % 3), QStringLiteral("Booking ID %1 Date Change: 01/02/2024-03/02/2024 to "
                                                          "02/02/2024-04/02/2024")
                                               .arg(1000 + i)});
    }
    t.commit();
}

// A client ledger over about 2,000 clients: an invoice and its payment for
// each of their bookings, matched but for a few percent; and the extra fields
// the client report shows.
void addLedgerAndExtras(Database& db)
{
    Transaction t(db);
    // The step picks roughly 2,000 clients by "madeby % step = 0": 10,000 clients give step 5.
    // Fewer than 2,000 give step 1, which takes every client.
    const qint64 clients = db.scalar(QStringLiteral("select count(*) from client")).toLongLong();
    const qint64 step = std::max<qint64>(1, clients / 2000);
    const Database::Params every{step};
    // One invoice per booking of the chosen clients, for 80 + id % 400 + 0.25. It is unmatched
    // when the id is a multiple of 29.
    db.execute(QStringLiteral("insert into clienttran (bbclientid, trandate, trantype, tranno, reference, amount,"
                              " vat, matched) select madeby, bookingdate, 'INV', bbbookingid, 'INV ' || bbbookingid,"
                              " 80 + bbbookingid % 400 + 0.25, 0, bbbookingid % 29 <> 0 from booking"
                              " where madeby % ? = 0"),
               every);
    // The payment is the invoice amount negated and carries the same matched rule. Bookings with
    // ids divisible by 31 get no payment, so their invoices stay open.
    db.execute(QStringLiteral("insert into clienttran (bbclientid, trandate, trantype, tranno, reference, amount,"
                              " vat, matched) select madeby, fromdate, 'PMT', bbbookingid, 'Card',"
                              " -(80 + bbbookingid % 400 + 0.25), 0, bbbookingid % 29 <> 0 from booking"
                              " where madeby % ? = 0 and bbbookingid % 31 <> 0"),
               every);
    // Every client gets an 'N' field cycling through four values by id modulo 4.
    db.execute(QStringLiteral("insert into clientextra (bbclientid, fieldtype, fieldvalue)"
                              " select bbclientid, 'N', case bbclientid % 4 when 0 then 'Irish' when 1 then 'Dutch'"
                              " when 2 then 'Spanish' else 'British' end from client"));
    // Only even-numbered clients get a 'C' field.
    db.execute(QStringLiteral("insert into clientextra (bbclientid, fieldtype, fieldvalue)"
                              " select bbclientid, 'C', '06 ' || bbclientid from client where bbclientid % 2 = 0"));
    db.execute(QStringLiteral("update client set active = 'Y'"));
    t.commit();
}

// One statement as the report ran it, to be replayed straight through SQLite.
struct Statement {
    QString sql;
    // Parameters are held as UTF-8 bytes and bound as text, in placeholder order.
    QList<QByteArray> params;
};

// The parameters each report statement binds are the period's dates; a
// statement with any other kind of parameter (a single lookup) is left out.
bool periodParams(const QString& sql, const QDate& from, const QDate& to, QList<QByteArray>& out)
{
    // The upper bound is the day after to, so the period is compared as the half-open range [from,
    // to + 1).
    const QByteArray first = sqlDate(from).toUtf8();
    const QByteArray after = sqlDate(to.addDays(1)).toUtf8();
    // The order of these tests matters. Numbered placeholders take (start, after); the overlap
    // pattern puts its upper bound first, so it takes (after, start); the audit range takes
    // (start, after). A statement with no placeholder binds nothing. Any other placeholder returns
    // false, and the caller drops the statement and marks the floor incomplete.
    if (sql.contains(QLatin1String("?1")))
        out = {first, after};
    else if (sql.contains(QLatin1String("b.fromdate < ? and b.todate > ?")))
        out = {after, first};
    else if (sql.contains(QLatin1String("auditdate >= ? and auditdate < ?")))
        out = {first, after};
    else if (!sql.contains(QLatin1Char('?')))
        out = {};
    else
        return false;
    return true;
}

void replay(sqlite3* db, const std::vector<Statement>& statements)
{
    for (const Statement& s : statements) {
        const QByteArray text = s.sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        // A statement that fails to prepare throws DbError, which main reports before exiting with
        // 1.
        if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &st, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
        for (int i = 0; i < s.params.size(); ++i)
            sqlite3_bind_text(st, i + 1, s.params[i].constData(), static_cast<int>(s.params[i].size()), SQLITE_STATIC);
        const int cols = sqlite3_column_count(st);
        // Every column of every row is read, as text length or as a double. The floor thus pays
        // for producing the values and not only for stepping.
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < cols; ++c)
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    sqlite3_column_bytes(st, c);
                else
                    sqlite3_column_double(st, c);
        sqlite3_finalize(st);
    }
}

struct PlainCell {
    // Row and column are zero-based, as libxlsxwriter expects; text chooses between utf8 and
    // number.
    lxw_row_t row;
    lxw_col_t col;
    bool text;
    QByteArray utf8;
    double number;
};

std::vector<PlainCell> plainCells(const Sheet& sheet)
{
    std::vector<PlainCell> cells;
    // Sheet cells are one-based. Each row is scanned until the first missing cell. A cell that
    // exists but is Blank is skipped without ending the row.
    for (qint32 r = 1; r <= sheet.rowCount(); ++r)
        for (int c = 1;; ++c) {
            const SheetCell* cell = sheet.cell(r, c);
            if (!cell)
                break;
            const auto row = static_cast<lxw_row_t>(r - 1);
            const auto col = static_cast<lxw_col_t>(c - 1);
            switch (cell->kind) {
            case CellKind::Blank:
                break;
            case CellKind::Text:
                cells.push_back({row, col, true, cell->text.toUtf8(), 0});
                break;
            case CellKind::Date:
            case CellKind::Number:
            // Dates, numbers and formulas are all written as their stored number: the floor
            // carries no format and no formula.
            case CellKind::Formula:
                cells.push_back({row, col, false, {}, cell->number});
                break;
            }
        }
    return cells;
}

void writePlain(const std::vector<PlainCell>& cells, const QString& path)
{
    const QByteArray file = path.toUtf8();
    // One worksheet with the default name and no formats; workbook_close writes the file.
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (const PlainCell& c : cells)
        if (c.text)
            worksheet_write_string(ws, c.row, c.col, c.utf8.constData(), nullptr);
        else
            worksheet_write_number(ws, c.row, c.col, c.number, nullptr);
    workbook_close(wb);
}

// from and to are the dates the replayed statements are bound with. They must equal the dates the
// build lambda passes, as in report_calendar_800, where both use to minus 799 days.
struct Report {
    const char* name;
    QDate from;
    QDate to;
    std::function<void(Sheet&)> build;  // gather and write the sheet
};

} // namespace

int main(int argc, char* argv[])
{
    // The offscreen platform lets the benchmark run with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // status names and string table
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("rooms"), QStringLiteral("Number of rooms."), QStringLiteral("N"), QStringLiteral("60")});
    p.addOption({QStringLiteral("years"), QStringLiteral("Years of bookings."), QStringLiteral("Y"), QStringLiteral("10")});
    p.addOption({QStringLiteral("repeat"), QStringLiteral("Timed runs of each."), QStringLiteral("R"), QStringLiteral("5")});
    p.addOption({QStringLiteral("audit"), QStringLiteral("Audit rows in the year."), QStringLiteral("A"),
                 QStringLiteral("100000")});
    // With no --only the value is empty, and every name contains the empty string, so every report
    // runs.
    p.addOption({QStringLiteral("only"), QStringLiteral("Time only the reports whose name contains TEXT (to profile one)."),
                 QStringLiteral("TEXT")});
    p.process(app);
    const QString only = p.value(QStringLiteral("only"));

    // The temporary folder holds the database and both workbooks and is removed with dir when main
    // returns.
    QTemporaryDir dir;
    ProgramFolder::set(dir.path());
    DemoOptions o;
    // toInt gives 0 for text that is not a number, so at least 1 is enforced.
    o.rooms = std::max(1, p.value(QStringLiteral("rooms")).toInt());
    o.years = std::max(1, p.value(QStringLiteral("years")).toInt());
    // The benchmark lays its own accounts over the whole period.
    o.deskWeeks = false;
    const int repeat = std::max(1, p.value(QStringLiteral("repeat")).toInt());
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    const QString book = dir.filePath(QStringLiteral("report.xlsx"));
    const QString plain = dir.filePath(QStringLiteral("floor.xlsx"));
    const QDate to = Clock::today();
    // A 365-day period ending today, both ends included.
    const QDate from = to.addDays(-364);

    try {
        {
            auto db = Schema::createDelivered(path, QByteArray());
            const DemoCounts c = fillDemoDatabase(db, o);
            // The audit count is not clamped; zero or a negative value adds no audit rows.
            addAccountsAndAudit(*db, from, to, p.value(QStringLiteral("audit")).toInt());
            addLedgerAndExtras(*db);
            std::printf("diary: %d rooms, %d years, %d bookings, %d room nights\n", c.rooms, o.years, c.bookings,
                        c.nights);
        }
        // Booking summary gathers through the context, so rooms and statuses are loaded before any
        // report runs.
        AppContext main;
        main.exchangeDB(Database::open(path, QByteArray()));
        main.loadRoomList();
        loadStatuses(main.DB());
        Database& db = main.DB();

        // The lambdas capture db, main, from and to by reference; all of them live until the loop
        // ends.
        const std::vector<Report> reports{
            {"report_audit", from, to,
             [&](Sheet& s) {
                 SecurityAuditReport::writeSheet(s, from, to, SecurityAuditReport::gather(db, from, to));
             }},
            {"report_booking_summary", from, to,
             [&](Sheet& s) {
                 BookingSummaryReport::writeSheet(s, from, to, BookingSummaryReport::gather(main, from, to));
             }},
            {"report_outstanding", from, to,
             [&](Sheet& s) {
                 OutstandingAccountsReport::writeSheet(s, from, to, OutstandingAccountsReport::gather(db, from, to));
             }},
            {"report_clients", from, to,
             [&](Sheet& s) { ClientReport::writeSheet(s, ClientReport::gather(db, {})); }},
            {"report_debtors", from, to,
             [&](Sheet& s) { DebtorsReport::writeSheet(s, DebtorsReport::gather(db, to)); }},
            {"report_payments", from, to,
             [&](Sheet& s) { PaymentsReport::writeSheet(s, from, to, PaymentsReport::gather(db, from, to)); }},
            {"report_calendar_365", from, to,
             [&](Sheet& s) {
                 CalendarPrintoutReport::writeSheet(s, from, to, false, CalendarPrintoutReport::gather(db, from, to));
             }},
            {"report_calendar_800", to.addDays(-799), to,
             [&](Sheet& s) {
                 const QDate f = to.addDays(-799);
                 CalendarPrintoutReport::writeSheet(s, f, to, true, CalendarPrintoutReport::gather(db, f, to));
             }},
        };

        // Keeps the larger of the two calendar ratios, printed once after the loop.
        double calendarRatio = 0;
        for (const Report& r : reports) {
            if (!QString::fromLatin1(r.name).contains(only))
                continue;
            // One run to learn the statements and the cells.
            std::vector<Statement> statements;
            bool complete = true;
            // During the untimed sample run the hook records each statement the Database executes,
            // keeping those whose parameters can be rebuilt.
            db.setStatementHook([&](const QString& sql) {
                Statement s{sql, {}};
                if (periodParams(sql, r.from, r.to, s.params))
                    statements.push_back(std::move(s));
                else
                    complete = false;
            });
            Sheet sample;
            r.build(sample);
            // The hook is removed before timing, so recording adds nothing to the timed runs.
            db.setStatementHook(nullptr);
            const std::vector<PlainCell> cells = plainCells(sample);

            std::vector<double> full;
            std::vector<double> floor;
            // Each repeat times the full report (build and formatted workbook) and then its floor
            // (replay and plain workbook) back to back, so both see the machine in the same state.
            for (int i = 0; i < repeat; ++i) {
                QElapsedTimer t;
                t.start();
                Sheet s;
                r.build(s);
                // A failed write reuses the DbError path and ends the program with 1.
                if (!XlsxWriter::write(s, book))
                    throw DbError(QStringLiteral("could not write the workbook"));
                full.push_back(msSince(t));

                t.restart();
                replay(db.handle(), statements);
                writePlain(cells, plain);
                floor.push_back(msSince(t));
            }
            const double f = median(full);
            const double base = median(floor);
            std::printf("%s: %d rows, %zu cells, %zu statements%s: report %.1f ms, floor %.1f ms\n", r.name,
                        sample.rowCount(), cells.size(), statements.size(),
                        complete ? "" : " (lookups left out of the floor)", f, base);
            // Above 1 means the report is slower than its floor: 120 ms against 40 ms prints 3.00.
            const double ratio = f / base;
            if (QByteArray(r.name).startsWith("report_calendar"))
                calendarRatio = std::max(calendarRatio, ratio);
            else
                std::printf("ratio %s %.2f\n", r.name, ratio);
        }
        if (calendarRatio > 0)
            std::printf("ratio report_calendar %.2f\n", calendarRatio);
    } catch (const DbError& e) {
        // Every DbError, from the setup, the reports or the replay, ends here with exit code 1.
        std::fprintf(stderr, "deskvel-reportbench: %s\n", e.what());
        return 1;
    }
    return 0;
}
