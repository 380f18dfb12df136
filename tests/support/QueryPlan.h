#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Database;

// Whether statements read the diary's tables through an index: the statements
// some code runs, and the steps of their plans that read a whole table.
namespace QueryPlan {

// The distinct select (and "with ... select") statements that run, in the
// order they first run.
QStringList statementsOf(Database& db, const std::function<void()>& run);

// The steps of the statement's plan that read a whole table other than the
// allowed ones ("SUBQUERY" for a list a subquery builds), each with the
// statement and its whole plan, ready for a failure message. Every parameter
// is bound to one date.
QStringList fullScans(Database& db, const QString& sql, const QStringList& allowed);

} // namespace QueryPlan
