#include "platform/ExactDecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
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

// A whole number of up to 256 bits, hi × 2^128 + lo: a product, or a sum
// of digits lying far apart, before it is brought back to 128 bits.
struct Wide {
    u128 hi = 0;
    u128 lo = 0;
};

Wide wideProduct(u128 a, u128 b)
{
    const u128 half = ~std::uint64_t(0);
    const u128 a0 = a & half, a1 = a >> 64, b0 = b & half, b1 = b >> 64;
    const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0;
    const u128 middle = (p00 >> 64) + (p01 & half) + (p10 & half);
    return {a1 * b1 + (p01 >> 64) + (p10 >> 64) + (middle >> 64), (middle << 64) | (p00 & half)};
}

bool notLess(const Wide& a, const Wide& b)
{
    return a.hi != b.hi ? a.hi > b.hi : a.lo >= b.lo;
}

Wide wideSum(const Wide& a, const Wide& b)
{
    Wide r{a.hi + b.hi, a.lo + b.lo};
    if (r.lo < a.lo)
        ++r.hi;
    return r;
}

// a - b for a not less than b.
Wide wideDifference(const Wide& a, const Wide& b)
{
    Wide r{a.hi - b.hi, a.lo - b.lo};
    if (a.lo < b.lo)
        --r.hi;
    return r;
}

// w / 10 in place; gives back the digit dropped.
unsigned dropDigit(Wide& w)
{
    std::uint64_t limbs[4] = {std::uint64_t(w.hi >> 64), std::uint64_t(w.hi), std::uint64_t(w.lo >> 64),
                              std::uint64_t(w.lo)};
    u128 rest = 0;
    for (std::uint64_t& limb : limbs) {
        const u128 part = (rest << 64) | limb;
        limb = std::uint64_t(part / 10);
        rest = part % 10;
    }
    w.hi = (u128(limbs[0]) << 64) | limbs[1];
    w.lo = (u128(limbs[2]) << 64) | limbs[3];
    return unsigned(rest);
}

// (rest × 10 + digit) / d, the new rest left in rest; rest < d. Worked out
// by repeated addition where rest × 10 would outgrow 128 bits.
unsigned nextQuotientDigit(u128& rest, unsigned digit, u128 d)
{
    if (d <= maxU128 / 10) {
        const u128 part = rest * 10 + digit;
        rest = part % d;
        return unsigned(part / d);
    }
    unsigned q = 0;
    u128 next = digit;  // below d, which has 38 digits or more
    for (int i = 0; i < 10; ++i) {
        if (next >= d - rest) {
            next -= d - rest;
            ++q;
        } else {
            next += rest;
        }
    }
    rest = next;
    return q;
}

