#pragma once

#include <QDate>

// Nights the calendar shows beyond its first for a window this wide (outer
// twips): the width over 510, a half going to the even number (15,300 gives
// 30, 15,555 too).
int calendarDayCount(int widthTwips);

// The date of day/month/year; a day past the month's end falls back to the
// month's last day (31 January plus a month is 28 or 29 February).
QDate monthDate(int day, int month, int year);
