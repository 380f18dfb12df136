#pragma once

#include <cstdlib>
#include <random>

// Amounts held in whole thousandths, many of them a half cent (x.xx5), for
// oracle tables whose sums a binary addition gets wrong: the test works the
// sums out in whole numbers and rounds them to cents, half to even, in whole
// numbers too, never in doubles.
namespace HalfCents {

// A whole number of cents below 1,000 and a half cent, in thousandths.
inline long long halfCent(std::mt19937& random)
{
    return static_cast<long long>(random() % 100000) * 10 + 5;
}

// The double nearest the amount: one division of exact operands.
inline double amount(long long mills)
{
    return static_cast<double>(mills) / 1000;
}

// The amount rounded to cents, an exact half going to the even cent.
inline long long cents(long long mills)
{
    long long c = std::llabs(mills) / 10;
    const long long rest = std::llabs(mills) % 10;
    if (rest > 5 || (rest == 5 && c % 2 == 1))
        ++c;
    return mills < 0 ? -c : c;
}

// The double nearest the rounded amount.
inline double rounded(long long mills)
{
    return static_cast<double>(cents(mills)) / 100;
}

} // namespace HalfCents
