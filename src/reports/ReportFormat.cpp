#include "reports/ReportFormat.h"

#include "platform/DbDate.h"

#include <QLocale>
#include <cmath>

namespace ReportFormat {

QString shortDate(const QDate& date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString shortDate(const QDateTime& date)
{
    return shortDate(date.date());
}

QString generalDate(const QDateTime& value)
{
    if (value.time() == QTime(0, 0))
        return shortDate(value.date());
    return shortDate(value.date()) + QLatin1Char(' ') + value.time().toString(QStringLiteral("HH:mm:ss"));
}

namespace {

int digits(const QString& s, qsizetype at, qsizetype count)
{
    int n = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

} // namespace

QDateTime storedDate(const QVariant& value)
{
    const QString s = value.toString();
    if (s.size() == 19 && s.at(4) == u'-' && s.at(7) == u'-' && s.at(10) == u' ' && s.at(13) == u':'
        && s.at(16) == u':') {
        const QDate day(digits(s, 0, 4), digits(s, 5, 2), digits(s, 8, 2));
        const QTime time(digits(s, 11, 2), digits(s, 14, 2), digits(s, 17, 2));
        if (day.isValid() && time.isValid())
            return QDateTime(day, time, Qt::UTC);
    }
    const QDateTime parsed = DbDate::fromText(s);
    return QDateTime(parsed.date(), parsed.time(), Qt::UTC);
}

QString plainNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0");  // also for -0
    QString text;
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        text = QString::number(static_cast<qint64>(value));
    else
        text = QString::number(value, 'g', 15);
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

} // namespace ReportFormat
