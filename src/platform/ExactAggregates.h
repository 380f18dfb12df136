#pragma once

#include <QString>

struct sqlite3;

// exact_sum(x) and exact_avg(x), registered on every connection: sum() and
// avg() of amounts worked out in exact decimal (ExactDecimal), so that
// money keeps the shape of its query and still never adds in binary.
// Null is skipped and no rows give Null, as with sum() and avg(); a text is
// read as the number it is when the whole of it is one ("12.50"), as SQLite
// stores a number column's text; the result is the double nearest the exact
// value. A value that is not finite, or an average no double holds, fails the
// statement, which then throws ExactDecimal::OutOfRange; a text that is no
// number, or bytes, fail it too (a DbError of the Unreadable cause), never
// counted as 0.
namespace ExactAggregates {

void registerOn(sqlite3* db);

// Throws what an exact aggregate failed with when the statement sql that has
// just failed on db failed in one; returns otherwise.
void rethrowOwnFailure(sqlite3* db, const QString& sql);

// SQL for column's value where it is a finite number and Null where it is
// not: a number column turns a number written as text into a number, so a
// text or bytes left in it is damaged, and so is an infinity (SQLite keeps
// one for "1e999", or a text of too many digits). For a figure worked out
// from the values that can be read, exact_sum or exact_avg over it, where the
// damage of one must not stop the rest.
QString readableNumber(const QString& column);

// SQL for the exact sum of column over a group as a list shows it: Null when
// one of its values cannot be read (readableNumber), so that ListCells reads
// no value and the row is named; 0 over no value.
QString listedSum(const QString& column);

} // namespace ExactAggregates
