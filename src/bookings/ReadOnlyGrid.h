#pragma once

#include <QLatin1String>

class QTableWidget;
class QWidget;

// A result list of the booking tools: whole rows selected, no cell editing,
// no row numbers.
QTableWidget* makeReadOnlyGrid(QWidget* parent);

template <typename W> W* namedWidget(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}
