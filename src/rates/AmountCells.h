#pragma once

#include <QLocale>
#include <QString>
#include <optional>

class QTableWidget;
class QTableWidgetItem;

// Price cells of an editable grid: the number lives beside the text shown,
// so a price the engine worked out stays unrounded until it is stored.
namespace AmountCells {

// Puts value into the cell (creating it), shown as an amount; nothing leaves
// the cell empty, with no number (a stored price that could not be read),
// until one is typed or worked out.
void set(QTableWidget& grid, int row, int column, std::optional<double> value);
// The cell's number; nothing for an empty cell, 0 for a missing one.
std::optional<double> value(const QTableWidgetItem* item);
// A typed amount in the current language's notation; nothing for a text
// that is no number (never a different number from the one typed).
std::optional<double> parse(const QString& text);

} // namespace AmountCells
