#pragma once

#include <QString>
#include <array>

// The price record of one night: a person price set pax(1..5) and the two
// child bands. pax(1) is one adult alone, pax(2) per person sharing (and the
// unit price), pax(3) and pax(4) the third and fourth person, pax(5) every
// further person; pax(0) is never set and reads 0.
class RatesRT {
public:
    qint16 RateScheme = 0;  // 1 = per person, anything else = one price for the unit
    QString AppliesTo;
    qint16 MaxAdults = 0;   // the highest person position a child is priced at
    QString ChildFlag1;
    double ChildRate1 = 0;
    QString ChildFlag2;
    double ChildRate2 = 0;

    // i from 0 to 5; anything else throws std::out_of_range.
    void setPax(int i, double v);
    double pax(int i) const;

private:
    std::array<double, 6> m_pax{};
};
