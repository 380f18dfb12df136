/*
 * Turns a width in twips into a day count and builds a date for a day and month.
 */
#include "calendar/CalendarMetrics.h"

#include "fields/qvLib.h"

int calendarDayCount(int widthTwips)
{
    return toInteger32(widthTwips / 510.0);
}

QDate monthDate(int day, int month, int year)
{
    QDate d = dateSerial(year, month, day);
    // While the date lands outside the month, the day steps down.
    while (d.month() != month && day > 1)
        d = dateSerial(year, month, --day);
    return d;
}
