#include "ReportFixture.h"

#include "reports/BookingSummaryReport.h"
#include "reports/CalendarPrintoutReport.h"
#include "reports/OutstandingAccountsReport.h"
#include "reports/SecurityAuditReport.h"
#include "support/QueryPlan.h"

namespace {

using QueryPlanTest = ReportTest;

// Every statement a report runs reads the diary's tables through an index:
// a whole-table scan is allowed only for the room list and the report's own
// list of accounts (a subquery).
TEST_F(QueryPlanTest, ReportQueriesUseIndexes)
{
    const QDate from(2024, 1, 1);
    const QDate to(2024, 12, 31);
    const QStringList statements = QueryPlan::statementsOf(db(), [&] {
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
    });
    ASSERT_GE(statements.size(), 10);
    for (const QString& sql : statements) {
        const QStringList scans = QueryPlan::fullScans(db(), sql, {QStringLiteral("room"), QStringLiteral("SUBQUERY")});
        EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
