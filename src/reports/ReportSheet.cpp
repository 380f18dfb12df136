/*
 * Builds cell styles and the layout every report sheet shares: the title, the heading row, the
 * page set-up, key cells and total formulas over the data rows from row 4 down.
 */
#include "reports/ReportSheet.h"

#include "fields/qvLib.h"

namespace ReportSheet {

CellStyle bold()
{
    CellStyle s;
    s.bold = true;
    return s;
}

CellStyle centred()
{
    CellStyle s;
    s.align = HAlign::Center;
    return s;
}

CellStyle leftAligned()
{
    CellStyle s;
    s.align = HAlign::Left;
    return s;
}

CellStyle money()
{
    return numberFormat(NumFormat::money);
}

CellStyle numberFormat(const QString& format)
{
    CellStyle s;
    s.numFormat = format;
    return s;
}

void title(Sheet& sheet, const QString& text)
{
    sheet.setText(1, 1, text);
    CellStyle s = bold();
    s.fontSize = 12;
    sheet.applyStyle(1, 1, s);
}

void headings(Sheet& sheet, const QStringList& texts)
{
    for (int i = 0; i < texts.size(); ++i)
        sheet.setText(headingRow, i + 1, texts.at(i));
    // One bold range covers exactly as many columns as there are headings.
    sheet.applyStyle({headingRow, 1, headingRow, static_cast<int>(texts.size())}, bold());
}

void setPageSetup(Sheet& sheet)
{
    sheet.setLandscape(true);
    sheet.setFitToPages(1, 999);
}

namespace {

QString rangeText(int col, qint32 lastRow)
{
    // Column 6 with lastRow 20 gives "f4:f20".
    const QString letter = excelColumnName(static_cast<qint16>(col)).toLower();
    return letter + QString::number(firstDataRow) + QLatin1Char(':') + letter + QString::number(lastRow);
}

} // namespace

void idNumber(Sheet& sheet, qint32 row, int col, qint32 id)
{
    if (id != 0)
        sheet.setNumber(row, col, id);
}

void subtotal(Sheet& sheet, qint32 row, int col, qint32 lastRow, double result)
{
    // Subtotal function 9 sums the range and leaves out rows hidden by a filter; result goes in
    // with the formula as its value.
    sheet.setFormula(row, col, QStringLiteral("=subtotal(9,") + rangeText(col, lastRow) + QLatin1Char(')'), result);
}

void sum(Sheet& sheet, qint32 row, int col, qint32 lastRow, double result)
{
    sheet.setFormula(row, col, QStringLiteral("=sum(") + rangeText(col, lastRow) + QLatin1Char(')'), result);
}

} // namespace ReportSheet
