/*
 * Reads a leg's guest count by rounding the leading number to the nearest whole, so "2.5" gives 3,
 * then holding it within 16 bits, so "40000" gives 32767.
 */
#include "bookings/GuestCountBox.h"

#include "fields/qvLib.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <limits>

qint16 guestCountOf(const QLineEdit* box)
{
    const double n = std::round(leadingNumber(box->text()));
    return qint16(std::clamp(n, double(std::numeric_limits<qint16>::min()), double(std::numeric_limits<qint16>::max())));
}
