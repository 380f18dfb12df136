/*
 * Stateless helpers that read field values and typed text and build display strings. Rounding is
 * done on decimal digits: roundHalfEven writes the double's shortest fixed form and rounds that
 * text, and roundAmount, toInteger16, toInteger32 and formatAmount all go through it. Typed
 * figures are turned by plainDecimal into a plain digit string for std::from_chars. leadingNumber
 * and parseShortDate read text piece by piece.
 */
#include "fields/qvLib.h"

#include "fields/ExactMoney.h"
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

// Only these four ASCII characters count as blanks; any other character, other Unicode spaces
// included, ends leadingNumber's scan unless it is a sign, digit or point.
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
        // Below 2^53 every whole number is exact in a double, so the test is sound. 1.25 at 2
        // decimals scales to 125, and 125 / 100 == 1.25, so it is returned as is. 1.005 scales to
        // 100.4999..., which rounds to 100, and 1.00 != 1.005, so it goes on to the digits.
        if (std::fabs(scaled) < 9007199254740992.0 && std::round(scaled) / scale == x)
            return x;
    }
    char buf[512];
    // The digits are written without the sign, which is put back at the end, so the rounding below
    // works on magnitudes only.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed);
    const std::string s(buf, res.ptr);
    const std::size_t dot = s.find('.');
    // With no point the value is whole. With no more fraction digits than asked for, there is
    // nothing to round.
    if (dot == std::string::npos || s.size() - dot - 1 <= static_cast<std::size_t>(decimals))
        return x;
    const std::string frac = s.substr(dot + 1);
    // The whole digits and the first `decimals` fraction digits, with the point dropped: the value
    // times 10^decimals as a digit string.
    std::string kept = s.substr(0, dot) + frac.substr(0, decimals);
    const char next = frac[decimals];
    const bool restNonZero = frac.find_first_not_of('0', decimals + 1) != std::string::npos;
    // At 0 decimals the last kept digit is the units digit, so 12.5 keeps 2 (even) and 13.5 keeps
    // 3 (odd).
    const bool odd = (kept.back() - '0') % 2 == 1;
    // The value rounds up when the first dropped digit is over 5, or is 5 with any non-zero digit
    // after it, or is an exact half after an odd digit. For 0.375 at 2 decimals, kept is "037",
    // next is '5', and 7 is odd, so it becomes "038". For 1.005, kept is "100" and 0 is even, so
    // it stays.
    if (next > '5' || (next == '5' && (restNonZero || odd))) {
        int i = static_cast<int>(kept.size()) - 1;
        // A carry runs through trailing 9s. For 9.995, "999" becomes "000", and a 1 is put in
        // front, giving "1000", read as 10.00.
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i];
    }
    // The point goes back before the last `decimals` digits.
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
    // NaN and the infinities come back from roundHalfEven unchanged; NaN is caught by isnan, the
    // infinities by the bounds, so each of them throws.
    if (std::isnan(r) || r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max())
        throw std::range_error("Overflow");
    return static_cast<T>(r);
}

// A whole number in the locale's notation, or a type mismatch.
qint16 wholeNumber(const QString& text)
{
    bool ok = false;
    // The default locale's notation; a fraction is accepted here and rounded half to even by
    // toInteger16, which throws std::range_error past qint16.
    const double d = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw std::invalid_argument("Type mismatch: " + text.toStdString());
    return toInteger16(d);
}

QTime readTime(const QString& text)
{
    const QString t = text.trimmed();
    // Tried in order: 24-hour with and without seconds, then 12-hour with AM/PM. The first valid
    // reading wins.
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
        // A sign counts only as the first character taken after blanks. Since signAllowed goes
        // false after it, "+-3" stops at the '-' and gives 0, while "- 5" gives -5.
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
    // A lone "." or a sign with no digits has nothing to convert, so the result is 0.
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
    // shift is floor(m / 12) for negative m too, as C++ division truncates toward zero, and m ends
    // in 0..11. For month 0, m = -1, shift = -((11 + 1) / 12) = -1, and m becomes 11: December of
    // year - 1. For month 13, m = 12, shift = 1, and m becomes 0.
    const int shift = m >= 0 ? m / 12 : -((11 - m) / 12);
    m -= shift * 12;
    // The day is an offset from the first of the month, so day 0 is the day before it and day 32
    // spills into the next month.
    return QDate(year + shift, m + 1, 1).addDays(day - 1);
}

