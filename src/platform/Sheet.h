#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// One worksheet held in memory: what a report writes before it goes to a
// file. Rows and columns count from 1, as a spreadsheet shows them. Cells
// hold text, a number, a date or a formula with its computed result; a text
// is always text, whatever it starts with.

enum class HAlign { General, Left, Center, Right };

// A format patch: only the parts that are set apply, so a column's format and
// a cell's can be laid over each other (the cell's parts win).
struct CellStyle {
    std::optional<bool> bold;
    std::optional<double> fontSize;
    std::optional<HAlign> align;
    std::optional<QString> numFormat;
    std::optional<bool> border;  // a thin frame of the automatic colour on every side

    void overlay(const CellStyle& over);
    bool empty() const { return !bold && !fontSize && !align && !numFormat && !border; }
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

enum class CellKind { Blank, Text, Number, Date, Formula };

struct SheetCell {
    CellKind kind = CellKind::Blank;
    QString text;       // Text: the text; Formula: the formula, starting with "="
    double number = 0;  // Number; Formula: its computed result; Date: its serial
    CellStyle style;

    // A Date cell's day and time of day (as a UTC value, so no time zone applies).
    QDateTime date() const;
    bool hasTime() const;
};

struct CellRange {
    int firstRow = 1;
    int firstCol = 1;
    int lastRow = 1;
    int lastCol = 1;
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

// Number formats the reports use.
namespace NumFormat {
inline const QString money = QStringLiteral("_ * #,##0.00_ ;_ * -#,##0.00_ ");
// The spreadsheet's own date forms, shown in the reader's short date.
inline const QString date = QStringLiteral("[date]");
inline const QString dateTime = QStringLiteral("[datetime]");
} // namespace NumFormat

class Sheet {
public:
    // The most rows a sheet file holds.
    static constexpr qint32 maxRows = 1048576;
    static constexpr int maxCols = 16384;
    // The longest text a cell holds.
    static constexpr int maxText = 32767;

    void setText(qint32 row, int col, const QString& text);
    void setNumber(qint32 row, int col, double value);
    // The wall-clock day and time of value; a date alone is midnight.
    void setDate(qint32 row, int col, const QDateTime& value);
    void setDate(qint32 row, int col, const QDate& day, const QTime& time = QTime(0, 0));

    // The spreadsheet's date serial: days since 30 December 1899, the time of
    // day as the fraction.
    static double toSerial(const QDate& day, const QTime& time);
    static QDateTime fromSerial(double serial);
    void setFormula(qint32 row, int col, const QString& formula, double result);

    // Lays style over every cell of the range (cells not yet written become blanks).
    void applyStyle(const CellRange& range, const CellStyle& style);
    void applyStyle(qint32 row, int col, const CellStyle& style) { applyStyle({row, col, row, col}, style); }
    // Lays style over whole columns: cells without their own part take the column's.
    void applyColumnStyle(int firstCol, int lastCol, const CellStyle& style);

    // Width in characters of the default font.
    void setColumnWidth(int col, double width);
    // Fits the columns to the texts they hold now (merged cells left out), as
    // far as the texts reach; a column without any text keeps its width.
    void autoFit(int firstCol, int lastCol);

    void merge(const CellRange& range) { m_merges.push_back(range); }
    // The rule under a totals row: a thin top and a double bottom edge in the
    // automatic colour on every cell of the range.
    void setTotalRule(const CellRange& range) { m_totalRules.push_back(range); }
    bool hasTotalRule(qint32 row, int col) const;
    void setAutoFilter(const CellRange& range) { m_autoFilter = range; }
    void select(qint32 row, int col) { m_selection = {row, col, row, col}; }
    void setLandscape(bool landscape) { m_landscape = landscape; }
    void setFitToPages(int wide, int tall)
    {
        m_fitWide = wide;
        m_fitTall = tall;
    }

    // Cells written past the last row (or column) are dropped and remembered
    // here: such a sheet must not be passed off as the whole report.
    bool overflowed() const { return m_overflowed; }

    qint32 rowCount() const { return static_cast<qint32>(m_rows.size()); }
    int columnCount() const;
    // The cell as written, or nullptr; its style is its own part only.
    const SheetCell* cell(qint32 row, int col) const;
    // The cell's format with its column's underneath.
    CellStyle effectiveStyle(qint32 row, int col) const;
    // The text a cell shows in the sheet (numbers and dates in their format).
    QString displayText(qint32 row, int col) const;

    std::optional<double> columnWidth(int col) const;
    const std::vector<std::optional<double>>& columnWidths() const { return m_widths; }
    const std::vector<CellStyle>& columnStyles() const { return m_colStyles; }
    const std::vector<CellRange>& merges() const { return m_merges; }
    const std::optional<CellRange>& autoFilter() const { return m_autoFilter; }
    const CellRange& selection() const { return m_selection; }
    bool landscape() const { return m_landscape; }
    int fitWide() const { return m_fitWide; }
    int fitTall() const { return m_fitTall; }

private:
    SheetCell* at(qint32 row, int col);

    std::vector<std::vector<SheetCell>> m_rows;
    std::vector<std::optional<double>> m_widths;
    std::vector<CellStyle> m_colStyles;
    std::vector<CellRange> m_merges;
    std::vector<CellRange> m_totalRules;
    std::optional<CellRange> m_autoFilter;
    CellRange m_selection;
    bool m_landscape = false;
    int m_fitWide = 0;
    int m_fitTall = 0;
    bool m_overflowed = false;
};
