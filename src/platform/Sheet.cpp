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
    if (static_cast<size_t>(col) > r.size())
        r.resize(static_cast<size_t>(col));
    return &r[static_cast<size_t>(col) - 1];
}

void Sheet::setText(qint32 row, int col, const QString& text)
{
    if (SheetCell* c = at(row, col)) {
        c->kind = CellKind::Text;
        c->text = text.left(maxText);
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

QDateTime Sheet::fromSerial(double serial)
{
    static const QDate base(1899, 12, 30);
    const double days = std::floor(serial);
    // Whole seconds: the stored dates have no fractions.
    const qint64 secs = std::llround((serial - days) * 86400.0);
    return DbDate::at(base.addDays(static_cast<qint64>(days))).addSecs(secs);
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
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        const QString digits = c.toString(std::fabs(value), 'f', 2);
        return QStringLiteral(" ") + (value < 0 ? QStringLiteral("-") : QString()) + digits + QStringLiteral(" ");
    }
    return QString::number(value, 'g', 15);
}

QString formatDate(const QDateTime& value, const QString& format)
{
    if (format == QLatin1String("ddd dd mmm"))
        return QLocale::c().toString(value.date(), QStringLiteral("ddd dd MMM"));
    if (format == QLatin1String("dd/mm"))
        return value.date().toString(QStringLiteral("dd/MM"));
    if (format == NumFormat::dateTime || (format.isEmpty() && value.time() != QTime(0, 0)))
        return value.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return value.date().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QString Sheet::displayText(qint32 row, int col) const
{
    const SheetCell* c = cell(row, col);
    if (!c)
        return {};
    const QString format = effectiveStyle(row, col).numFormat.value_or(QString());
    switch (c->kind) {
    case CellKind::Blank:
        return {};
    case CellKind::Text:
        return c->text;
    case CellKind::Number:
    case CellKind::Formula:
        return formatNumber(c->number, format);
    case CellKind::Date:
        return formatDate(c->date(), format);
    }
    return {};
}

void Sheet::autoFit(int firstCol, int lastCol)
{
    auto merged = [this](qint32 r, int c) {
        return std::any_of(m_merges.begin(), m_merges.end(), [&](const CellRange& m) {
            return r >= m.firstRow && r <= m.lastRow && c >= m.firstCol && c <= m.lastCol;
        });
    };
    // Bold and larger type take more room than the default font's characters.
    auto scale = [](const CellStyle& s) {
        return (s.bold.value_or(false) ? 1.1 : 1.0) * s.fontSize.value_or(11.0) / 11.0;
    };
    lastCol = std::min(lastCol, maxCols);
    for (int c = std::max(firstCol, 1); c <= lastCol; ++c) {
        const CellStyle column =
            static_cast<size_t>(c) <= m_colStyles.size() ? m_colStyles[static_cast<size_t>(c) - 1] : CellStyle{};
        const double columnScale = scale(column);
        double widest = -1;
        for (qint32 r = 1; r <= rowCount(); ++r) {
            const SheetCell* cell = this->cell(r, c);
            if (!cell || cell->kind == CellKind::Blank || (!m_merges.empty() && merged(r, c)))
                continue;
            if (cell->kind == CellKind::Text && cell->style.empty()) {
                widest = std::max(widest, static_cast<double>(cell->text.size()) * columnScale);
                continue;
            }
            widest = std::max(widest, static_cast<double>(displayText(r, c).size()) * scale(effectiveStyle(r, c)));
        }
        if (widest >= 0)
            setColumnWidth(c, std::ceil(widest) + 1.0);
    }
}
