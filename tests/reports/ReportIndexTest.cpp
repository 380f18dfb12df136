#include "ReportFixture.h"

#include "fields/qvLib.h"
#include "reports/ArrivalsDeparturesReport.h"
#include "reports/ClientReport.h"
#include "reports/DebtorsReport.h"
#include "reports/ExtrasReport.h"
#include "reports/InHouseReport.h"
#include "reports/MarketingReport.h"
#include "reports/PaymentsReport.h"
#include "reports/TransactionsReport.h"

#include <QRegularExpression>

namespace {

using ReportIndexTest = ReportTest;

// The reports over a period read it through an index. Whole-table reads are
// left to the reports that take in a whole table on purpose: the debtors
// (the whole ledger, once) and the client report (each table once, joined in
// memory), and the room list.
TEST_F(ReportIndexTest, PeriodReportsUseIndexes)
{
    QStringList statements;
    db().setStatementHook([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("select")))
            statements << sql;
    });
    const QDate from(2024, 1, 1);
    const QDate to(2024, 12, 31);
    const qint32 client = addClient(QStringLiteral("A"), QStringLiteral("B"));
    BookingSpec b;
    b.from = QDate(2024, 3, 1);
    b.to = QDate(2024, 3, 2);
    b.madeBy = client;
    addGuest(addBooking(b), 1, client);
    ExtrasReport::gather(db(), from, to);
    ArrivalsDeparturesReport::gather(db(), from, to);
    InHouseReport::gather(db(), from);
    MarketingReport::gather(db(), from, to);
    PaymentsReport::gather(db(), from, to);
    TransactionsReport::Criteria c;
    c.start = from;
    c.end = to;
    TransactionsReport::gather(db(), c);
    db().setStatementHook(nullptr);
    statements.removeDuplicates();
    ASSERT_GE(statements.size(), 8);

    static const QRegularExpression fullScan(QStringLiteral("^SCAN (?:TABLE )?(\\w+)"));
    for (const QString& sql : statements) {
        const qsizetype count = sql.contains(QLatin1String("?2")) ? 2 : sql.count(QLatin1Char('?'));
        Database::Params params;
        for (qsizetype i = 0; i < count; ++i)
            params << sqlDate(from);
        QStringList steps;
        for (Recordset rs = db().query(QStringLiteral("explain query plan ") + sql, params); !rs.eof(); rs.moveNext())
            steps << rs.value(QStringLiteral("detail")).toString();
        for (const QString& step : steps) {
            const auto m = fullScan.match(step);
            if (m.hasMatch()) {
                EXPECT_EQ(m.captured(1), QStringLiteral("room"))
                    << step.toStdString() << "\n  in: " << sql.toStdString() << "\n  plan: "
                    << steps.join(QStringLiteral(" | ")).toStdString();
            }
        }
    }
}

} // namespace