// digits + 1, in decimal.
void addOne(std::string& digits)
{
    auto i = digits.rbegin();
    for (; i != digits.rend() && *i == '9'; ++i)
        *i = '0';
    if (i == digits.rend())
        digits.insert(digits.begin(), '1');
    else
        ++*i;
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

ExactDecimal ExactDecimal::fitted(bool negative, u128 high, u128 low, int exponent, bool beyond)
{
    Wide w{high, low};
    if (w.hi == 0 && !beyond)
        return ExactDecimal(negative && w.lo != 0, w.lo, exponent);
    while (w.hi != 0 || w.lo >= wholePowers.p[37]) {
        beyond = dropDigit(w) != 0 || beyond;
        ++exponent;
    }
    if (beyond) {
        w.lo = w.lo * 10 + 1;
        --exponent;
    }
    return ExactDecimal(negative && w.lo != 0, w.lo, exponent);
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
    if (scaled(a.m_coefficient, a.m_exponent - b.m_exponent, ac)
        && (a.m_negative != b.m_negative || ac <= maxU128 - b.m_coefficient)) {
        ExactDecimal r(false, 0, b.m_exponent);
        if (a.m_negative == b.m_negative) {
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
    // a's digits raised toward b's exponent as far as 256 bits hold them
    // (10^38 × 2^128 < 2^255); b's digits below the exponent reached are
    // dropped, and only whether any was not 0 is kept.
    const int gap = a.m_exponent - b.m_exponent;
    const int raise = std::min(gap, 38);
    const int drop = gap - raise;
    const Wide aw = wideProduct(a.m_coefficient, wholePowers.p[raise]);
    Wide bw{0, drop > 38 ? 0 : b.m_coefficient / wholePowers.p[drop]};
    const bool beyond = drop > 38 || b.m_coefficient % wholePowers.p[drop] != 0;
    const int exponent = b.m_exponent + drop;
    if (a.m_negative == b.m_negative) {
        const Wide sum = wideSum(aw, bw);
        return ExactDecimal::fitted(a.m_negative, sum.hi, sum.lo, exponent, beyond);
    }
    if (!notLess(aw, bw)) {  // only with nothing dropped: a raised by 38 digits exceeds what is left of b
        const Wide difference = wideDifference(bw, aw);
        return ExactDecimal::fitted(b.m_negative, difference.hi, difference.lo, exponent, false);
    }
    // A dropped part of b puts the exact value between the difference of
    // the kept digits less one and that difference.
    if (beyond)
        bw = wideSum(bw, Wide{0, 1});
    const Wide difference = wideDifference(aw, bw);
    return ExactDecimal::fitted(a.m_negative, difference.hi, difference.lo, exponent, beyond);
}

ExactDecimal operator*(const ExactDecimal& a, const ExactDecimal& b)
{
    const bool negative = a.m_negative != b.m_negative;
    const int exponent = a.m_exponent + b.m_exponent;
    ExactDecimal::u128 c = 0;
    if (times(a.m_coefficient, b.m_coefficient, c))
        return ExactDecimal(negative && c != 0, c, exponent);
    const Wide w = wideProduct(a.m_coefficient, b.m_coefficient);
    return ExactDecimal::fitted(negative, w.hi, w.lo, exponent, false);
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

double ExactDecimal::centsOver(const ExactDecimal& divisor) const
{
    if (divisor.m_coefficient == 0)
        refuse();
    const bool negative = m_negative != divisor.m_negative;
    // value = (n / d) × 10^(n.e - d.e); cents = value × 100.
    const int shift = m_exponent - divisor.m_exponent + 2;
    u128 n = m_coefficient;
    u128 d = divisor.m_coefficient;
    u128& raised = shift >= 0 ? n : d;
    if (scaled(raised, std::abs(shift), raised)) {
        u128 cents = n / d;
        const u128 rest = n % d;
        const u128 other = d - rest;  // compared without doubling rest, which could overflow
        if (rest > other || (rest == other && cents % 2 == 1))
            ++cents;
        return ExactDecimal(cents != 0 && negative, cents, -2).toDouble();
    }
    n = m_coefficient;
    d = divisor.m_coefficient;
    if (shift < 0) {
        // d × 10^-shift outgrows 128 bits, so the value is less than a cent:
        // one cent when past half of it, n > 5 × d × 10^(-shift - 1), else none.
        u128 tenth = 0;
        const bool pastHalf = scaled(d, -shift - 1, tenth) && tenth <= maxU128 / 5 && n > 5 * tenth;
        return pastHalf ? (negative ? -0.01 : 0.01) : 0.0;
    }
    // The cents outgrow 128 bits: n × 10^shift / d by long division, digit by digit.
    const std::string raisedDigits = digitsOf(n).append(std::size_t(shift), '0');
    std::string cents;
    u128 rest = 0;
    for (const char digit : raisedDigits) {
        const unsigned q = nextQuotientDigit(rest, unsigned(digit - '0'), d);
        if (q != 0 || !cents.empty())
            cents.push_back(char('0' + q));
    }
    if (cents.empty())
        cents = "0";
    const u128 other = d - rest;
    if (rest > other || (rest == other && (cents.back() - '0') % 2 == 1))
        addOne(cents);
    return readNearest(negative, cents, -2);
}

double ExactDecimal::nearestSum(const ExactDecimal& a, const ExactDecimal& b)
{
    return (a + b).toDouble();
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
    m_total = m_total + x;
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