QString fieldText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest round-trip digits, so 0.1 shows as "0.1". Only the point is swapped; no group
        // separators are added.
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
    // Empty text and unreadable text both give 0, so a caller cannot tell them from a typed "0".
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double d = QLocale().toDouble(text.trimmed(), &ok);
    return ok ? d : 0;
}

QDateTime parseShortDate(const QString& text)
{
    // Positions are 1-based: piece(4, 2) is the month in "dd/mm/yy".
    const auto piece = [&](int position, int length) { return text.mid(position - 1, length); };
    // leadingNumber gives 0 for a piece without digits. dateSerial rolls that over rather than
    // failing, so "00/05/09" is the last day of April.
    const auto value = [&](int position) { return toInteger16(leadingNumber(piece(position, 2))); };
    // Length 10 is the four-digit year form. Its year goes through wholeNumber, which throws on
    // text that is no number.
    if (text.size() == 10)
        return DbDate::at(dateSerial(wholeNumber(piece(7, 4)), value(4), value(1)));
    const QDate day = dateSerial(2000 + value(7), value(4), value(1));
    // The last nine characters are taken as " hh:mm:ss", and readTime trims the blank: "25/12/09
    // 14:30:00" gives " 14:30:00".
    if (text.size() > 8)
        return DbDate::at(day, readTime(text.right(9)));
    return DbDate::at(day);
}

qint16 numericKeyFilter(qint16 keyCode)
{
    // In ASCII, 48 to 57 are '0' to '9', 8 is backspace, 44 is ',' and 46 is '.'.
    const bool digit = keyCode >= 48 && keyCode <= 57;
    return (digit || keyCode == 8 || keyCode == 44 || keyCode == 46) ? keyCode : qint16(0);
}

QString formatAmount(double x)
{
    return formatAmount(x, QLocale());
}

QString formatAmount(double x, const QLocale& locale)
{
    double r = roundAmount(x);
    if (r == 0)
        r = 0; // -0.001 shows as 0.00, not -0.00
    return QString::number(r, 'f', 2).replace(QLatin1Char('.'), locale.decimalPoint());
}

QString formatCurrencyAmount(double x)
{
    // The symbol is taken from the default locale's form of zero, with every '.', '0' and ','
    // deleted. What is left, blanks included, becomes the prefix.
    QString symbol = QLocale().toCurrencyString(0.0);
    symbol.remove(QLatin1Char('.')).remove(QLatin1Char('0')).remove(QLatin1Char(','));
    return symbol + formatAmount(x);
}

namespace {

QStringView withoutBlanks(QStringView text)
{
    while (!text.isEmpty() && text.front() == QLatin1Char(' '))
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.chop(1);
    return text;
}

} // namespace

QString formatClientName(const QString& title, const QString& firstName, const QString& surname, const QString& company)
{
    // The parts joined by one blank each, a part before the first one that
    // is not empty left out; made in one piece, as lists and reports name
    // thousands of clients.
    const QStringView parts[3] = {withoutBlanks(title), withoutBlanks(firstName), withoutBlanks(surname)};
    QString name;
    // Room for the three parts, up to two joining blanks, the three characters of " @ " and the
    // company.
    name.reserve(parts[0].size() + parts[1].size() + parts[2].size() + 5 + company.size());
    for (const QStringView part : parts) {
        if (!name.isEmpty())
            name.append(QLatin1Char(' '));
        name.append(part);
    }
    if (!name.isEmpty())
        return company.isEmpty() ? name : name.append(QLatin1String(" @ ")).append(company);
    // The company stands alone when no name part is left; "<Blank>" is used only when everything
    // is empty.
    return company.isEmpty() ? QStringLiteral("<Blank>") : company;
}

