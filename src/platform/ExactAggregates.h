#pragma once

struct sqlite3;

// exact_sum(x) and exact_avg(x), registered on every connection: sum() and
// avg() of amounts worked out in exact decimal (ExactDecimal), so that
// money keeps the shape of its query and still never adds in binary.
// Null is skipped and no rows give Null, as with sum() and avg(); a text is
// read as a number as SQLite reads it; the result is the double nearest the
// exact value. A value that is not finite, or an average no double holds,
// fails the statement, which then throws ExactDecimal::OutOfRange.
namespace ExactAggregates {

void registerOn(sqlite3* db);

// Throws ExactDecimal::OutOfRange when the statement that has just failed on
// db failed in an exact aggregate; returns otherwise.
void rethrowOutOfRange(sqlite3* db);

} // namespace ExactAggregates
