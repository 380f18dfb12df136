/*
 * Builds the table the booking tools show their results in: one whole row selected at a time,
 * cells never editable, headers left-aligned and not lit up with the selection.
 */
#include "bookings/ReadOnlyGrid.h"

#include <QHeaderView>
#include <QTableWidget>

QTableWidget* makeReadOnlyGrid(QWidget* parent)
{
    auto* grid = new QTableWidget(parent);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setAlternatingRowColors(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}
