#include "platform/Sheet.h"

#include "platform/DbDate.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>

void CellStyle::overlay(const CellStyle& over)
{
    if (over.bold)
        bold = over.bold;
    if (over.fontSize)
        fontSize = over.fontSize;
    if (over.align)
        align = over.align;
    if (over.numFormat)
        numFormat = over.numFormat;
    if (over.border)
        border = over.border;
}

bool Sheet::hasTotalRule(qint32 row, int col) const
{
    return std::any_of(m_totalRules.begin(), m_totalRules.end(), [row, col](const CellRange& r) {
        return row >= r.firstRow && row <= r.lastRow && col >= r.firstCol && col <= r.lastCol;
    });
}

SheetCell* Sheet::at(qint32 row, int col)
{
    if (row < 1 || col < 1)
        return nullptr;
    if (row > maxRows || col > maxCols) {
        m_overflowed = true;
        return nullptr;
    }
    if (static_cast<size_t>(row) > m_rows.size())
        m_rows.resize(static_cast<size_t>(row));
    auto& r = m_rows[static_cast<size_t>(row) - 1];
    if (static_cast<size_t>(col) > r.size()) {
        // The rows of a table are alike: room for as many cells as the row
        // above at once, rather than growing again and again.
        if (r.capacity() < static_cast<size_t>(col) && row > 1)
            r.reserve(std::max(static_cast<size_t>(col), m_rows[static_cast<size_t>(row) - 2].size()));
        r.resize(static_cast<size_t>(col));
    }
    return &r[static_cast<size_t>(col) - 1];
}

void Sheet::setText(qint32 row, int col, const QString& text)
{
    if (SheetCell* c = at(row, col)) {
        c->kind = CellKind::Text;
        c->text = text.size() > maxText ? text.left(maxText) : text;
    }
}

void Sheet::setNumber(qint32 row, int col, double value)
{
    if (SheetCell* c = at(row, col)) {
        c->kind = CellKind::Number;
        c->text.clear();
        c->number = value;
    }
}

void Sheet::setDate(qint32 row, int col, const QDateTime& value)
{
    setDate(row, col, value.date(), value.time());
}

void Sheet::setDate(qint32 row, int col, const QDate& day, const QTime& time)
{
    if (!day.isValid())
        return;  // no date to show: the cell stays as it is
    if (SheetCell* c = at(row, col)) {
        c->kind = CellKind::Date;
        c->text.clear();
        c->number = toSerial(day, time);
    }
}

double Sheet::toSerial(const QDate& day, const QTime& time)
{
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    return static_cast<double>(day.toJulianDay() - base)
        + static_cast<double>(time.isValid() ? time.msecsSinceStartOfDay() : 0) / 86400000.0;
}

namespace {

// A serial's day and its time of day in whole seconds (the stored dates have
// no fractions); a time that rounds up to midnight is the next day's.
void splitSerial(double serial, QDate& day, int& secs)
{
    static const QDate base(1899, 12, 30);
    const double days = std::floor(serial);
    secs = static_cast<int>(std::llround((serial - days) * 86400.0));
    day = base.addDays(static_cast<qint64>(days));
    if (secs >= 86400) {
        secs -= 86400;
        day = day.addDays(1);
    }
}

} // namespace

QDateTime Sheet::fromSerial(double serial)
{
    QDate day;
    int secs = 0;
    splitSerial(serial, day, secs);
    return DbDate::at(day, QTime::fromMSecsSinceStartOfDay(secs * 1000));
}

QDateTime SheetCell::date() const
{
    return Sheet::fromSerial(number);
}

bool SheetCell::hasTime() const
{
    return number != std::floor(number);
}

void Sheet::setFormula(qint32 row, int col, const QString& formula, double result)
{
    if (SheetCell* c = at(row, col)) {
        c->kind = CellKind::Formula;
        c->text = formula;
        c->number = result;
    }
}

void Sheet::applyStyle(const CellRange& range, const CellStyle& style)
{
    for (qint32 r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstCol; c <= range.lastCol; ++c)
            if (SheetCell* cell = at(r, c))
                cell->style.overlay(style);
}

void Sheet::applyColumnStyle(int firstCol, int lastCol, const CellStyle& style)
{
    if (lastCol < 1 || firstCol > maxCols)
        return;
    if (static_cast<size_t>(lastCol) > m_colStyles.size())
        m_colStyles.resize(static_cast<size_t>(lastCol));
    for (int c = std::max(firstCol, 1); c <= lastCol; ++c)
        m_colStyles[static_cast<size_t>(c) - 1].overlay(style);
}

void Sheet::setColumnWidth(int col, double width)
{
    if (col < 1 || col > maxCols)
        return;
    if (static_cast<size_t>(col) > m_widths.size())
        m_widths.resize(static_cast<size_t>(col));
    m_widths[static_cast<size_t>(col) - 1] = std::clamp(width, 0.0, 255.0);
}

int Sheet::columnCount() const
{
    size_t n = 0;
    for (const auto& r : m_rows)
        n = std::max(n, r.size());
    return static_cast<int>(n);
}

