#pragma once

#include <memory>
#include <stdexcept>

// A decimal number held exactly: a sign, a whole number and a power of ten.
// The whole number lives in 128 bits while it fits them, as nearly every
// amount does, and past them in an integer of GMP's, so no result ever loses
// a digit. A double counts as the decimal it shows (its shortest form: 74.5,
// 5, 17.5), so 1.5 × 0.07 is 0.105 and not the binary product. The money
// arithmetic (fields/ExactMoney) and the connection's exact aggregates
// (Database) both work in it; it lives down here so that both can.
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

    bool isZero() const { return m_coefficient == 0 && !m_wide; }
    ExactDecimal operator-() const;

    // Exact whatever the exponents: an amount and a residue of 10^-300, or a
    // product of two long figures, carries every digit, so large parts that
    // cancel later leave the residue as it was. Never OutOfRange.
    friend ExactDecimal operator+(const ExactDecimal& a, const ExactDecimal& b);
    friend ExactDecimal operator-(const ExactDecimal& a, const ExactDecimal& b) { return a + -b; }
    friend ExactDecimal operator*(const ExactDecimal& a, const ExactDecimal& b);

    // The double nearest the value, never a negative zero; OutOfRange when no
    // finite double is near it.
    double toDouble() const;
    // The double nearest this / divisor, the digits worked out well past the
    // last one a double holds.
    double over(const ExactDecimal& divisor) const;
    // The double nearest this / divisor in whole cents, an exact half going
    // to the even cent, however far apart their exponents lie: a value below
    // half a cent is 0, and OutOfRange only for cents past every finite double.
    double centsOver(const ExactDecimal& divisor) const;
    // The double nearest a + b.
    static double nearestSum(const ExactDecimal& a, const ExactDecimal& b);

private:
    __extension__ using u128 = unsigned __int128;
    // A coefficient past 128 bits, and the arithmetic that needs one.
    struct Wide;

    ExactDecimal(bool negative, u128 coefficient, int exponent)
        : m_negative(negative), m_coefficient(coefficient), m_exponent(exponent)
    {
    }

    // sign × coefficient × 10^exponent, the coefficient in m_wide instead
    // when it outgrows 128 bits (m_coefficient is then 0).
    bool m_negative = false;
    u128 m_coefficient = 0;
    int m_exponent = 0;
    std::shared_ptr<const Wide> m_wide;
};

// A running total of many amounts, held exactly (a ledger's balance, the
// nights of a report, the exact_sum of a query), every digit kept. An amount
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
