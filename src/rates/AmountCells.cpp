#include "rates/AmountCells.h"

#include "app/MlStringModule.h"
#include "fields/qvLib.h"

#include <QTableWidget>

namespace AmountCells {

void set(QTableWidget& grid, int row, int column, double value)
{
    QTableWidgetItem* item = grid.item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid.setItem(row, column, item);
    }
    item->setData(Qt::UserRole, value);
    // In the notation an edit of the cell is read back in.
    item->setText(formatTypedAmount(value));
}

double value(const QTableWidgetItem* item)
{
    return item ? item->data(Qt::UserRole).toDouble() : 0;
}

std::optional<double> parse(const QString& text)
{
    return readTypedNumber(text);
}

} // namespace AmountCells
