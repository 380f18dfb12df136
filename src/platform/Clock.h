#pragma once

#include <QDateTime>

// "Now" for the whole program: the local wall clock, whole seconds (the
// stored form has no fractions), held as a reading without a zone like every
// stored date (see DbDate), so it compares with them field by field. Tests
// fix it to make arrivals and expiries repeatable.
namespace Clock {

QDateTime now();
QDate today();
// The reading of the local clock after secs seconds of real time from now:
// across a change of the clock it reads an hour more or less than now() plus
// secs would.
QDateTime afterElapsed(qint64 secs);
// A valid value fixes the clock (its own day and time fields are the
// reading); an invalid one lets it run again.
void setNow(const QDateTime& fixed);

} // namespace Clock
