/*
 * Keeps each price cell's number in the item's user-role data beside its formatted text: set
 * writes both, value reads the number back unrounded, and parse turns typed text into a number.
 */
#include "rates/AmountCells.h"

#include "app/MlStringModule.h"
#include "fields/qvLib.h"

#include <QTableWidget>

namespace AmountCells {

void set(QTableWidget& grid, int row, int column, std::optional<double> value)
{
    QTableWidgetItem* item = grid.item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid.setItem(row, column, item);
    }
    // An invalid QVariant marks a cell with no number; value then returns nothing.
    item->setData(Qt::UserRole, value ? QVariant(*value) : QVariant());
    // In the notation an edit of the cell is read back in.
    item->setText(value ? formatTypedAmount(*value) : QString());
}

std::optional<double> value(const QTableWidgetItem* item)
{
    // A missing item reads as 0, unlike an empty one.
    if (!item)
        return 0.0;
    const QVariant number = item->data(Qt::UserRole);
    return number.isValid() ? std::optional<double>(number.toDouble()) : std::nullopt;
}

std::optional<double> parse(const QString& text)
{
    return readTypedNumber(text);
}

} // namespace AmountCells
