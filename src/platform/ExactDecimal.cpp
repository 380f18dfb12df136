#include "platform/ExactDecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include <gmpxx.h>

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

// Digits a quotient is worked out to before the one that stands for its
// remainder: more than the longest halfway point between two doubles has
// (768), so the reading rounds as the exact quotient would.
constexpr long quotientDigits = 800;

mpz_class wideOf(u128 c)
{
    const std::uint64_t limbs[2] = {std::uint64_t(c), std::uint64_t(c >> 64)};
    mpz_class z;
    mpz_import(z.get_mpz_t(), 2, -1, sizeof limbs[0], 0, 0, limbs);
    return z;
}

mpz_class tenTo(long n)
{
    mpz_class z;
    mpz_ui_pow_ui(z.get_mpz_t(), 10, static_cast<unsigned long>(n));
    return z;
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
    ExactDecimal r = *this;
    r.m_negative = !isZero() && !m_negative;
    return r;
}

// The arithmetic past 128 bits, in GMP's integers: slower, and met only by
// figures far apart (an amount beside 10^300 or 10^-300) or long products.
struct ExactDecimal::Wide {
    mpz_class c;

    static mpz_class magnitude(const ExactDecimal& d) { return d.m_wide ? d.m_wide->c : wideOf(d.m_coefficient); }

    // sign × c × 10^exponent, for c of 0 or more, back in 128 bits when it fits them.
    static ExactDecimal made(bool negative, mpz_class c, int exponent)
    {
        if (mpz_sizeinbase(c.get_mpz_t(), 2) > 128)
            exponent += int(mpz_remove(c.get_mpz_t(), c.get_mpz_t(), mpz_class(10).get_mpz_t()));
        if (mpz_sizeinbase(c.get_mpz_t(), 2) > 128) {
            ExactDecimal d(negative, 0, exponent);
            d.m_wide = std::make_shared<const Wide>(Wide{std::move(c)});
            return d;
        }
        std::uint64_t limbs[2] = {0, 0};
        mpz_export(limbs, nullptr, -1, sizeof limbs[0], 0, 0, c.get_mpz_t());
        const u128 coefficient = (u128(limbs[1]) << 64) | limbs[0];
        return ExactDecimal(negative && coefficient != 0, coefficient, exponent);
    }

    static ExactDecimal sum(const ExactDecimal& a, const ExactDecimal& b)
    {
        // Both raised to the lower exponent: every digit of each is kept.
        const int exponent = std::min(a.m_exponent, b.m_exponent);
        mpz_class x = magnitude(a) * tenTo(long(a.m_exponent) - exponent);
        mpz_class y = magnitude(b) * tenTo(long(b.m_exponent) - exponent);
        if (a.m_negative)
            x = -x;
        if (b.m_negative)
            y = -y;
        const mpz_class r = x + y;
        return made(sgn(r) < 0, abs(r), exponent);
    }

    static ExactDecimal product(const ExactDecimal& a, const ExactDecimal& b)
    {
        return made(a.m_negative != b.m_negative, magnitude(a) * magnitude(b), a.m_exponent + b.m_exponent);
    }

    // The double nearest a / b, for b not 0: the quotient's digits past
    // every halfway point, and a 1 after them when a remainder is left, so
    // the reading lies on the side of each halfway point the exact value lies.
    static double quotient(const ExactDecimal& a, const ExactDecimal& b)
    {
        mpz_class n = magnitude(a);
        const mpz_class d = magnitude(b);
        const long scale = std::max(0L, quotientDigits - long(mpz_sizeinbase(n.get_mpz_t(), 10))
                                            + long(mpz_sizeinbase(d.get_mpz_t(), 10)));
        n *= tenTo(scale);
        mpz_class q, rest;
        mpz_tdiv_qr(q.get_mpz_t(), rest.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
        std::string digits = q.get_str();
        long exponent = long(a.m_exponent) - b.m_exponent - scale;
        if (rest != 0) {
            digits.push_back('1');
            --exponent;
        }
        return readNearest(a.m_negative != b.m_negative, digits, int(exponent));
    }

    // a / b in whole cents, an exact half going to the even cent, for b not 0.
    static double cents(const ExactDecimal& a, const ExactDecimal& b)
    {
        mpz_class n = magnitude(a);
        mpz_class d = magnitude(b);
        const long shift = long(a.m_exponent) - b.m_exponent + 2;
        (shift >= 0 ? n : d) *= tenTo(std::labs(shift));
        mpz_class q, rest;
        mpz_tdiv_qr(q.get_mpz_t(), rest.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
        const int half = cmp(2 * rest, d);
        if (half > 0 || (half == 0 && mpz_odd_p(q.get_mpz_t())))
            ++q;
        return readNearest(a.m_negative != b.m_negative, q.get_str(), -2);
    }
};

ExactDecimal operator+(const ExactDecimal& x, const ExactDecimal& y)
{
    using u128 = ExactDecimal::u128;
    if (y.isZero())
        return x;
    if (x.isZero())
        return y;
    const ExactDecimal& a = x.m_exponent >= y.m_exponent ? x : y;  // the larger exponent
    const ExactDecimal& b = x.m_exponent >= y.m_exponent ? y : x;
    u128 ac = 0;
    if (a.m_wide || b.m_wide || !scaled(a.m_coefficient, a.m_exponent - b.m_exponent, ac)
        || (a.m_negative == b.m_negative && ac > maxU128 - b.m_coefficient))
        return ExactDecimal::Wide::sum(a, b);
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

ExactDecimal operator*(const ExactDecimal& a, const ExactDecimal& b)
{
    const bool negative = a.m_negative != b.m_negative;
    const int exponent = a.m_exponent + b.m_exponent;
    ExactDecimal::u128 c = 0;
    if (a.m_wide || b.m_wide || !times(a.m_coefficient, b.m_coefficient, c))
        return ExactDecimal::Wide::product(a, b);
    return ExactDecimal(negative && c != 0, c, exponent);
}

double ExactDecimal::toDouble() const
{
    if (m_wide)
        return readNearest(m_negative, m_wide->c.get_str(), m_exponent);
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
    if (divisor.isZero())
        refuse();
    if (isZero())
        return 0.0;
    if (m_wide || divisor.m_wide || divisor.m_coefficient >= wholePowers.p[19])
        return Wide::quotient(*this, divisor);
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
    if (divisor.isZero())
        refuse();
    // value = (n / d) × 10^(n.e - d.e); cents = value × 100.
    const int shift = m_exponent - divisor.m_exponent + 2;
    u128 n = m_coefficient;
    u128 d = divisor.m_coefficient;
    u128& raised = shift >= 0 ? n : d;
    if (m_wide || divisor.m_wide || !scaled(raised, std::abs(shift), raised))
        return Wide::cents(*this, divisor);
    u128 cents = n / d;
    const u128 rest = n % d;
    const u128 other = d - rest;  // compared without doubling rest, which could overflow
    if (rest > other || (rest == other && cents % 2 == 1))
        ++cents;
    return ExactDecimal(cents != 0 && m_negative != divisor.m_negative, cents, -2).toDouble();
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
