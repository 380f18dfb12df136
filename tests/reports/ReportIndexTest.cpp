#include "ReportFixture.h"

#include "reports/ArrivalsDeparturesReport.h"
#include "reports/ClientReport.h"
#include "reports/DebtorsReport.h"
#include "reports/ExtrasReport.h"
#include "reports/InHouseReport.h"
#include "reports/MarketingReport.h"
#include "reports/PaymentsReport.h"
#include "reports/TransactionsReport.h"
#include "support/QueryPlan.h"

namespace {

using ReportIndexTest = ReportTest;

// The reports over a period read it through an index. Whole-table reads are
// left to the reports that take in a whole table on purpose: the debtors
// (the whole ledger, once) and the client report (each table once, joined in
// memory), and the room list.
TEST_F(ReportIndexTest, PeriodReportsUseIndexes)
{
    const QDate from(2024, 1, 1);
    const QDate to(2024, 12, 31);
    const QStringList statements = QueryPlan::statementsOf(db(), [&] {
        const qint32 client = addClient(QStringLiteral("A"), QStringLiteral("B"));
        BookingSpec b;
        b.from = QDate(2024, 3, 1);
        b.to = QDate(2024, 3, 2);
        b.madeBy = client;
        addGuest(addBooking(b), 1, client);
        ExtrasReport::gather(db(), from, to);
        ArrivalsDeparturesReport::gather(db(), from, to);
        QList<DbError> unreadPlans;
        InHouseReport::gather(db(), from, unreadPlans);
        MarketingReport::gather(db(), from, to);
        PaymentsReport::gather(db(), from, to);
        TransactionsReport::Criteria c;
        c.start = from;
        c.end = to;
        TransactionsReport::gather(db(), c);
    });
    ASSERT_GE(statements.size(), 8);
    for (const QString& sql : statements) {
        const QStringList scans = QueryPlan::fullScans(db(), sql, {QStringLiteral("room")});
        EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
