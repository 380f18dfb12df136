#include "fields/RowsSum.h"

#include <algorithm>
#include <cmath>

namespace ExactMoney {

QList<qsizetype> rowsPastHolding(const QList<double>& amounts)
{
    ExactTotal total;
    for (qsizetype i = 0; i < amounts.size(); ++i) {
        if (!std::isfinite(amounts[i]))
            return {i};
        total += amounts[i];
    }
    try {
        total.value();
        return {};
    } catch (const OutOfRange&) {
    }
    // Its sign, from a quotient small enough for a double. The amounts of
    // that sign add up to at least as far past every number as the total
    // lies, so the largest of them get there.
    const bool negative = total.exact().over(ExactDecimal::of(1e300)) < 0;
    QList<qsizetype> order;
    for (qsizetype i = 0; i < amounts.size(); ++i)
        if (amounts[i] != 0 && (amounts[i] < 0) == negative)
            order << i;
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return std::abs(amounts[a]) > std::abs(amounts[b]); });
    ExactTotal largest;
    QList<qsizetype> rows;
    for (const qsizetype i : std::as_const(order)) {
        largest += amounts[i];
        rows << i;
        try {
            largest.value();
        } catch (const OutOfRange&) {
            break;
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

UnheldSum::UnheldSum(const QString& detail, QList<DbError::Place> places)
    : DbError(DbError::unreadable(detail, places.value(0))), m_places(std::move(places))
{
}

double StoredSum::value() const
{
    if (const std::optional<double> total = held())
        return *total;
    throw UnheldSum(QStringLiteral("No number holds the sum of these values"), rowsPastHolding());
}

} // namespace ExactMoney
