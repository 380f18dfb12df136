#pragma once

#include <QHeaderView>
#include <QTableWidget>

// Widens the visible columns of a read-only list to what they now hold, so a
// long date or type name is not clipped; a column never shrinks below its
// designed width.
inline void widenToContents(QTableWidget* grid)
{
    for (int c = 0; c < grid->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            grid->setColumnWidth(
                c, qMax(grid->columnWidth(c), static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c) + 4));
}
