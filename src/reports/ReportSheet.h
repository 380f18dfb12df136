#pragma once

#include "platform/Sheet.h"

#include <QString>
#include <QStringList>

// The parts every report sheet shares: the title in A1, the bold heading row,
// the money format and the page set-up.
namespace ReportSheet {

inline constexpr qint32 headingRow = 3;
inline constexpr qint32 firstDataRow = 4;

CellStyle bold();
CellStyle centred();
CellStyle leftAligned();
CellStyle money();
CellStyle numberFormat(const QString& format);

// A1 holds title, bold, size 12.
void title(Sheet& sheet, const QString& text);
// Headings from column A in row 3, bold.
void headings(Sheet& sheet, const QStringList& texts);
// Landscape, one page wide, as many pages tall as needed.
void setPageSetup(Sheet& sheet);
// A key or document number in its cell; 0 stands for none and leaves it empty.
void idNumber(Sheet& sheet, qint32 row, int col, qint32 id);
// "=subtotal(9,k4:k<lastRow>)" in column col of row.
void subtotal(Sheet& sheet, qint32 row, int col, qint32 lastRow, double result);
// "=sum(n4:n<lastRow>)" in column col of row.
void sum(Sheet& sheet, qint32 row, int col, qint32 lastRow, double result);

} // namespace ReportSheet
