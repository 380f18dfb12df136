/*
 * Bounds-checks the person-price index, so setPax and pax reach only slots 0 to 5 and throw
 * std::out_of_range otherwise.
 */
#include "rates/RatesRT.h"

#include <stdexcept>
#include <string>

namespace {

std::size_t slot(int i)
{
    if (i < 0 || i > 5)
        throw std::out_of_range("person price " + std::to_string(i) + " is not 0 to 5");
    return static_cast<std::size_t>(i);
}

} // namespace

void RatesRT::setPax(int i, double v)
{
    m_pax[slot(i)] = v;
}

double RatesRT::pax(int i) const
{
    return m_pax[slot(i)];
}