QString excelColumnName(qint16 column)
{
    // Up to 26 gives one letter. Above 26, q counts the whole rounds of 26 from column 1: 27 gives
    // q 1 and r 1, "AA"; 52 gives q 1 and r 26, "AZ"; 702 gives q 26 and r 26, "ZZ". 64 + n is the
    // nth capital letter in ASCII.
    const int q = column > 26 ? (column - 1) / 26 : 0;
    const int r = column - 26 * q;
    QString letters;
    if (q != 0)
        letters += QChar(64 + q);
    return letters + QChar(64 + r);
}

namespace {

bool asciiDigits(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The digits of a typed figure with "." as the point, when the text is a plain
// decimal with `decimal` as its mark and `group` standing only between whole
// groups of three digits ("1.234.567,5"): an optional sign, digits, at most
// one mark. A text whose groups are not whole ("0.850", "12.5", "1.23.456")
// is not grouped, so it never loses its point to a group separator. No
// exponent, hexadecimal, infinity or not-a-number.
std::optional<std::string> plainDecimal(QStringView text, const QString& decimal, const QString& group)
{
    std::string plain;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        if (text.front() == QLatin1Char('-'))
            plain += '-';
        text = text.mid(1);
    }
    // The first mark splits the whole part from the fraction. A second mark falls inside the
    // fraction and fails its digit test.
    const qsizetype point = text.indexOf(decimal);
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + decimal.size());
    if (!asciiDigits(fraction))
        return std::nullopt;
    std::string digits;
    if (!group.isEmpty() && whole.contains(group)) {
        const QList<QStringView> groups = whole.split(group);
        const QStringView lead = groups.front();
        // The lead group must have one to three digits and no leading 0. So "0.850" with "." as
        // the group is refused here and can be read by the next rule with "." as the point.
        if (lead.isEmpty() || lead.size() > 3 || lead.front() == QLatin1Char('0') || !asciiDigits(lead))
            return std::nullopt;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3 || !asciiDigits(groups[i]))
                return std::nullopt;
        for (const QStringView g : groups)
            digits += g.toLatin1().toStdString();
    } else {
        if (!asciiDigits(whole))
            return std::nullopt;
        digits = whole.toLatin1().toStdString();
    }
    // A sign alone, or a mark alone, is no number.
    if (digits.empty() && fraction.isEmpty())
        return std::nullopt;
    // A missing whole part reads as 0, so ",5" gives "0.5". A mark with no fraction after it, as
    // in "12,", gives "12".
    plain += digits.empty() ? std::string("0") : digits;
    if (!fraction.isEmpty())
        plain += '.' + fraction.toLatin1().toStdString();
    return plain;
}

} // namespace

std::optional<double> readTypedNumber(const QString& text, const QLocale& locale)
{
    // The language's own notation first; then "." as the point (with ","
    // between whole groups), which reads a text only that one way.
    const QString trimmed = text.trimmed();
    // With ',' as the point and '.' as the group, "1.234,5" reads as 1234.5. "12.5" splits into
    // "12" and a one-digit group and is refused, and the second rule then reads it as 12.5.
    std::optional<std::string> plain = plainDecimal(trimmed, locale.decimalPoint(), locale.groupSeparator());
    if (!plain)
        plain = plainDecimal(trimmed, QStringLiteral("."), QStringLiteral(","));
    if (!plain)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(plain->data(), plain->data() + plain->size(), value);
    // Too many digits for a double make from_chars report an error, so the text is refused. Text
    // left unread, or any value of 10^15 or more, is refused too.
    if (error != std::errc() || end != plain->data() + plain->size() || !std::isfinite(value)
        || std::fabs(value) >= ExactMoney::limit)
        return std::nullopt;
    return value;
}
