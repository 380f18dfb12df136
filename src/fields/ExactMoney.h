#pragma once

#include "platform/DbError.h"
#include "platform/ExactDecimal.h"

#include <functional>
#include <optional>

// Sums, products, percentages and ratios of money worked out in exact
// decimal (platform/ExactDecimal). Each double counts as the decimal it
// shows (its shortest form: 74.5, 5, 17.5), the arithmetic on those decimals
// is exact, and only then comes the rounding, so 74.50 less 5 % is 70.775 and
// rounds half to even to 70.78, where the binary product 70.77499999... would
// give 70.77. The results are the doubles nearest the exact values.
namespace ExactMoney {

// The most one amount typed into a box may be. Sums and products of amounts
// go past it: a ledger of two such entries still has a balance.
inline constexpr double limit = 1e15;

// An amount given that is not finite, or a result no finite double holds:
// never rounded in binary instead. Figures far below a cent or far apart
// (10^-300 beside 10^15) are worked out like any other.
using OutOfRange = ExactDecimal::OutOfRange;

// A running total of many amounts held exactly, read with value(); a
// ledger's balance is not a chain of add()s, which would round to a double
// at every step.
using Sum = ExactTotal;

// a + b, not rounded: the double nearest the exact sum, so a share of 7.085
// added to a price keeps its half cent for the rounding that follows.
double add(double a, double b);

// a × b, not rounded: the double nearest the exact product (a quantity
// times a price, the nights of a stay times a rate).
double times(double a, double b);

// a × b of two stored values (a quantity and its price). Where no number
// holds their product, the larger of the two (a when they are as large) is
// the damaged value: unreadable(0 for a, 1 for b, detail) gives the error
// naming it, which is thrown. A value not finite is refused so too.
double timesStored(double a, double b, const std::function<DbError(int, const QString&)>& unreadable);
// Whether a × b holds in a number; where it does not, the larger of two
// stored values is the damaged one (0 for a, 1 for b), as for timesStored.
bool productHolds(double a, double b);
int largerFactor(double a, double b);

// a / b, not rounded: the double nearest the exact quotient, its digits
// worked out well past the last one a double holds (a package price shared
// over its nights).
double quotient(double a, double b);

// amount × percent / 100, not rounded: the double nearest the exact value
// (a deposit, a child's share of a night, a commission).
double percentOf(double amount, double percent);

// amount × part / whole, rounded to cents with a half going to the even
// digit; the rounded routines below are this one with their own part and whole.
double ratio(double amount, double part, double whole);

// amount less percent %, rounded to cents half to even (a long-stay discount).
double less(double amount, double percent);

// The part of a gross amount that a rate of percent % added to it: amount ×
// percent / (100 + percent), rounded to cents half to even (VAT contained).
double includedPart(double amount, double percent);

} // namespace ExactMoney
