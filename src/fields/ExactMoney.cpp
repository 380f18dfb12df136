#include "fields/ExactMoney.h"

#include <cmath>

namespace {

using D = ExactDecimal;

const D hundred = D::whole(100);
const D hundredth = D::of(0.01);  // exactly 1 × 10^-2: the shortest form of 0.01

// amount × part / whole in cents.
double cents(double amount, const D& part, const D& whole)
{
    return (D::of(amount) * part).centsOver(whole);
}

} // namespace

namespace ExactMoney {

double add(double a, double b)
{
    return D::nearestSum(D::of(a), D::of(b));
}

double times(double a, double b)
{
    return (D::of(a) * D::of(b)).toDouble();
}

bool productHolds(double a, double b)
{
    try {
        // The product is worked out and dropped; only whether OutOfRange escapes matters.
        times(a, b);
        return true;
    } catch (const OutOfRange&) {
        return false;
    }
}

int largerFactor(double a, double b)
{
    // Equal magnitudes give 0, naming a.
    return std::abs(b) > std::abs(a) ? 1 : 0;
}

double timesStored(double a, double b, const std::function<DbError(int, const QString&)>& unreadable)
{
    try {
        return times(a, b);
    } catch (const OutOfRange& e) {
        throw unreadable(largerFactor(a, b), QString::fromUtf8(e.what()));
    }
}

double quotient(double a, double b)
{
    return D::of(a).over(D::of(b));
}

double percentOf(double amount, double percent)
{
    return (D::of(amount) * D::of(percent) * hundredth).toDouble();
}

double ratio(double amount, double part, double whole)
{
    return cents(amount, D::of(part), D::of(whole));
}

double less(double amount, double percent)
{
    // Example: 74.5 less 5 is 74.5 × 95 / 100, with 100 as the whole.
    return cents(amount, hundred - D::of(percent), hundred);
}

double includedPart(double amount, double percent)
{
    const D p = D::of(percent);
    return cents(amount, p, hundred + p);
}

} // namespace ExactMoney
