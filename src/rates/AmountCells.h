#pragma once

#include <QLocale>
#include <QString>

class QTableWidget;
class QTableWidgetItem;

// Price cells of an editable grid: the exact number lives beside the text
// shown, so a recalculated price is summed and saved unrounded.
namespace AmountCells {

// Puts value into the cell (creating it), shown as an amount.
void set(QTableWidget& grid, int row, int column, double value);
// The cell's number; 0 for a missing cell.
double value(const QTableWidgetItem* item);
// A typed amount: digits with "." or "," as the decimal separator; what
// follows the number is ignored, no number gives 0.
double parse(const QString& text);
// Day and month names in the program's current language.
QLocale languageLocale();

} // namespace AmountCells
