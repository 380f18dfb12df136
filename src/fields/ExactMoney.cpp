#include "fields/ExactMoney.h"

#include <charconv>
#include <cmath>
#include <limits>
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

// The decimal a double shows: its shortest form, read digit by digit.
std::optional<Decimal> decimalOf(double x)
{
    if (!std::isfinite(x))
        return std::nullopt;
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

std::optional<Decimal> product(const Decimal& a, const Decimal& b)
{
    const auto c = times(a.coefficient, b.coefficient);
    if (!c)
        return std::nullopt;
    return Decimal{a.negative != b.negative, *c, a.exponent + b.exponent};
}

// a + b (b's sign flipped when subtract), exponents brought together.
std::optional<Decimal> sum(Decimal a, Decimal b, bool subtract)
{
    if (subtract)
        b.negative = !b.negative;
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

double toDouble(const Decimal& d)
{
    std::string digits;
    for (u128 c = d.coefficient; c > 0; c /= 10)
        digits.insert(digits.begin(), char('0' + int(c % 10)));
    if (digits.empty())
        return 0.0;
    const std::string text = (d.negative ? "-" : "") + digits + "e" + std::to_string(d.exponent);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// numerator / denominator in whole cents, an exact half going to the even cent.
std::optional<double> centsOf(const Decimal& numerator, const Decimal& denominator)
{
    if (denominator.coefficient == 0)
        return std::nullopt;
    // value = (n.c / d.c) × 10^(n.e - d.e); cents = value × 100.
    const int shift = numerator.exponent - denominator.exponent + 2;
    u128 n = numerator.coefficient;
    u128 d = denominator.coefficient;
    if (shift >= 0) {
        const auto scale = power10(shift);
        const auto scaled = scale ? times(n, *scale) : std::nullopt;
        if (!scaled)
            return std::nullopt;
        n = *scaled;
    } else {
        const auto scale = power10(-shift);
        const auto scaled = scale ? times(d, *scale) : std::nullopt;
        if (!scaled)
            return std::nullopt;
        d = *scaled;
    }
    u128 cents = n / d;
    const u128 rest = n % d;
    const u128 other = d - rest;  // compared without doubling rest, which could overflow
    if (rest > other || (rest == other && cents % 2 == 1))
        ++cents;
    if (cents > u128(std::numeric_limits<long long>::max()))
        return std::nullopt;
    const bool negative = numerator.negative != denominator.negative && cents != 0;
    return toDouble(Decimal{negative, cents, -2});
}

const Decimal hundred{false, 100, 0};

// a × part / whole in cents; falls back on binary arithmetic only where a
// value is not finite or the digits outgrow 128 bits, far beyond any amount.
double cents(double amount, const std::optional<Decimal>& part, const std::optional<Decimal>& whole,
             double binaryPart, double binaryWhole)
{
    const auto a = decimalOf(amount);
    const auto n = a && part ? product(*a, *part) : std::nullopt;
    const auto c = n && whole ? centsOf(*n, *whole) : std::nullopt;
    if (c)
        return *c;
    return std::nearbyint(amount * binaryPart / binaryWhole * 100) / 100;
}

} // namespace

namespace ExactMoney {

double percentOf(double amount, double percent)
{
    const auto a = decimalOf(amount);
    const auto p = decimalOf(percent);
    const auto r = a && p ? product(*a, *p) : std::nullopt;
    if (!r)
        return percent / 100 * amount;  // beyond any amount the desk deals in
    Decimal d = *r;
    d.exponent -= 2;
    return toDouble(d);
}

double add(double a, double b)
{
    const auto x = decimalOf(a);
    const auto y = decimalOf(b);
    const auto s = x && y ? sum(*x, *y, false) : std::nullopt;
    return s ? toDouble(*s) : a + b;
}

double ratio(double amount, double part, double whole)
{
    return cents(amount, decimalOf(part), decimalOf(whole), part, whole);
}

double less(double amount, double percent)
{
    const auto p = decimalOf(percent);
    return cents(amount, p ? sum(hundred, *p, true) : std::nullopt, hundred, 100 - percent, 100);
}

double includedPart(double amount, double percent)
{
    const auto p = decimalOf(percent);
    return cents(amount, p, p ? sum(hundred, *p, false) : std::nullopt, percent, 100 + percent);
}

} // namespace ExactMoney
