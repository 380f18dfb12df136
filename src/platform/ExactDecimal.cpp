#include "platform/ExactDecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace {

__extension__ using u128 = unsigned __int128;

constexpr u128 maxU128 = ~u128(0);

constexpr double powers10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Whole numbers below this are exact in a double.
constexpr double exactWhole = 9007199254740992.0;  // 2^53

// 10^0 to 10^38, every power of ten that 128 bits hold.
struct WholePowers {
    u128 p[39];
    constexpr WholePowers() : p()
    {
        p[0] = 1;
        for (int i = 1; i < 39; ++i)
            p[i] = p[i - 1] * 10;
    }
};
constexpr WholePowers wholePowers;

[[noreturn]] void refuse()
{
    throw ExactDecimal::OutOfRange();
}

bool times(u128 a, u128 b, u128& result)
{
    if (a != 0 && b > maxU128 / a)
        return false;
    result = a * b;
    return true;
}

// c × 10^n for n of 0 or more; false when that outgrows 128 bits.
bool scaled(u128 c, int n, u128& result)
{
    if (n > 38) {
        result = 0;
        return c == 0;
    }
    return times(c, wholePowers.p[n], result);
}

std::string digitsOf(u128 c)
{
    std::string digits;
    for (; c > 0; c /= 10)
        digits.push_back(char('0' + int(c % 10)));
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// The nearest double to a decimal written out: digits × 10^exponent.
double readNearest(bool negative, const std::string& digits, int exponent)
{
    const std::string text = (negative ? "-" : "") + digits + "e" + std::to_string(exponent);
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small for any double but zero, or too large for a finite one.
        if (int(digits.size()) + exponent < 0)
            return 0.0;
        refuse();
    }
    return value == 0 ? 0.0 : value;
}

// x + y or x - y of digit texts without leading zeros, x not the smaller for a difference.
std::string addDigits(const std::string& x, const std::string& y, bool difference)
{
    std::string r;
    int carry = 0;
    for (std::size_t i = 0; i < x.size() || i < y.size() || carry != 0; ++i) {
        const int dx = i < x.size() ? x[x.size() - 1 - i] - '0' : 0;
        const int dy = i < y.size() ? y[y.size() - 1 - i] - '0' : 0;
        int digit = difference ? dx - dy - carry : dx + dy + carry;
        carry = difference ? (digit < 0 ? 1 : 0) : digit / 10;
        digit = difference ? (digit + 10) % 10 : digit % 10;
        if (difference && i >= x.size())
            break;
        r.push_back(char('0' + digit));
    }
    while (r.size() > 1 && r.back() == '0')
        r.pop_back();
    std::reverse(r.begin(), r.end());
    return r;
}

} // namespace

ExactDecimal::OutOfRange::OutOfRange() : std::range_error("Amount out of range") {}

ExactDecimal ExactDecimal::of(double x)
{
    if (!std::isfinite(x))
        refuse();
    // An amount of a few decimals, as nearly all are, without writing its
    // digits: when a whole n over 10^k reads back as x, and doubles this
    // size lie closer than a tenth of 10^-k, n / 10^k is the only decimal of
    // k places that reads as x, so it is the value of x's shortest form.
    for (const int k : {2, 4, 6, 8}) {
        const double scaledX = x * powers10[k];
        if (!(std::fabs(scaledX) < 562949953421312.0))  // 2^49
            break;
        const double n = std::nearbyint(scaledX);
        if (n / powers10[k] == x)
            return ExactDecimal(n < 0, u128(std::fabs(n)), -k);
    }
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    ExactDecimal d;
    const char* p = buf;
    if (*p == '-') {
        d.m_negative = true;
        ++p;
    }
    int fractionDigits = 0;
    bool afterPoint = false;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        d.m_coefficient = d.m_coefficient * 10 + u128(*p - '0');
        if (afterPoint)
            ++fractionDigits;
    }
    int exponent = 0;
    if (p < res.ptr)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);
    d.m_exponent = exponent - fractionDigits;
    if (d.m_coefficient == 0)
        d.m_negative = false;
    return d;
}

ExactDecimal ExactDecimal::whole(long long n)
{
    // The magnitude of the most negative n, without overflowing.
    const u128 magnitude = n < 0 ? u128(-(n + 1)) + 1 : u128(n);
    return ExactDecimal(n < 0, magnitude, 0);
}

ExactDecimal ExactDecimal::operator-() const
{
    return ExactDecimal(m_coefficient != 0 && !m_negative, m_coefficient, m_exponent);
}

ExactDecimal operator+(const ExactDecimal& x, const ExactDecimal& y)
{
    using u128 = ExactDecimal::u128;
    if (y.m_coefficient == 0)
        return x;
    if (x.m_coefficient == 0)
        return y;
    const ExactDecimal& a = x.m_exponent >= y.m_exponent ? x : y;  // the larger exponent
    const ExactDecimal& b = x.m_exponent >= y.m_exponent ? y : x;
    u128 ac = 0;
    if (!scaled(a.m_coefficient, a.m_exponent - b.m_exponent, ac))
        refuse();
    ExactDecimal r(false, 0, b.m_exponent);
    if (a.m_negative == b.m_negative) {
        if (ac > maxU128 - b.m_coefficient)
            refuse();
        r.m_coefficient = ac + b.m_coefficient;
        r.m_negative = a.m_negative;
    } else if (ac >= b.m_coefficient) {
        r.m_coefficient = ac - b.m_coefficient;
        r.m_negative = a.m_negative && r.m_coefficient != 0;
    } else {
        r.m_coefficient = b.m_coefficient - ac;
        r.m_negative = b.m_negative;
    }
    return r;
}

