#pragma once

#include "app/MlStringModule.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <Qt>

class QTableWidget;

// The read-only lists of the client dialogs. Headings sit in the header, so
// grid row 0 of the old lists (the heading row) is "no current row" here and
// data row n is table row n - 1.

// Columns with their headings and widths in twips (0 hides the column);
// whole rows are selected, one at a time, and nothing is editable.
void setupListGrid(QTableWidget* grid, const QStringList& headings, const QList<int>& twips);

// Drops every data row and leaves no row current.
void clearListGrid(QTableWidget* grid);

// Appends a row of texts, each with the alignment of its column.
void appendListRow(QTableWidget* grid, const QStringList& texts, const QList<Qt::Alignment>& alignments = {});

// The text of a cell; "" for a cell that holds nothing.
QString cellText(const QTableWidget* grid, int row, int column);

// programLocale() is the string table's (app/MlStringModule.h).
