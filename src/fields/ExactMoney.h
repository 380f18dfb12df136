#pragma once

// Percentages and ratios of money worked out in exact decimal. Each double
// counts as the decimal it shows (its shortest form: 74.5, 5, 17.5), the
// product or quotient of those decimals is exact, and only then comes the
// rounding, so 74.50 less 5 % is 70.775 and rounds half to even to 70.78,
// where the binary product 70.77499999... would give 70.77.
namespace ExactMoney {

// amount × percent / 100, not rounded: the double nearest the exact value
// (a deposit, a child's share of a night, a commission).
double percentOf(double amount, double percent);

// a + b, not rounded: the double nearest the exact sum, so a share of 7.085
// added to a price keeps its half cent for the rounding that follows.
double add(double a, double b);

// amount × part / whole, rounded to cents with a half going to the even
// digit; the rounded routines below are this one with their own part and whole.
double ratio(double amount, double part, double whole);

// amount less percent %, rounded to cents half to even (a long-stay discount).
double less(double amount, double percent);

// The part of a gross amount that a rate of percent % added to it: amount ×
// percent / (100 + percent), rounded to cents half to even (VAT contained).
double includedPart(double amount, double percent);

} // namespace ExactMoney
