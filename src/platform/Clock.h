#pragma once

#include <QDateTime>

// "Now" for the whole program: local time, whole seconds (the stored form
// has no fractions). Tests fix it to make arrivals and expiries repeatable.
namespace Clock {

QDateTime now();
QDate today();
// A valid value fixes the clock; an invalid one lets it run again.
void setNow(const QDateTime& fixed);

} // namespace Clock
