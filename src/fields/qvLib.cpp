#include "fields/qvLib.h"

#include "platform/DbDate.h"
#include "platform/Recordset.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace
{

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Rounds the shortest decimal form of x, so a value typed as 1.005 counts as
// the exact half it was meant to be and not as the binary 1.00499999...
double roundHalfEven(double x, int decimals)
{
    if (!std::isfinite(x))
        return x;
    // A value already within the decimals (an amount as typed, a whole number)
    // rounds to itself: a whole k over 10^decimals reads back as x exactly,
    // so its shortest form has no more decimals. The digits are then not needed.
    if (decimals >= 0 && decimals <= 6) {
        static constexpr double scales[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6};
        const double scale = scales[decimals];
        const double scaled = x * scale;
        if (std::fabs(scaled) < 9007199254740992.0 && std::round(scaled) / scale == x)
            return x;
    }
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed);
    const std::string s(buf, res.ptr);
    const std::size_t dot = s.find('.');
    if (dot == std::string::npos || s.size() - dot - 1 <= static_cast<std::size_t>(decimals))
        return x;
    const std::string frac = s.substr(dot + 1);
    std::string kept = s.substr(0, dot) + frac.substr(0, decimals);
    const char next = frac[decimals];
    const bool restNonZero = frac.find_first_not_of('0', decimals + 1) != std::string::npos;
    const bool odd = (kept.back() - '0') % 2 == 1;
    if (next > '5' || (next == '5' && (restNonZero || odd))) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i];
    }
    if (decimals > 0)
        kept.insert(kept.size() - decimals, ".");
    double r = 0;
    std::from_chars(kept.data(), kept.data() + kept.size(), r);
    if (r == 0)
        return 0.0; // never a negative zero
    return std::signbit(x) ? -r : r;
}

template <typename T> T toWhole(double x)
{
    const double r = roundHalfEven(x, 0);
    if (std::isnan(r) || r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max())
        throw std::range_error("Overflow");
    return static_cast<T>(r);
}

// A whole number in the locale's notation, or a type mismatch.
qint16 wholeNumber(const QString& text)
{
    bool ok = false;
    const double d = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw std::invalid_argument("Type mismatch: " + text.toStdString());
    return toInteger16(d);
}

QTime readTime(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* format : {"H:m:s", "H:m", "h:m:s AP", "h:m AP"}) {
        const QTime time = QTime::fromString(t, QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    throw std::invalid_argument("Type mismatch: " + text.toStdString());
}

} // namespace

QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString trimLeadingBlanks(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && text[first] == QLatin1Char(' '))
        ++first;
    return text.mid(first);
}

double leadingNumber(const QString& text)
{
    std::string number;
    bool negative = false;
    bool signAllowed = true;
    bool dot = false;
    for (QChar c : text) {
        if (isBlank(c))
            continue;
        if (signAllowed && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            negative = c == QLatin1Char('-');
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += static_cast<char>(c.unicode());
        } else if (c == QLatin1Char('.') && !dot) {
            dot = true;
            number += '.';
        } else {
            break;
        }
        signAllowed = false;
    }
    if (number.find_first_of("0123456789") == std::string::npos)
        return 0;
    double value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return negative ? -value : value;
}

double roundAmount(double x)
{
    return roundHalfEven(x, 2);
}

qint16 toInteger16(double x)
{
    return toWhole<qint16>(x);
}

qint32 toInteger32(double x)
{
    return toWhole<qint32>(x);
}

QDate dateSerial(int year, int month, int day)
{
    int m = month - 1;
    const int shift = m >= 0 ? m / 12 : -((11 - m) / 12);
    m -= shift * 12;
    return QDate(year + shift, m + 1, 1).addDays(day - 1);
}

QString fieldText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest)
            .replace(QLatin1Char('.'), QLocale().decimalPoint());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
        return DbDate::toText(value.toDateTime());
    case QMetaType::QDate:
        return DbDate::toText(value.toDate());
    default:
        return trimBlanks(value.toString());
    }
}

