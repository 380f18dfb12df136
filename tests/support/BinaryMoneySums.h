#pragma once

// In the test programs, SQLite's sum(), avg() and total() fail their
// statement when they meet a figure with decimals (a REAL that is no whole
// number): money is added up with exact_sum and exact_avg, and every query a
// test runs is held to that, beside the text check of the sources
// (cmake/CheckMoneySums.cmake). Whole numbers add up as SQLite adds them.
// The program itself keeps SQLite's own functions.
namespace BinaryMoneySums {

// The guard on every connection this process opens from now on.
void guardEveryConnection();

// The message a guarded statement fails with.
inline constexpr const char* refusal =
    "sum(), avg() or total() over a figure with decimals adds money in binary: use exact_sum or exact_avg";

} // namespace BinaryMoneySums
