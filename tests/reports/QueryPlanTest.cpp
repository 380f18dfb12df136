#include "ReportFixture.h"

#include "fields/qvLib.h"
#include "reports/BookingSummaryReport.h"
#include "reports/CalendarPrintoutReport.h"
#include "reports/OutstandingAccountsReport.h"
#include "reports/SecurityAuditReport.h"

#include <QRegularExpression>

namespace {

using QueryPlanTest = ReportTest;

// The plan of a statement as SQLite would run it, one step per line.
QStringList plan(Database& db, const QString& sql)
{
    const bool numbered = sql.contains(QLatin1String("?1"));
    const qsizetype count = numbered ? (sql.contains(QLatin1String("?2")) ? 2 : 1) : sql.count(QLatin1Char('?'));
    Database::Params params;
    for (qsizetype i = 0; i < count; ++i)
        params << sqlDate(QDate(2024, 1, 1));
    QStringList steps;
    for (Recordset rs = db.query(QStringLiteral("explain query plan ") + sql, params); !rs.eof(); rs.moveNext())
        steps << rs.value(QStringLiteral("detail")).toString();
    return steps;
}

// Every statement a report runs reads the diary's tables through an index:
// a whole-table scan is allowed only for the room list and the report's own
// list of accounts (a subquery).
TEST_F(QueryPlanTest, ReportQueriesUseIndexes)
{
    QStringList statements;
    db().setStatementHook([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("select")) || sql.startsWith(QLatin1String("with")))
            statements << sql;
    });
    const QDate from(2024, 1, 1);
    const QDate to(2024, 12, 31);
    SecurityAuditReport::gather(db(), from, to);
    BookingSummaryReport::gather(main, from, to);
    OutstandingAccountsReport::gather(db(), from, to);
    // With an account in it, the report reads on past its account list.
    const qint32 client = addClient(QStringLiteral("A"), QStringLiteral("B"));
    BookingSpec b;
    b.from = QDate(2024, 3, 1);
    b.to = QDate(2024, 3, 2);
    b.madeBy = client;
    b.account = addAccount(client);
    addGuest(addBooking(b), 1, client);
    OutstandingAccountsReport::gather(db(), from, to);
    CalendarPrintoutReport::gather(db(), from, to);
    db().setStatementHook(nullptr);
    statements.removeDuplicates();
    ASSERT_GE(statements.size(), 10);

    static const QRegularExpression fullScan(QStringLiteral("^SCAN (?:TABLE )?(\\w+)"));
    for (const QString& sql : statements) {
        const QStringList steps = plan(db(), sql);
        for (const QString& step : steps) {
            const auto m = fullScan.match(step);
            if (!m.hasMatch())
                continue;
            const QString table = m.captured(1);
            EXPECT_TRUE(table == QLatin1String("room") || table == QLatin1String("SUBQUERY"))
                << step.toStdString() << "\n  in: " << sql.toStdString() << "\n  plan: "
                << steps.join(QStringLiteral(" | ")).toStdString();
        }
    }
}

} // namespace
