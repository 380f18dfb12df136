#pragma once

#include "platform/OoxmlPackage.h"
#include "platform/WorkbookParts.h"

#include <QString>
#include <map>
#include <optional>

namespace pugi
{
class xml_node;
}

// A workbook made from an .xlsx template, edited in memory and saved under a
// new name. Only the first worksheet is written to: values go in as text or as
// numbers, never as formulas (only setFormula writes one), each cell keeping
// the style it had, or its row's or column's. Inserting rows moves everything
// below the insertion: rows and cells, merged ranges, defined names and the A1
// references of formulas, the way a spreadsheet program does.
class XlsxTemplate
{
public:
    struct Cell {
        int row = 0; // 1-based
        int col = 0; // 1-based
    };

    XlsxTemplate();
    ~XlsxTemplate();

    bool open(const QString& path);
    const QString& errorText() const { return m_error; }
    // The template is a link another login could change: not read
    // (FileWrite::Folder); the refusal says who could change it.
    const std::optional<WriteFailure>& linkRefused() const { return m_package.linkRefused(); }
    // The template, or a folder on its way, is closed to this login.
    bool readDenied() const { return m_package.readDenied(); }

    // The top left cell of a workbook or first-sheet name that refers to the
    // first worksheet; nullopt for a missing name or one on another sheet.
    std::optional<Cell> namedCell(const QString& name) const;
    // The text a name refers to, as stored ("Sheet1!$B$5"); empty when absent.
    QString definedName(const QString& name) const;
    // Adds a name of the first worksheet, or replaces one of that name.
    void defineSheetName(const QString& name, int firstRow, int firstCol, int lastRow, int lastCol);

    void setText(int row, int col, const QString& text);
    void setNumber(int row, int col, double value);
    // formula with or without its leading "=".
    void setFormula(int row, int col, const QString& formula);
    void clear(int row, int col);
    void setBold(int row, int col, bool bold);
    // The cell selected when the workbook is opened.
    void setActiveCell(int row, int col);
    // count empty rows before row, formatted like the row above.
    void insertRows(int row, int count);

    // Reading back: the shown text (shared, inline or formula string, or the
    // number as stored), the number, the formula with "=", and boldness.
    QString text(int row, int col) const;
    std::optional<double> number(int row, int col) const;
    QString formula(int row, int col) const;
    bool isBold(int row, int col) const;
    QString sheetName() const { return m_parts.sheetName; }

    // Whole or not at all; false with writeFailure() saying what failed.
    bool save(const QString& path);
    const WriteFailure& writeFailure() const { return m_package.writeFailure(); }

    // "B5" for row 5, column 2.
    static QString cellName(int row, int col);
    // Every A1 reference of a formula to a row at or below row moves down by
    // count; references to other sheets than sheetName stay.
    static QString shiftFormula(const QString& formula, int row, int count, const QString& sheetName);

private:
    pugi::xml_node sheetData() const;
    pugi::xml_node findCell(int row, int col) const;
    pugi::xml_node cellForWrite(int row, int col);
    int defaultStyle(pugi::xml_node rowNode, int col) const;
    int boldVariant(int style, bool bold);
    bool fontIsBold(int style) const;

    mutable OoxmlPackage m_package;
    WorkbookParts m_parts;
    QString m_error;
    std::map<int, int> m_boldStyles; // style * 2 + bold -> style
};
