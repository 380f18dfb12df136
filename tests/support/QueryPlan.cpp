/*
 * Records the read statements some code runs by hooking the database's statement stream, and
 * checks each statement's SQLite query plan for steps that read a whole table. The hook in
 * statementsOf is removed on every exit, a throw included, so no later statement is recorded.
 */
#include "support/QueryPlan.h"

#include "fields/qvLib.h"
#include "platform/Database.h"

#include <QDate>
#include <QRegularExpression>

namespace QueryPlan {

QStringList statementsOf(Database& db, const std::function<void()>& run)
{
    QStringList statements;
    db.setStatementHook([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("select")) || sql.startsWith(QLatin1String("with")))
            statements << sql;
    });
    try {
        run();
    } catch (...) {
        db.setStatementHook(nullptr);
        throw;
    }
    db.setStatementHook(nullptr);
    statements.removeDuplicates();
    return statements;
}

QStringList fullScans(Database& db, const QString& sql, const QStringList& allowed)
{
    // "?1" and "?2" stand for one parameter each however often they appear.
    const bool numbered = sql.contains(QLatin1String("?1"));
    // For example, "a = ?1 and b < ?2" binds two values, "a = ?1 or b = ?1" binds one, and "? and
    // ?" binds one per question mark.
    const qsizetype count = numbered ? (sql.contains(QLatin1String("?2")) ? 2 : 1) : sql.count(QLatin1Char('?'));
    Database::Params params;
    for (qsizetype i = 0; i < count; ++i)
        params << sqlDate(QDate(2024, 1, 1));
    QStringList steps;
    for (Recordset rs = db.query(QStringLiteral("explain query plan ") + sql, params); !rs.eof(); rs.moveNext())
        steps << rs.value(QStringLiteral("detail")).toString();

    static const QRegularExpression fullScan(QStringLiteral("^SCAN (?:TABLE )?(\\w+)"));
    QStringList scans;
    for (const QString& step : steps) {
        const auto m = fullScan.match(step);
        // Matches both "SCAN TABLE t" and "SCAN t" plan wordings and captures t; SEARCH steps do
        // not match.
        if (m.hasMatch() && !allowed.contains(m.captured(1)))
            scans << step + QStringLiteral("\n  in: ") + sql + QStringLiteral("\n  plan: ")
                    + steps.join(QStringLiteral(" | "));
    }
    return scans;
}

} // namespace QueryPlan
