/*
 * Shapes and fills the read-only table widgets of the client dialogs. setupListGrid empties the
 * table, sets the columns and fixes row selection. appendListRow adds one row of items,
 * clearListGrid removes them all, and cellText reads a cell back, giving empty for a missing item.
 */
#include "clients/ClientGrid.h"

#include "app/MlStringModule.h"
#include "app/WindowMetrics.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableWidget>

void setupListGrid(QTableWidget* grid, const QStringList& headings, const QList<int>& twips)
{
    clearListGrid(grid);
    grid->setColumnCount(int(headings.size()));
    grid->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < headings.size(); ++c) {
        // A missing width defaults to 1000 twips. A width of 0 hides the column. A negative width
        // neither hides nor sizes it.
        const int width = c < twips.size() ? twips.at(c) : 1000;
        grid->setColumnHidden(c, width == 0);
        // A heading never ends up clipped by its designed width.
        const int heading = grid->fontMetrics().horizontalAdvance(headings.at(c)) + 14;
        if (width > 0)
            grid->setColumnWidth(c, qMax(WindowMetrics(grid).px(width), heading));
    }
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
}

void clearListGrid(QTableWidget* grid)
{
    grid->setRowCount(0);
    // Leaves currentRow() at -1, which the booking double-click checks for.
    grid->setCurrentCell(-1, -1);
    grid->clearSelection();
}

void appendListRow(QTableWidget* grid, const QStringList& texts, const QList<Qt::Alignment>& alignments)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    // Texts beyond the column count are dropped. A column with no alignment given is aligned left.
    for (int c = 0; c < texts.size() && c < grid->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(texts.at(c));
        const Qt::Alignment align = c < alignments.size() ? alignments.at(c) : Qt::AlignLeft;
        item->setTextAlignment(align | Qt::AlignVCenter);
        grid->setItem(row, c, item);
    }
}

QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

