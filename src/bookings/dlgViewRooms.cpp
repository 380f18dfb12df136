/*
 * Builds the window that lists the rooms of a booking: a titled frame holding a six-column
 * read-only grid, and an Exit button, with texts in the chosen language. The language subscription
 * refreshes the captions and then emits languageChanged.
 */
#include "bookings/dlgViewRooms.h"

#include "app/MlStringModule.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

dlgViewRooms::dlgViewRooms(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
          emit languageChanged();
      })
{
    setObjectName(QStringLiteral("dlgViewRooms"));
    frmViewRooms = new QGroupBox(this);
    frmViewRooms->setObjectName(QStringLiteral("frmViewRooms"));
    // Six columns, with column 0 hidden below; rows are selected whole, one at a time, and cannot
    // be edited.
    gdRooms = new QTableWidget(0, 6, frmViewRooms);
    gdRooms->setObjectName(QStringLiteral("gdRooms"));
    gdRooms->verticalHeader()->hide();
    gdRooms->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdRooms->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdRooms->setSelectionMode(QAbstractItemView::SingleSelection);
    gdRooms->setColumnHidden(0, true);
    cmdExit = new QPushButton(this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    auto* frame = new QVBoxLayout(frmViewRooms);
    frame->addWidget(gdRooms);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    // The frame takes stretch 1, so the grid grows with the dialog while the Exit row keeps its
    // height.
    layout->addWidget(frmViewRooms, 1);
    layout->addLayout(buttons);
    resize(560, 280);
    // setCaptions runs last because it writes to the frame and the Exit button made above.
    setCaptions();
}

void dlgViewRooms::setCaptions()
{
    applyString(1500, QStringLiteral("View rooms"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1501, QStringLiteral("Rooms/Units involved in this booking"),
                [this](const QString& t) { frmViewRooms->setTitle(t); });
    applyString(1330, QStringLiteral("&Exit"), [this](const QString& t) { cmdExit->setText(t); });
}
