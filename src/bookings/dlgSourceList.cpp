/*
 * Builds the source picker window with fixed English texts: an instructions frame, a search box, a
 * box and button to add a new source, a two-column source grid and an Exit button. The constructor
 * only builds and lays out the controls; filling the grid and acting on the controls is left to
 * the friend controller.
 */
#include "bookings/dlgSourceList.h"

#include "app/WidgetHelpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

dlgSourceList::dlgSourceList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSourceList"));
    setWindowTitle(QStringLiteral("Source Search"));
    cmdExit = named(new QPushButton(QStringLiteral("&Exit"), this), "cmdExit");
    Frame1 = named(new QGroupBox(QStringLiteral("Instructions:"), this), "Frame1");
    lblInstructions = named(new QLabel(QStringLiteral("Double-click to select a source. Type a few letters in the "
                                                      "search/box to narrow the query. Or move into the Add field "
                                                      "and create a new marketing source"),
                                       Frame1),
                            "lblInstructions");
    lblInstructions->setWordWrap(true);
    Label1 = named(new QLabel(QStringLiteral("Search: "), this), "Label1");
    txtSearch = named(new QLineEdit(this), "txtSearch");
    txtSearch->setToolTip(QStringLiteral("Type a few letters to filter the search"));
    Label2 = named(new QLabel(QStringLiteral("Or add new"), this), "Label2");
    txtSource = named(new QLineEdit(this), "txtSource");
    txtSource->setToolTip(QStringLiteral("Enter the name of a new marketing source"));
    cmdAdd = named(new QPushButton(QStringLiteral("&Add"), this), "cmdAdd");
    // The grid has two columns: column 0 is hidden, and column 1, the only one shown, stretches to
    // the full width.
    gdSources = named(new QTableWidget(0, 2, this), "gdSources");
    gdSources->setHorizontalHeaderLabels({QStringLiteral("Source"), QStringLiteral("Source")});
    gdSources->setColumnHidden(0, true);
    gdSources->horizontalHeader()->setStretchLastSection(true);
    gdSources->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    gdSources->verticalHeader()->hide();
    // Cells cannot be edited, and a click selects a whole row, one row at a time.
    gdSources->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdSources->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdSources->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* frame = new QVBoxLayout(Frame1);
    frame->addWidget(lblInstructions);
    auto* boxes = new QGridLayout;
    boxes->addWidget(Label1, 0, 0);
    // The search box spans columns 1 and 2, so its right edge lines up with the Add button on the
    // row below.
    boxes->addWidget(txtSearch, 0, 1, 1, 2);
    boxes->addWidget(Label2, 1, 0);
    boxes->addWidget(txtSource, 1, 1);
    boxes->addWidget(cmdAdd, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(boxes);
    layout->addWidget(gdSources, 1);
    layout->addLayout(bottom);
    resize(480, 460);
}
