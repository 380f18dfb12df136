#pragma once

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

enum class CellAlign { General, Left, Center, Right };

// The whole format of one cell of a NewWorkbook (a cell's format replaces its column's).
struct CellFormat {
    bool bold = false;
    double fontSize = 0; // 0: the default size
    CellAlign align = CellAlign::General;
    QString numFormat;         // empty: General
    bool shortDate = false;    // the reader's own short date form
    bool topThin = false;      // thin top border, automatic colour
    bool bottomDouble = false; // double bottom border, automatic colour

    friend bool operator==(const CellFormat&, const CellFormat&) = default;
    friend bool operator<(const CellFormat& a, const CellFormat& b)
    {
        return std::tie(a.bold, a.fontSize, a.align, a.numFormat, a.shortDate, a.topThin, a.bottomDouble) <
               std::tie(b.bold, b.fontSize, b.align, b.numFormat, b.shortDate, b.topThin, b.bottomDouble);
    }
};

// A new workbook of one worksheet, built in memory and written once as an
// .xlsx file. Rows and columns count from 1. Texts are always text cells,
// whatever they start with; formulas carry their computed result, so a reader
// that does not recalculate still shows it.
class NewWorkbook
{
public:
    using Align = CellAlign;
    using Format = CellFormat;

    void setText(int row, int col, const QString& text, const Format& format = {});
    void setNumber(int row, int col, double value, const Format& format = {});
    void setDate(int row, int col, const QDate& date, Format format = {});
    void setFormula(int row, int col, const QString& formula, double result, const Format& format = {});
    // Width in characters of the default font; the format applies to the column's empty cells.
    void setColumns(int firstCol, int lastCol, double width, const Format& format = {});

    void setLandscape(bool landscape) { m_landscape = landscape; }
    void fitToPages(int wide, int tall)
    {
        m_fitWide = wide;
        m_fitTall = tall;
    }
    void select(int row, int col) { m_selected = {row, col}; }

    // False, with errorText(), when the file could not be written.
    bool save(const QString& path);
    const QString& errorText() const { return m_error; }

private:
    enum class Kind { Text, Number, Date, Formula };
    struct Cell {
        Kind kind = Kind::Text;
        QString text;
        double number = 0;
        QDate date;
        Format format;
    };
    struct Columns {
        int first;
        int last;
        double width;
        Format format;
    };

    std::map<std::pair<int, int>, Cell> m_cells;
    std::vector<Columns> m_columns;
    bool m_landscape = false;
    int m_fitWide = 0;
    int m_fitTall = 0;
    std::optional<std::pair<int, int>> m_selected;
    QString m_error;
};
