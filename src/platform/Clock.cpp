#include "platform/Clock.h"

#include "platform/DbDate.h"

namespace {
QDateTime g_fixed;
}

namespace Clock {

QDateTime now()
{
    if (g_fixed.isValid())
        return g_fixed;
    const QDateTime t = QDateTime::currentDateTime();
    return DbDate::at(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

QDate today()
{
    return now().date();
}

QDateTime afterElapsed(qint64 secs)
{
    const QDateTime reading = now();
    // The reading as a moment of the local clock; a fixed reading inside a
    // skipped hour has none, and then only the fields can move.
    const QDateTime local(reading.date(), reading.time(), Qt::LocalTime);
    if (!local.isValid())
        return reading.addSecs(secs);
    return DbDate::reading(local.addSecs(secs));
}

void setNow(const QDateTime& fixed)
{
    g_fixed = DbDate::reading(fixed);
}

} // namespace Clock
