#pragma once

#include "fields/ExactMoney.h"
#include "platform/DbError.h"

#include <QList>
#include <optional>
#include <utility>

// Totals of amounts that each hold in a number but together may not (two
// extras of 9e307): such a total is told by the rows that make it, as one
// amount no number holds is told by its row, never as an amount out of range.
namespace ExactMoney {

// Of amounts whose total no number holds, the rows that make it, by their
// positions among the amounts, in order: the fewest of the largest of the
// total's sign whose own sum no number holds. None when the total holds; an
// amount that is not finite is named alone.
QList<qsizetype> rowsPastHolding(const QList<double>& amounts);

// A running total of amounts each added with the row it came from (Row:
// whatever names it to the caller).
template <typename Row>
class RowsSum {
public:
    void add(double amount, Row row)
    {
        m_total += amount;
        m_amounts << amount;
        m_rows << std::move(row);
    }
    void add(const RowsSum& other)
    {
        for (qsizetype i = 0; i < other.m_rows.size(); ++i)
            add(other.m_amounts[i], other.m_rows[i]);
    }
    // The double nearest the total, or nothing where no number holds it.
    std::optional<double> held() const
    {
        try {
            return m_total.value();
        } catch (const OutOfRange&) {
            return std::nullopt;
        }
    }
    // Where no number holds the total, the rows that make it (rowsPastHolding).
    QList<Row> rowsPastHolding() const
    {
        QList<Row> rows;
        for (const qsizetype i : ExactMoney::rowsPastHolding(m_amounts))
            rows << m_rows[i];
        return rows;
    }

private:
    ExactTotal m_total;
    QList<double> m_amounts;
    QList<Row> m_rows;
};

// Stored values that each read but whose sum no number holds: a DbError of
// the Unreadable cause, placed on the first of them, naming every one.
class UnheldSum : public DbError {
public:
    UnheldSum(const QString& detail, QList<DbError::Place> places);
    const QList<DbError::Place>& places() const { return m_places; }

private:
    QList<DbError::Place> m_places;
};

// Stored amounts, each added with where it is stored (a line's quantity
// times its price with the larger of the two, as timesStored names it).
class StoredSum : public RowsSum<DbError::Place> {
public:
    // The double nearest the total; where no number holds it, an UnheldSum
    // naming the rows that make it is thrown.
    double value() const;
};

// The lines of a list whose amounts (a quantity times its price, each read
// as the list shows it) a window adds up: where no number holds their total,
// each line that makes it is not read in full and the larger of its two
// figures is no value, as ListCells::keepProductHeld leaves a line whose own
// amount no number holds.
template <typename Line>
void keepSumHeld(QList<Line>& lines, std::optional<double> Line::*qty, std::optional<double> Line::*price)
{
    RowsSum<qsizetype> sum;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (const Line& l = lines[i]; l.*qty && l.*price)
            sum.add(times(*(l.*qty), *(l.*price)), i);
    if (sum.held())
        return;
    for (const qsizetype i : sum.rowsPastHolding()) {
        Line& l = lines[i];
        (largerFactor(*(l.*qty), *(l.*price)) == 0 ? l.*qty : l.*price).reset();
        l.readInFull = false;
    }
}

} // namespace ExactMoney
