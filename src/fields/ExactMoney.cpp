#include "fields/ExactMoney.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace {

__extension__ using u128 = unsigned __int128;

// sign × coefficient × 10^exponent.
struct Decimal {
    bool negative = false;
    u128 coefficient = 0;
    int exponent = 0;
};

constexpr u128 maxU128 = ~u128(0);

constexpr double powers10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Whole numbers below this are exact in a double.
constexpr double exactWhole = 9007199254740992.0;  // 2^53

[[noreturn]] void refuse()
{
    throw ExactMoney::OutOfRange();
}

// A value the arithmetic takes, and its results: finite and below the limit.
double checked(double x)
{
    if (!(std::fabs(x) < ExactMoney::limit))
        refuse();
    return x;
}

std::optional<u128> times(u128 a, u128 b)
{
    if (a != 0 && b > maxU128 / a)
        return std::nullopt;
    return a * b;
}

std::optional<u128> power10(int n)
{
    u128 p = 1;
    for (int i = 0; i < n; ++i) {
        const auto next = times(p, 10);
        if (!next)
            return std::nullopt;
        p = *next;
    }
    return p;
}

std::string digitsOf(u128 c)
{
    std::string digits;
    for (; c > 0; c /= 10)
        digits.insert(digits.begin(), char('0' + int(c % 10)));
    return digits;
}

// The decimal a double shows: its shortest form.
Decimal decimalOf(double x)
{
    checked(x);
    // An amount of a few decimals, as nearly all are, without writing its
    // digits: when a whole n over 10^k reads back as x, and doubles this
    // size lie closer than a tenth of 10^-k, n / 10^k is the only decimal of
    // k places that reads as x, so it is the value of x's shortest form.
    for (const int k : {2, 4, 6, 8}) {
        const double scaled = x * powers10[k];
        if (!(std::fabs(scaled) < 562949953421312.0))  // 2^49
            break;
        const double n = std::nearbyint(scaled);
        if (n / powers10[k] == x)
            return Decimal{n < 0, u128(std::fabs(n)), -k};
    }
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    Decimal d;
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    int fractionDigits = 0;
    bool afterPoint = false;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        d.coefficient = d.coefficient * 10 + u128(*p - '0');
        if (afterPoint)
            ++fractionDigits;
    }
    int exponent = 0;
    if (p < res.ptr)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);
    d.exponent = exponent - fractionDigits;
    return d;
}