ExactDecimal operator*(const ExactDecimal& a, const ExactDecimal& b)
{
    ExactDecimal r;
    if (!times(a.m_coefficient, b.m_coefficient, r.m_coefficient))
        refuse();
    r.m_exponent = a.m_exponent + b.m_exponent;
    r.m_negative = r.m_coefficient != 0 && a.m_negative != b.m_negative;
    return r;
}

double ExactDecimal::toDouble() const
{
    if (m_coefficient == 0)
        return 0.0;
    // One correctly rounded operation on exact operands gives the nearest double.
    if (m_coefficient < u128(exactWhole)) {
        const double c = double(m_coefficient);
        if (m_exponent <= 0 && m_exponent >= -22)
            return m_negative ? -(c / powers10[-m_exponent]) : c / powers10[-m_exponent];
        if (m_exponent > 0 && m_exponent <= 22 && c * powers10[m_exponent] < exactWhole)
            return m_negative ? -(c * powers10[m_exponent]) : c * powers10[m_exponent];
    }
    return readNearest(m_negative, digitsOf(m_coefficient), m_exponent);
}

double ExactDecimal::over(const ExactDecimal& divisor) const
{
    if (divisor.m_coefficient == 0)
        refuse();
    if (m_coefficient == 0)
        return 0.0;
    // Thirty-eight digits of the numerator over at most nineteen leave a
    // quotient of nineteen or more; a remainder is kept as one more digit, 1,
    // so that the reading rounds on the side the exact value lies.
    int scale = std::max(0, 38 - int(digitsOf(m_coefficient).size()));
    const u128 numerator = m_coefficient * wholePowers.p[scale];
    std::string digits = digitsOf(numerator / divisor.m_coefficient);
    if (numerator % divisor.m_coefficient != 0) {
        digits.push_back('1');
        ++scale;
    }
    return readNearest(m_negative != divisor.m_negative, digits, m_exponent - divisor.m_exponent - scale);
}

ExactDecimal ExactDecimal::centsOver(const ExactDecimal& divisor) const
{
    if (divisor.m_coefficient == 0)
        refuse();
    // value = (n / d) × 10^(n.e - d.e); cents = value × 100.
    const int shift = m_exponent - divisor.m_exponent + 2;
    u128 n = m_coefficient;
    u128 d = divisor.m_coefficient;
    u128& raised = shift >= 0 ? n : d;
    if (!scaled(raised, std::abs(shift), raised))
        refuse();
    u128 cents = n / d;
    const u128 rest = n % d;
    const u128 other = d - rest;  // compared without doubling rest, which could overflow
    if (rest > other || (rest == other && cents % 2 == 1))
        ++cents;
    return ExactDecimal(cents != 0 && m_negative != divisor.m_negative, cents, -2);
}

double ExactDecimal::nearestSum(const ExactDecimal& a, const ExactDecimal& b)
{
    try {
        return (a + b).toDouble();
    } catch (const OutOfRange&) {
        if (a.m_coefficient == 0 || b.m_coefficient == 0)
            throw;  // one alone lies beyond every finite double
    }
    const int e = std::min(a.m_exponent, b.m_exponent);
    std::string x = digitsOf(a.m_coefficient).append(std::size_t(a.m_exponent - e), '0');
    std::string y = digitsOf(b.m_coefficient).append(std::size_t(b.m_exponent - e), '0');
    bool negative = a.m_negative;
    std::string digits;
    if (a.m_negative == b.m_negative) {
        digits = addDigits(x, y, false);
    } else {
        if (x.size() < y.size() || (x.size() == y.size() && x < y)) {
            std::swap(x, y);
            negative = b.m_negative;
        }
        digits = addDigits(x, y, true);
    }
    if (digits == "0")
        return 0.0;
    return readNearest(negative, digits, e);
}

ExactTotal& ExactTotal::operator+=(double x)
{
    if (!std::isfinite(x))
        m_unworkable = true;
    else
        *this += ExactDecimal::of(x);
    return *this;
}

ExactTotal& ExactTotal::operator+=(const ExactDecimal& x)
{
    try {
        m_total = m_total + x;
    } catch (const ExactDecimal::OutOfRange&) {
        try {
            m_total = ExactDecimal::of(ExactDecimal::nearestSum(m_total, x));
        } catch (const ExactDecimal::OutOfRange&) {
            m_unworkable = true;  // past every finite double
        }
    }
    return *this;
}

double ExactTotal::value() const
{
    return exact().toDouble();
}

const ExactDecimal& ExactTotal::exact() const
{
    if (m_unworkable)
        throw ExactDecimal::OutOfRange();
    return m_total;
}
