/*
 * Builds the room-swap window: a date picker, a list of rooms, two bold labels for the pair of
 * rooms, a wrapping error label, and the Swap and Cancel buttons. The constructor only builds and
 * lays out the controls. They all start empty and Swap starts disabled, so filling them and
 * enabling Swap is left to the friend controller.
 */
#include "bookings/dlgRoomSwap.h"

#include "app/DatePickers.h"
#include "app/WidgetHelpers.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

dlgRoomSwap::dlgRoomSwap(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgRoomSwap"));
    setWindowTitle(QStringLiteral("Room Swap"));
    frmRoomSwap = named(new QGroupBox(QStringLiteral("Swap Room"), this), "frmRoomSwap");
    lblDate = named(new QLabel(QStringLiteral("Choose Date"), frmRoomSwap), "lblDate");
    dpDate = datePicker(frmRoomSwap, "dpDate");
    lblDate->setBuddy(dpDate);
    lstRooms = named(new QListWidget(frmRoomSwap), "lstRooms");
    lblSwap = named(new QLabel(QStringLiteral("Swap"), frmRoomSwap), "lblSwap");
    lblRoom1 = named(new QLabel(frmRoomSwap), "lblRoom1");
    lblWith = named(new QLabel(QStringLiteral("With"), frmRoomSwap), "lblWith");
    lblRoom2 = named(new QLabel(frmRoomSwap), "lblRoom2");
    lblError = named(new QLabel(frmRoomSwap), "lblError");
    // The error label wraps, so a long message grows downward instead of widening the dialog.
    lblError->setStyleSheet(QStringLiteral("color: #b00020;"));
    lblError->setWordWrap(true);
    // The bold font is copied from lblRoom1, so both room labels keep the default face and size
    // and differ only in weight.
    QFont bold = lblRoom1->font();
    bold.setBold(true);
    lblRoom1->setFont(bold);
    lblRoom2->setFont(bold);
    cmdOK = named(new QPushButton(QStringLiteral("Swap"), this), "cmdOK");
    // Swap stays disabled until something outside this constructor enables it.
    cmdOK->setEnabled(false);
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");

    auto* date = new QHBoxLayout;
    date->addWidget(lblDate);
    date->addWidget(dpDate);
    date->addStretch();
    auto* choices = new QGridLayout;
    choices->addWidget(lblSwap, 0, 0);
    choices->addWidget(lblRoom1, 0, 1);
    choices->addWidget(lblWith, 1, 0);
    choices->addWidget(lblRoom2, 1, 1);
    choices->setColumnStretch(1, 1);
    auto* frame = new QVBoxLayout(frmRoomSwap);
    frame->addLayout(date);
    frame->addWidget(lstRooms, 1);
    frame->addLayout(choices);
    frame->addWidget(lblError);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmRoomSwap, 1);
    layout->addLayout(buttons);
    resize(440, 460);
    localiseDatePickers(this);
}