// The double nearest the decimal; never a negative zero.
double toDouble(const Decimal& d)
{
    if (d.coefficient == 0)
        return 0.0;
    // One correctly rounded operation on exact operands gives the nearest double.
    if (d.coefficient < u128(exactWhole)) {
        const double c = double(d.coefficient);
        if (d.exponent <= 0 && d.exponent >= -22)
            return d.negative ? -(c / powers10[-d.exponent]) : c / powers10[-d.exponent];
        if (d.exponent > 0 && d.exponent <= 22 && c * powers10[d.exponent] < exactWhole)
            return d.negative ? -(c * powers10[d.exponent]) : c * powers10[d.exponent];
    }
    const std::string text = (d.negative ? "-" : "") + digitsOf(d.coefficient) + "e" + std::to_string(d.exponent);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::optional<Decimal> product(const Decimal& a, const Decimal& b)
{
    const auto c = times(a.coefficient, b.coefficient);
    if (!c)
        return std::nullopt;
    return Decimal{a.negative != b.negative, *c, a.exponent + b.exponent};
}

// a + b (b's sign flipped when subtract), exponents brought together;
// nothing when the digits lie too far apart for 128 bits.
std::optional<Decimal> sum(Decimal a, Decimal b, bool subtract)
{
    if (subtract)
        b.negative = !b.negative;
    if (b.coefficient == 0)
        return a;
    if (a.coefficient == 0)
        return b;
    if (a.exponent < b.exponent)
        std::swap(a, b);
    const auto scale = power10(a.exponent - b.exponent);
    const auto ac = scale ? times(a.coefficient, *scale) : std::nullopt;
    if (!ac)
        return std::nullopt;
    Decimal r{false, 0, b.exponent};
    if (a.negative == b.negative) {
        if (*ac > maxU128 - b.coefficient)
            return std::nullopt;
        r.coefficient = *ac + b.coefficient;
        r.negative = a.negative;
    } else if (*ac >= b.coefficient) {
        r.coefficient = *ac - b.coefficient;
        r.negative = a.negative;
    } else {
        r.coefficient = b.coefficient - *ac;
        r.negative = b.negative;
    }
    return r;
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

// The double nearest a + b where their digits lie too far apart for 128
// bits (an amount and a residue of 10^-17): the exact sum is written out in
// full and read to the nearest double.
double farApartSum(const Decimal& a, const Decimal& b)
{
    const int e = std::min(a.exponent, b.exponent);
    std::string x = digitsOf(a.coefficient).append(std::size_t(a.exponent - e), '0');
    std::string y = digitsOf(b.coefficient).append(std::size_t(b.exponent - e), '0');
    bool negative = a.negative;
    std::string digits;
    if (a.negative == b.negative) {
        digits = addDigits(x, y, false);
    } else {
        if (x.size() < y.size() || (x.size() == y.size() && x < y)) {
            std::swap(x, y);
            negative = b.negative;
        }
        digits = addDigits(x, y, true);
    }
    if (digits == "0")
        return 0.0;
    const std::string text = (negative ? "-" : "") + digits + "e" + std::to_string(e);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// numerator / denominator in whole cents, an exact half going to the even cent.
double centsOf(const Decimal& numerator, const Decimal& denominator)
{
    if (denominator.coefficient == 0)
        refuse();
    // value = (n.c / d.c) × 10^(n.e - d.e); cents = value × 100.
    const int shift = numerator.exponent - denominator.exponent + 2;
    u128 n = numerator.coefficient;
    u128 d = denominator.coefficient;
    const auto scale = power10(std::abs(shift));
    const auto scaled = scale ? times(shift >= 0 ? n : d, *scale) : std::nullopt;
    if (!scaled)
        refuse();
    (shift >= 0 ? n : d) = *scaled;
    u128 cents = n / d;
    const u128 rest = n % d;
    const u128 other = d - rest;  // compared without doubling rest, which could overflow
    if (rest > other || (rest == other && cents % 2 == 1))
        ++cents;
    if (cents >= u128(ExactMoney::limit) * 100)
        refuse();
    const bool negative = numerator.negative != denominator.negative && cents != 0;
    return toDouble(Decimal{negative, cents, -2});
}

const Decimal hundred{false, 100, 0};

// a × part / whole in cents.
double cents(double amount, const Decimal& part, const Decimal& whole)
{
    const auto n = product(decimalOf(amount), part);
    if (!n)
        refuse();
    return centsOf(*n, whole);
}

Decimal exactly(const std::optional<Decimal>& d)
{
    if (!d)
        refuse();
    return *d;
}

} // namespace

namespace ExactMoney {

OutOfRange::OutOfRange() : std::range_error("Amount out of range") {}

double add(double a, double b)
{
    const Decimal x = decimalOf(a);
    const Decimal y = decimalOf(b);
    const auto s = sum(x, y, false);
    return checked(s ? toDouble(*s) : farApartSum(x, y));
}

double times(double a, double b)
{
    return checked(toDouble(exactly(product(decimalOf(a), decimalOf(b)))));
}

double quotient(double a, double b)
{
    const Decimal x = decimalOf(a);
    const Decimal y = decimalOf(b);
    if (y.coefficient == 0)
        refuse();
    if (x.coefficient == 0)
        return 0.0;
    // Thirty-eight digits of the numerator over at most seventeen leave a
    // quotient of twenty or more; a remainder is kept as one more digit, 1,
    // so that the reading rounds on the side the exact value lies.
    int scale = 38 - int(digitsOf(x.coefficient).size());
    const u128 numerator = x.coefficient * *power10(scale);
    const u128 q = numerator / y.coefficient;
    std::string digits = digitsOf(q);
    if (numerator % y.coefficient != 0) {
        digits.push_back('1');
        ++scale;
    }
    const std::string text = (x.negative != y.negative ? "-" : "") + digits + "e" +
                             std::to_string(x.exponent - y.exponent - scale);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return checked(value);
}

double percentOf(double amount, double percent)
{
    Decimal d = exactly(product(decimalOf(amount), decimalOf(percent)));
    d.exponent -= 2;
    return checked(toDouble(d));
}

double ratio(double amount, double part, double whole)
{
    return cents(amount, decimalOf(part), decimalOf(whole));
}

double less(double amount, double percent)
{
    return cents(amount, exactly(sum(hundred, decimalOf(percent), true)), hundred);
}

double includedPart(double amount, double percent)
{
    const Decimal p = decimalOf(percent);
    return cents(amount, p, exactly(sum(hundred, p, false)));
}

} // namespace ExactMoney
