#include "calendar/CalendarMetrics.h"

#include "fields/qvLib.h"

#include <QWidget>

namespace {

int dpiOf(const QWidget* widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 96;
    return dpi > 0 ? dpi : 96;
}

} // namespace

int twipsToPixels(int twips, const QWidget* widget)
{
    return static_cast<int>(static_cast<qint64>(twips) * dpiOf(widget) / 1440);
}

int pixelsToTwips(int pixels, const QWidget* widget)
{
    return static_cast<int>(static_cast<qint64>(pixels) * 1440 / dpiOf(widget));
}

int calendarDayCount(int widthTwips)
{
    return toInteger32(widthTwips / 510.0);
}

QDate monthDate(int day, int month, int year)
{
    QDate d = dateSerial(year, month, day);
    while (d.month() != month && day > 1)
        d = dateSerial(year, month, --day);
    return d;
}
