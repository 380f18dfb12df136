#pragma once

#include <stdexcept>

// A decimal number held exactly: a sign, a whole number of up to 128 bits
// and a power of ten. A double counts as the decimal it shows (its shortest
// form: 74.5, 5, 17.5), so 1.5 × 0.07 is 0.105 and not the binary product.
// The money arithmetic (fields/ExactMoney) and the connection's exact
// aggregates (Database) both work in it; it lives down here so that both can.
class ExactDecimal {
public:
    // A value that is not finite, a result past every finite double, or a
    // division by 0: never rounded in binary instead.
    class OutOfRange : public std::range_error {
    public:
        OutOfRange();
    };

    ExactDecimal() = default;  // 0
    // Throws OutOfRange when x is not finite.
    static ExactDecimal of(double x);
    static ExactDecimal whole(long long n);

    bool isZero() const { return m_coefficient == 0; }
    ExactDecimal operator-() const;

    // Exact while the result's digits fit the 128 bits. Beyond (an amount and
    // a residue of 10^-300, a product of two long figures) the result keeps
    // the exact value's leading 37 digits and, when a digit dropped was not 0,
    // a 1 after them standing for the dropped part: off by less than one part
    // in 10^36, on the same side of the digits kept, and never OutOfRange.
    friend ExactDecimal operator+(const ExactDecimal& a, const ExactDecimal& b);
    friend ExactDecimal operator-(const ExactDecimal& a, const ExactDecimal& b) { return a + -b; }
    friend ExactDecimal operator*(const ExactDecimal& a, const ExactDecimal& b);

    // The double nearest the value, never a negative zero; OutOfRange when no
    // finite double is near it.
    double toDouble() const;
    // The double nearest this / divisor (of at most nineteen digits), the
    // digits worked out well past the last one a double holds.
    double over(const ExactDecimal& divisor) const;
    // The double nearest this / divisor in whole cents, an exact half going
    // to the even cent, however far apart their exponents lie: a value below
    // half a cent is 0, and OutOfRange only for cents past every finite double.
    double centsOver(const ExactDecimal& divisor) const;
    // The double nearest a + b.
    static double nearestSum(const ExactDecimal& a, const ExactDecimal& b);

private:
    __extension__ using u128 = unsigned __int128;
    ExactDecimal(bool negative, u128 coefficient, int exponent)
        : m_negative(negative), m_coefficient(coefficient), m_exponent(exponent)
    {
    }
    // sign × (high × 2^128 + low) × 10^exponent, plus a part of one more
    // unit when beyond, brought back to 128 bits as + and × do.
    static ExactDecimal fitted(bool negative, u128 high, u128 low, int exponent, bool beyond);

    // sign × coefficient × 10^exponent.
    bool m_negative = false;
    u128 m_coefficient = 0;
    int m_exponent = 0;
};

// A running total of many amounts, held exactly (a ledger's balance, the
// nights of a report, the exact_sum of a query). An amount whose digits lie
// too far from the total's for 128 bits is added as + adds it. An amount
// that is not finite leaves the total unworkable: value() then throws
// OutOfRange, so a list can still show every line before its total.
class ExactTotal {
public:
    ExactTotal& operator+=(double x);
    ExactTotal& operator-=(double x) { return *this += -x; }
    ExactTotal& operator+=(const ExactDecimal& x);

    // The double nearest the total; OutOfRange when it cannot be worked out.
    double value() const;
    const ExactDecimal& exact() const;

private:
    ExactDecimal m_total;
    bool m_unworkable = false;
};
