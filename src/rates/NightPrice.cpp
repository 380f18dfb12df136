/*
 * Prices one room night from a rate record. A record whose RateScheme is not 1 is charged pax(2)
 * as it stands. Otherwise adults are priced by count, the single-adult rule may charge a lone
 * adult the two-sharing rate or let the first child take the sharing place, and each child is then
 * priced by its band's flag. The occupancy position, used to pick a pax place rate, starts at the
 * adult count and moves up one per child, capped at MaxAdults.
 */
#include "rates/NightPrice.h"

#include "fields/ExactMoney.h"
#include "rates/NoGuests.h"
#include "rates/RatesRT.h"

#include <algorithm>

namespace {

double adultPrice(const RatesRT& r, int adults)
{
    if (adults <= 0)
        return 0;
    if (adults == 1)
        return r.pax(1);
    // Two or more adults pay twice pax(2), the third and fourth add pax(3) and pax(4), and each
    // adult past four adds pax(5). For 6 adults that is 2*pax(2) + pax(3) + pax(4) + 2*pax(5).
    double price = ExactMoney::times(2, r.pax(2));
    if (adults >= 3)
        price = ExactMoney::add(price, r.pax(3));
    if (adults >= 4)
        price = ExactMoney::add(price, r.pax(4));
    if (adults >= 5)
        price = ExactMoney::add(price, ExactMoney::times(adults - 4, r.pax(5)));
    return price;
}

// "Lies within": the setting occurs in the two-letter text, so the empty
// setting lies within every text.
bool within(const QString& setting, const char* text)
{
    return QString::fromLatin1(text).contains(setting);
}

} // namespace

double nightPrice(const RatesRT* record, const NoGuests& guests, const NightPriceTerms& terms)
{
    if (!record)
        return 0;
    const RatesRT& r = *record;
    if (r.RateScheme != 1)
        return r.pax(2);

    const int adults = guests.NoAdults;
    double adult = adultPrice(r, adults);
    if (guests.Child1 + guests.Child2 == 0)
        return adult;

    const QString& ss = terms.ChargeSSRate;
    const bool band1Charged = guests.Child1 > 0 && r.ChildRate1 > 0;
    const bool band2Charged = guests.Child2 > 0 && r.ChildRate2 > 0;
    // A lone adult pays pax(2) when the rule is exactly "T", or when it lies within "NS" (the
    // empty rule included) and some child falls in a band with a rate above 0.
    if (adults == 1 && (ss == QLatin1String("T") || (within(ss, "NS") && (band1Charged || band2Charged))))
        adult = r.pax(2);
    // sharedRate is used up by the first child that qualifies, which then pays pax(2) in place of
    // its band price. It qualifies under "T", or under "S" when its band rate is above 0, so the
    // empty rule sets the flag but never bills a child this way.
    bool sharedRate = adults == 1 && within(ss, "ST");

    int position = adults;
    double children = 0;
    auto priceChild = [&](int band) {
        ++position;
        // With 2 adults the first child is place 3, but the position never passes MaxAdults.
        if (position > r.MaxAdults)
            position = r.MaxAdults;
        const qint16 upperAge = band == 2 ? terms.ChildAge2 : terms.ChildAge1;
        // A band not in use adds nothing, yet its child has already moved the position.
        if (upperAge <= 0)
            return;
        const QString& flag = band == 2 ? r.ChildFlag2 : r.ChildFlag1;
        const double rate = band == 2 ? r.ChildRate2 : r.ChildRate1;
        if (sharedRate && (ss == QLatin1String("T") || (ss == QLatin1String("S") && rate > 0))) {
            sharedRate = false;
            children = ExactMoney::add(children, r.pax(2));
        } else if (band == 1 && flag == QLatin1String("F")) {
            // free
        } else if (flag == QLatin1String("P")) {
            children = ExactMoney::add(children, ExactMoney::percentOf(r.pax(2), rate));
        } else {
            // Place-priced children read at most pax(5), matching the highest place rate that
            // adultPrice uses.
            position = std::min({position, static_cast<int>(r.MaxAdults), 5});
            if (flag == QLatin1String("S"))
                children = ExactMoney::add(children, ExactMoney::percentOf(r.pax(position), rate));
            else
                children = ExactMoney::add(children, std::min(rate, r.pax(position)));
        }
    };
    // Band 2 children are priced first, so band 1 children take the later, higher positions.
    for (int i = 0; i < guests.Child2; ++i)
        priceChild(2);
    for (int i = 0; i < guests.Child1; ++i)
        priceChild(1);
    return ExactMoney::add(adult, children);
}
