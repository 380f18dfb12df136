/*
 * Builds the add-room window. A group box holds the room and rate lists, a guest label with a "+"
 * button beside it, and three narrow boxes for the adult and two child counts; OK and Cancel sit
 * below it. Each control is given an object name and is left for the controller to fill. Captions
 * come from setCaptions, which runs once at construction and again on each language change, after
 * which languageChanged is emitted so listeners can redo their own text.
 */
#include "bookings/dlgAddRoom.h"

#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The order matters: the language is changed before the captions are read, and the signal comes
// last so listeners see the new captions.
dlgAddRoom::dlgAddRoom(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
          emit languageChanged();
      })
{
    setObjectName(QStringLiteral("dlgAddRoom"));
    frmNewRoomToBooking = named(new QGroupBox(this), "frmNewRoomToBooking");
    QGroupBox* f = frmNewRoomToBooking;
    lblAvailableRooms = named(new QLabel(f), "lblAvailableRooms");
    cboRooms = named(new QComboBox(f), "cboRooms");
    lblRateCode = named(new QLabel(f), "lblRateCode");
    cboRateCode = named(new QComboBox(f), "cboRateCode");
    lblGuest = named(new QLabel(f), "lblGuest");
    outGuest = named(new QLabel(f), "outGuest");
    outGuest->setMinimumWidth(200);
    cmdClient = named(new QToolButton(f), "cmdClient");
    cmdClient->setText(QStringLiteral("+"));
    lblAdultNo = named(new QLabel(f), "lblAdultNo");
    txtnoadults = named(new QLineEdit(f), "txtnoadults");
    limitTyping(txtnoadults, 2);
    lblChildren = named(new QLabel(f), "lblChildren");
    lblChild1 = named(new QLabel(f), "lblChild1");
    txtchild1 = named(new QLineEdit(f), "txtchild1");
    lblChild2 = named(new QLabel(f), "lblChild2");
    txtChild2 = named(new QLineEdit(f), "txtChild2");
    for (QLineEdit* box : {txtnoadults, txtchild1, txtChild2})
        box->setMaximumWidth(40);
    cmdOK = named(new QPushButton(this), "cmdOK");
    cmdCancel = named(new QPushButton(this), "cmdCancel");
    // As the default button, OK is pressed by Enter anywhere in the window.
    cmdOK->setDefault(true);

    auto* g = new QGridLayout(f);
    g->addWidget(lblAvailableRooms, 0, 0);
    // The lists and the guest row span columns 1 to 5, so they take the width that the count boxes
    // below leave free.
    g->addWidget(cboRooms, 0, 1, 1, 5);
    g->addWidget(lblRateCode, 1, 0);
    g->addWidget(cboRateCode, 1, 1, 1, 5);
    g->addWidget(lblGuest, 2, 0);
    auto* guest = new QHBoxLayout;
    guest->addWidget(outGuest, 1);
    guest->addWidget(cmdClient);
    g->addLayout(guest, 2, 1, 1, 5);
    g->addWidget(lblAdultNo, 3, 0);
    g->addWidget(txtnoadults, 3, 1);
    g->addWidget(lblChildren, 4, 0);
    g->addWidget(lblChild1, 4, 1);
    g->addWidget(txtchild1, 4, 2);
    g->addWidget(lblChild2, 4, 3);
    g->addWidget(txtChild2, 4, 4);
    // Only the empty column 5 stretches, so the 40-pixel count boxes in columns 1 to 4 keep their
    // width as the window grows.
    g->setColumnStretch(5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(f);
    layout->addLayout(buttons);
    cboRooms->setMinimumWidth(220);
    // Called last because it writes to every caption control and then sizes the window from the
    // finished layout.
    setCaptions();
}

void dlgAddRoom::setCaptions()
{
    applyString(1502, QStringLiteral("Add new room to booking"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1369, QStringLiteral("&Cancel"), [this](const QString& t) { cmdCancel->setText(t); });
    applyString(1503, QStringLiteral("Add new guest for this room"), [this](const QString& t) { cmdClient->setToolTip(t); });
    applyString(1368, QStringLiteral("&OK"), [this](const QString& t) { cmdOK->setText(t); });
    applyString(1419, QStringLiteral("Adults:"), [this](const QString& t) { lblAdultNo->setText(t); });
    applyString(1506, QStringLiteral("Available Rooms:"), [this](const QString& t) { lblAvailableRooms->setText(t); });
    // Both child labels read fixed age ranges from the language strings, not from any child
    // policy.
    applyString(1505, QStringLiteral("0-2"), [this](const QString& t) { lblChild1->setText(t); });
    applyString(1504, QStringLiteral("3-10"), [this](const QString& t) { lblChild2->setText(t); });
    applyString(1422, QStringLiteral("Children:"), [this](const QString& t) { lblChildren->setText(t); });
    applyString(1391, QStringLiteral("Applied Rate:"), [this](const QString& t) { lblRateCode->setText(t); });
    applyString(1406, QStringLiteral("Guest:"), [this](const QString& t) { lblGuest->setText(t); });
    // Longer captions of another language widen the window rather than clip.
    frmNewRoomToBooking->layout()->invalidate();
    frmNewRoomToBooking->layout()->activate();
    layout()->invalidate();
    layout()->activate();
    // While shown, the window only grows to the wider hint and keeps its height. For example, at
    // width 400 a hint of 450 gives 450, while a hint of 380 leaves it at 400. Hidden, it takes
    // its size hint outright.
    if (isVisible())
        resize(qMax(width(), sizeHint().width()), height());
    else
        adjustSize();
}