const SheetCell* Sheet::cell(qint32 row, int col) const
{
    if (row < 1 || col < 1 || static_cast<size_t>(row) > m_rows.size())
        return nullptr;
    const auto& r = m_rows[static_cast<size_t>(row) - 1];
    if (static_cast<size_t>(col) > r.size())
        return nullptr;
    return &r[static_cast<size_t>(col) - 1];
}

CellStyle Sheet::effectiveStyle(qint32 row, int col) const
{
    CellStyle s;
    if (col >= 1 && static_cast<size_t>(col) <= m_colStyles.size())
        s = m_colStyles[static_cast<size_t>(col) - 1];
    if (const SheetCell* c = cell(row, col))
        s.overlay(c->style);
    return s;
}

std::optional<double> Sheet::columnWidth(int col) const
{
    if (col < 1 || static_cast<size_t>(col) > m_widths.size())
        return std::nullopt;
    return m_widths[static_cast<size_t>(col) - 1];
}

namespace {

QString formatNumber(double value, const QString& format)
{
    if (format == NumFormat::money) {
        static const QLocale grouped = [] {
            QLocale c = QLocale::c();
            c.setNumberOptions(QLocale::DefaultNumberOptions);
            return c;
        }();
        const QString digits = grouped.toString(std::fabs(value), 'f', 2);
        return QStringLiteral(" ") + (value < 0 ? QStringLiteral("-") : QString()) + digits + QStringLiteral(" ");
    }
    // Keys and counts: the general form's shortest-digits search is the slow
    // part of fitting a column, and a whole number needs none.
    if (value != 0 && std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

// The C locale's short names of the days of the week (1 is Monday) and of
// the months, which "ddd" and "mmm" stand for.
struct ShortNames {
    QString days[8];
    QString months[13];
};

const ShortNames& shortNames()
{
    static const ShortNames names = [] {
        ShortNames n;
        const QLocale c = QLocale::c();
        for (int i = 1; i <= 7; ++i)
            n.days[i] = c.dayName(i, QLocale::ShortFormat);
        for (int i = 1; i <= 12; ++i)
            n.months[i] = c.monthName(i, QLocale::ShortFormat);
        return n;
    }();
    return names;
}

// "ddd dd mmm" put together from the names the pattern stands for: the
// formatter would read its pattern again for every cell.
QString shortDayAndMonth(const QDate& day)
{
    if (!day.isValid())
        return QLocale::c().toString(day, QStringLiteral("ddd dd MMM"));
    const QString& weekday = shortNames().days[day.dayOfWeek()];
    const QString& month = shortNames().months[day.month()];
    char16_t number[2];
    DbDate::detail::put(number, day.day(), 2);
    QString text;
    text.reserve(weekday.size() + month.size() + 4);
    return text.append(weekday)
        .append(QLatin1Char(' '))
        .append(reinterpret_cast<const QChar*>(number), 2)
        .append(QLatin1Char(' '))
        .append(month);
}

QString formatDate(double serial, const QString& format)
{
    QDate day;
    int secs = 0;
    splitSerial(serial, day, secs);
    if (format == QLatin1String("ddd dd mmm"))
        return shortDayAndMonth(day);
    const bool withTime = format == NumFormat::dateTime || (format.isEmpty() && secs != 0);
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    if (!day.isValid() || year < 1 || year > 9999) {
        const QDateTime value = DbDate::at(day, QTime::fromMSecsSinceStartOfDay(secs * 1000));
        if (format == QLatin1String("dd/mm"))
            return value.date().toString(QStringLiteral("dd/MM"));
        return withTime ? value.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                        : value.date().toString(QStringLiteral("dd/MM/yyyy"));
    }
    // "dd/MM/yyyy HH:mm" written field by field: parsing the pattern for every
    // cell would cost more than the rest of fitting the column.
    using DbDate::detail::put;
    char16_t text[16] = {0, 0, u'/', 0, 0, u'/', 0, 0, 0, 0, u' ', 0, 0, u':', 0, 0};
    put(text, dayOfMonth, 2);
    put(text + 3, month, 2);
    if (format == QLatin1String("dd/mm"))
        return QString(reinterpret_cast<const QChar*>(text), 5);
    put(text + 6, year, 4);
    if (!withTime)
        return QString(reinterpret_cast<const QChar*>(text), 10);
    put(text + 11, secs / 3600, 2);
    put(text + 14, secs / 60 % 60, 2);
    return QString(reinterpret_cast<const QChar*>(text), 16);
}

// The text a cell shows under the number format that applies to it.
QString shownText(const SheetCell& c, const QString& format)
{
    switch (c.kind) {
    case CellKind::Blank:
        return {};
    case CellKind::Text:
        return c.text;
    case CellKind::Number:
    case CellKind::Formula:
        return formatNumber(c.number, format);
    case CellKind::Date:
        return formatDate(c.number, format);
    }
    return {};
}

// How many digits n has.
qsizetype digitCount(qint64 n)
{
    qsizetype count = 1;
    for (; n >= 10; n /= 10)
        ++count;
    return count;
}

// The length of formatNumber(value, format) where it is plain, else 0.
qsizetype numberLength(double value, const QString& format)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return 0;
    const double size = std::fabs(value);
    if (format == NumFormat::money) {
        // " 1,234.56 ": the whole part of the figure rounded to cents (which
        // carries past .995; a double is never exactly .995, so no rounding
        // rule for halves decides it), a separator before each group of
        // three, the sign, the point, the cents and two blanks.
        const double whole = std::floor(size);
        const qsizetype digits = digitCount(static_cast<qint64>(whole) + (size - whole > 0.995 ? 1 : 0));
        return digits + (digits - 1) / 3 + (value < 0 ? 6 : 5);
    }
    if (value != 0 && value == std::trunc(value))
        return digitCount(static_cast<qint64>(size)) + (value < 0 ? 1 : 0);
    if (size >= 1e-4 && size < 1e14) {
        // Fifteen digits at most and no exponent in this range: the length
        // of the general form, whichever way a last half rounds.
        char digits[32];
        const auto made = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15);
        return static_cast<qsizetype>(made.ptr - digits);
    }
    return 0;
}

// The length of formatDate(serial, format) where it is plain, else 0.
qsizetype dateLength(double serial, const QString& format)
{
    QDate day;
    int secs = 0;
    splitSerial(serial, day, secs);
    if (!day.isValid())
        return 0;
    if (format == QLatin1String("ddd dd mmm"))
        return shortNames().days[day.dayOfWeek()].size() + shortNames().months[day.month()].size() + 4;
    if (day.year() < 1 || day.year() > 9999)
        return 0;
    if (format == QLatin1String("dd/mm"))
        return 5;
    return format == NumFormat::dateTime || (format.isEmpty() && secs != 0) ? 16 : 10;
}

// How many characters shownText(c, format) has, counted without making the
// text where the count is plain: fitting a column measures every cell of it.
qsizetype shownLength(const SheetCell& c, const QString& format)
{
    qsizetype length = 0;
    switch (c.kind) {
    case CellKind::Blank:
        return 0;
    case CellKind::Text:
        return c.text.size();
    case CellKind::Number:
    case CellKind::Formula:
        length = numberLength(c.number, format);
        break;
    case CellKind::Date:
        length = dateLength(c.number, format);
        break;
    }
    return length > 0 ? length : shownText(c, format).size();
}

} // namespace

