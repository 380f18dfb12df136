/*
 * Builds the change-room window: a framed grid showing the current room, a drop-down of
 * alternative rooms and a wrapped hint, with OK and Cancel below. Its captions come from the
 * language table at construction and again on every language change.
 */
#include "bookings/dlgChangeRooms.h"

#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

dlgChangeRooms::dlgChangeRooms(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgChangeRooms"));
    frmRoomDetails = named(new QGroupBox(this), "frmRoomDetails");
    lblCurrentRoom = named(new QLabel(frmRoomDetails), "lblCurrentRoom");
    outCurrentRoom = named(new QLabel(frmRoomDetails), "outCurrentRoom");
    lblNewRooms = named(new QLabel(frmRoomDetails), "lblNewRooms");
    cboNewRooms = named(new QComboBox(frmRoomDetails), "cboNewRooms");
    // The drop-down never narrows below 180 pixels, however short its room names are.
    cboNewRooms->setMinimumWidth(180);
    lblHint = named(new QLabel(frmRoomDetails), "lblHint");
    lblHint->setWordWrap(true);
    cmdOK = named(new QPushButton(this), "cmdOK");
    cmdCancel = named(new QPushButton(this), "cmdCancel");
    // As the default button, OK is pressed by Enter anywhere in the dialog.
    cmdOK->setDefault(true);
    auto* g = new QGridLayout(frmRoomDetails);
    g->addWidget(lblCurrentRoom, 0, 0);
    g->addWidget(outCurrentRoom, 0, 1);
    g->addWidget(lblNewRooms, 1, 0);
    g->addWidget(cboNewRooms, 1, 1);
    // The hint spans both columns of row 2 and wraps, so its length widens nothing.
    g->addWidget(lblHint, 2, 0, 1, 2);
    // Only the value column stretches; the captions keep their natural width.
    g->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmRoomDetails);
    layout->addLayout(buttons);
    setCaptions();
}

void dlgChangeRooms::setCaptions()
{
    applyString(1456, QStringLiteral("Change Rooms"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1457, QStringLiteral("Room details"), [this](const QString& t) { frmRoomDetails->setTitle(t); });
    applyString(1460, QStringLiteral("Current Room:"), [this](const QString& t) { lblCurrentRoom->setText(t); });
    applyString(1461, QStringLiteral("New Room:"), [this](const QString& t) { lblNewRooms->setText(t); });
    applyString(1458, QStringLiteral("Click the drop-down box to see the alternative rooms."),
                [this](const QString& t) { lblHint->setText(t); });
    applyString(1368, QStringLiteral("&OK"), [this](const QString& t) { cmdOK->setText(t); });
    applyString(1369, QStringLiteral("&Cancel"), [this](const QString& t) { cmdCancel->setText(t); });
}
