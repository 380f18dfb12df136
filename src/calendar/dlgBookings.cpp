/*
 * Builds the check-in list dialog: a table filling the space above, with the instructions box and
 * the Exit button in a row below it.
 */
#include "calendar/dlgBookings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

dlgBookings::dlgBookings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgBookings"));
    setWindowTitle(QStringLiteral("Check-Ins"));
    gdBookings = new QTableWidget(this);
    gdBookings->setObjectName(QStringLiteral("gdBookings"));
    // The last column takes the spare width, so the table leaves no empty strip on the right.
    gdBookings->horizontalHeader()->setStretchLastSection(true);
    frmInstructions = new QGroupBox(QStringLiteral("Instructions"), this);
    frmInstructions->setObjectName(QStringLiteral("frmInstructions"));
    lblInstructions = new QLabel(QStringLiteral("Double-click booking to view."), frmInstructions);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    (new QVBoxLayout(frmInstructions))->addWidget(lblInstructions);
    cmdExit = new QPushButton(QStringLiteral("&Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Not auto-default, so Enter does not trigger Exit as the dialog's default.
    cmdExit->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(frmInstructions, 1);
    // The instructions box stretches; Exit keeps its size and sits at the bottom.
    bottom->addWidget(cmdExit, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gdBookings, 1);
    layout->addLayout(bottom);
    resize(520, 400);
}