QString fieldText(const Recordset& rs, const QString& column)
{
    return fieldText(rs.value(column));
}

QString sqlDate(const QDateTime& d)
{
    return DbDate::toText(d.date());
}

QString sqlDate(const QDate& d)
{
    return DbDate::toText(d);
}

double toDouble(const QString& text)
{
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double d = QLocale().toDouble(text.trimmed(), &ok);
    return ok ? d : 0;
}

QDateTime parseShortDate(const QString& text)
{
    const auto piece = [&](int position, int length) { return text.mid(position - 1, length); };
    const auto value = [&](int position) { return toInteger16(leadingNumber(piece(position, 2))); };
    if (text.size() == 10)
        return DbDate::at(dateSerial(wholeNumber(piece(7, 4)), value(4), value(1)));
    const QDate day = dateSerial(2000 + value(7), value(4), value(1));
    if (text.size() > 8)
        return DbDate::at(day, readTime(text.right(9)));
    return DbDate::at(day);
}

qint16 numericKeyFilter(qint16 keyCode)
{
    const bool digit = keyCode >= 48 && keyCode <= 57;
    return (digit || keyCode == 8 || keyCode == 44 || keyCode == 46) ? keyCode : qint16(0);
}

QString formatAmount(double x)
{
    double r = roundAmount(x);
    if (r == 0)
        r = 0; // -0.001 shows as 0.00, not -0.00
    return QString::number(r, 'f', 2).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QString formatCurrencyAmount(double x)
{
    QString symbol = QLocale().toCurrencyString(0.0);
    symbol.remove(QLatin1Char('.')).remove(QLatin1Char('0')).remove(QLatin1Char(','));
    return symbol + formatAmount(x);
}

QString formatClientName(const QString& title, const QString& firstName, const QString& surname, const QString& company)
{
    QString name = trimLeadingBlanks(trimBlanks(title) + QLatin1Char(' ') + trimBlanks(firstName));
    name = trimLeadingBlanks(name + QLatin1Char(' ') + trimBlanks(surname));
    if (!name.isEmpty())
        return company.isEmpty() ? name : name + QStringLiteral(" @ ") + company;
    return company.isEmpty() ? QStringLiteral("<Blank>") : company;
}

QString excelColumnName(qint16 column)
{
    const int q = column > 26 ? (column - 1) / 26 : 0;
    const int r = column - 26 * q;
    QString letters;
    if (q != 0)
        letters += QChar(64 + q);
    return letters + QChar(64 + r);
}

namespace {

// The text without the locale's group separators, where each stands between
// whole groups of three digits ("1.234.567,5"); empty when there are none or
// one stands elsewhere. Qt refuses "1.234,5" in Spanish, whose own rule
// groups only from five digits on, though it is how a desk types it.
QString withoutGroups(const QString& text, const QLocale& locale)
{
    const QString group = locale.groupSeparator();
    qsizetype end = text.indexOf(locale.decimalPoint());
    if (end < 0)
        end = text.size();
    const QStringList parts = text.left(end).split(group);
    if (parts.size() < 2)
        return {};
    auto digits = [](const QString& s) {
        return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
    };
    QString first = parts.front();
    if (first.startsWith(QLatin1Char('-')) || first.startsWith(QLatin1Char('+')))
        first.remove(0, 1);
    if (!digits(first) || first.size() > 3)
        return {};
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i].size() != 3 || !digits(parts[i]))
            return {};
    return parts.join(QString()) + text.mid(end);
}

} // namespace

std::optional<double> readTypedNumber(const QString& text, const QLocale& locale)
{
    bool ok = false;
    double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok) {
        const QString plain = withoutGroups(text.trimmed(), locale);
        if (!plain.isEmpty())
            value = locale.toDouble(plain, &ok);
    }
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) >= 1e15)
        return std::nullopt;
    return value;
}
