#include "reports/ReportFormat.h"

#include "app/MlStringModule.h"
#include "platform/DbDate.h"

#include <QLocale>
#include <cmath>

namespace ReportFormat {

QString shortDate(const QDate& date)
{
    // The system's short date, unless a program in another language than
    // English would take the system's words into its titles ("Llegadas del
    // 14 Dec 2026"): then the short date of the program's language.
    const QLocale program = programLocale();
    const QLocale system;
    const bool foreignWords = program.language() != QLocale::English && system.language() != program.language();
    return (foreignWords ? program : system).toString(date, QLocale::ShortFormat);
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

QDateTime storedDate(const QVariant& value)
{
    return DbDate::fromText(value.toString());
}

QString idText(qint32 id)
{
    return id != 0 ? QString::number(id) : QString();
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