QString Sheet::displayText(qint32 row, int col) const
{
    const SheetCell* c = cell(row, col);
    if (!c)
        return {};
    return shownText(*c, effectiveStyle(row, col).numFormat.value_or(QString()));
}

void Sheet::autoFit(int firstCol, int lastCol)
{
    auto merged = [this](qint32 r, int c) {
        return std::any_of(m_merges.begin(), m_merges.end(), [&](const CellRange& m) {
            return r >= m.firstRow && r <= m.lastRow && c >= m.firstCol && c <= m.lastCol;
        });
    };
    // Bold and larger type take more room than the default font's characters.
    auto scale = [](bool bold, double fontSize) { return (bold ? 1.1 : 1.0) * fontSize / 11.0; };
    static const CellStyle none;
    static const QString general;
    firstCol = std::max(firstCol, 1);
    lastCol = std::min(lastCol, maxCols);
    if (firstCol > lastCol)
        return;
    const auto columnOf = [&](int c) -> const CellStyle& {
        return static_cast<size_t>(c) <= m_colStyles.size() ? m_colStyles[static_cast<size_t>(c) - 1] : none;
    };
    std::vector<double> widest(static_cast<size_t>(lastCol - firstCol + 1), -1.0);
    // Row by row, as the cells are held: a row's cells end where its last one
    // was written, so no empty place is looked at.
    for (qint32 r = 1; r <= rowCount(); ++r) {
        const std::vector<SheetCell>& row = m_rows[static_cast<size_t>(r) - 1];
        const int end = std::min(lastCol, static_cast<int>(row.size()));
        for (int c = firstCol; c <= end; ++c) {
            const SheetCell& cell = row[static_cast<size_t>(c) - 1];
            if (cell.kind == CellKind::Blank || (!m_merges.empty() && merged(r, c)))
                continue;
            // The cell's own format over its column's, read in place.
            const CellStyle& column = columnOf(c);
            const CellStyle& own = cell.style;
            const double cellScale = scale(own.bold ? *own.bold : column.bold.value_or(false),
                                           own.fontSize ? *own.fontSize : column.fontSize.value_or(11.0));
            const qsizetype chars =
                shownLength(cell, own.numFormat ? *own.numFormat : column.numFormat ? *column.numFormat : general);
            double& w = widest[static_cast<size_t>(c - firstCol)];
            w = std::max(w, static_cast<double>(chars) * cellScale);
        }
    }
    for (int c = firstCol; c <= lastCol; ++c)
        if (const double w = widest[static_cast<size_t>(c - firstCol)]; w >= 0)
            setColumnWidth(c, std::ceil(w) + 1.0);
}
