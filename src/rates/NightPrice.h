#pragma once

#include <QString>

class RatesRT;
struct NoGuests;

// What the night price takes from the establishment: its single-adult rule
// (bbsetup.ChargeSSRate) and the upper ages of the two child bands (a band
// whose upper age is 0 or less is not in use).
struct NightPriceTerms {
    QString ChargeSSRate;
    qint16 ChildAge1 = 0;
    qint16 ChildAge2 = 0;
};

// The price of one night of one room from its price record (nullptr: no
// price, 0) and its guests: per person or per unit, adults by count, the
// single-adult rule, then each child of band 2 and then band 1 by its band's
// flag. Not rounded.
double nightPrice(const RatesRT* record, const NoGuests& guests, const NightPriceTerms& terms);
