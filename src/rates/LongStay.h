#pragma once

#include <QDate>
#include <QHash>
#include <array>
#include <utility>

class Database;

// The long-stay discount tiers of one rate sheet valid on one date, per room
// type. Room type 0 stands for every room type without tiers of its own.
class LongStay {
public:
    // Replaces the tiers by those of the rate sheet's rows valid on date.
    // Two rows for one room type valid on that date throw DbError.
    void initialise(Database& db, qint32 bbRateSheetID, const QDate& date);

    // The rate lowered by the last tier (1, 2, 3 in that order) whose
    // duration the stay reaches, always from the undiscounted rate, rounded to
    // 2 decimals half to even.
    double applyDiscount(qint32 bbRTID, int nights, double rate) const;

private:
    using Tiers = std::array<std::pair<qint16, double>, 3>;  // (nights, percent)
    QHash<qint32, Tiers> m_tiers;
};
