#include "platform/Sheet.h"

#include "platform/DbDate.h"

#include <QLocale>
#include <algorithm>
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

QString formatDate(double serial, const QString& format)
{
    QDate day;
    int secs = 0;
    splitSerial(serial, day, secs);
    if (format == QLatin1String("ddd dd mmm"))
        return QLocale::c().toString(day, QStringLiteral("ddd dd MMM"));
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
    lastCol = std::min(lastCol, maxCols);
    for (int c = std::max(firstCol, 1); c <= lastCol; ++c) {
        const CellStyle& column =
            static_cast<size_t>(c) <= m_colStyles.size() ? m_colStyles[static_cast<size_t>(c) - 1] : none;
        const double columnScale = scale(column.bold.value_or(false), column.fontSize.value_or(11.0));
        double widest = -1;
        for (qint32 r = 1; r <= rowCount(); ++r) {
            const SheetCell* cell = this->cell(r, c);
            if (!cell || cell->kind == CellKind::Blank || (!m_merges.empty() && merged(r, c)))
                continue;
            // The cell's own format over its column's, read in place.
            const CellStyle& own = cell->style;
            const double cellScale = own.bold || own.fontSize
                ? scale(own.bold ? *own.bold : column.bold.value_or(false),
                        own.fontSize ? *own.fontSize : column.fontSize.value_or(11.0))
                : columnScale;
            const qsizetype chars = cell->kind == CellKind::Text
                ? cell->text.size()
                : shownText(*cell, own.numFormat ? *own.numFormat : column.numFormat ? *column.numFormat : general).size();
            widest = std::max(widest, static_cast<double>(chars) * cellScale);
        }
        if (widest >= 0)
            setColumnWidth(c, std::ceil(widest) + 1.0);
    }
}
