/*
 * Builds the extras dialog's controls and layout and gives them their translated texts. The
 * constructor creates each control under the frame or the dialog and gives it an object name
 * through named. It then lays out a heading grid for guest and room, the table, and a footer
 * holding the total, with the button row below the frame. setCaptions runs last. The callback
 * handed to ml_RuntimeSupport calls changeLanguage and then setCaptions, so any later language
 * change reruns the same caption code on the controls that already exist.
 */
#include "accounts/dlgExtras.h"

#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

dlgExtras::dlgExtras(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          // The order is kept as written: the captions are applied again only after changeLanguage
          // has run with the id and name received.
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgExtras"));
    frmExtras = named(new QGroupBox(QStringLiteral("Extras"), this), "frmExtras");
    lblGuest = named(new QLabel(QStringLiteral("Invoice To:"), frmExtras), "lblGuest");
    outGuest = named(new QLabel(frmExtras), "outGuest");
    lblRoom = named(new QLabel(QStringLiteral("Room:"), frmExtras), "lblRoom");
    outRoom = named(new QLabel(frmExtras), "outRoom");
    gdExtras = named(new QTableWidget(frmExtras), "gdExtras");
    lblDoubleClickToEdit = named(new QLabel(QStringLiteral("Double-click to edit an extra."), frmExtras),
                                 "lblDoubleClickToEdit");
    // outTotalAmount carries the caption text and lblTotalAmount the figure. The figure starts at
    // "0.00", right-aligned with an 80-pixel minimum width, so the total keeps a steady column.
    outTotalAmount = named(new QLabel(QStringLiteral("Extras Total:"), frmExtras), "outTotalAmount");
    lblTotalAmount = named(new QLabel(QStringLiteral("0.00"), frmExtras), "lblTotalAmount");
    lblTotalAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotalAmount->setMinimumWidth(80);
    // One bold copy of outGuest's font is reused for the three value labels, so they share its
    // family and size.
    QFont bold = outGuest->font();
    bold.setBold(true);
    outGuest->setFont(bold);
    outRoom->setFont(bold);
    lblTotalAmount->setFont(bold);

    auto* head = new QGridLayout;
    head->addWidget(lblGuest, 0, 0);
    head->addWidget(outGuest, 0, 1);
    head->addWidget(lblRoom, 1, 0);
    head->addWidget(outRoom, 1, 1);
    // Only column 1 stretches, so the guest and room values take all spare width and the captions
    // stay narrow.
    head->setColumnStretch(1, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(lblDoubleClickToEdit);
    foot->addStretch();
    foot->addWidget(outTotalAmount);
    foot->addWidget(lblTotalAmount);
    auto* frame = new QVBoxLayout(frmExtras);
    frame->addLayout(head);
    frame->addWidget(gdExtras);
    frame->addLayout(foot);

    cmdAdd = named(new QPushButton(QStringLiteral("&Add Extra"), this), "cmdAdd");
    cmdDelete = named(new QPushButton(QStringLiteral("&Delete Extra"), this), "cmdDelete");
    cmdExit = named(new QPushButton(QStringLiteral("Exit"), this), "cmdExit");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmExtras);
    layout->addLayout(buttons);
    resize(620, 400);
    // Runs after every control exists, because each applyString setter dereferences a member
    // pointer that is null until the constructor has assigned it.
    setCaptions();
}

void dlgExtras::setCaptions()
{
    // Each call passes a string id, the English fallback and a setter for the text found. The
    // window title and the Exit button are not set in this pass.
    applyString(1581, QStringLiteral("&Add Extra"), [this](const QString& t) { cmdAdd->setText(t); });
    applyString(1579, QStringLiteral("&Delete Extra"), [this](const QString& t) { cmdDelete->setText(t); });
    applyString(1580, QStringLiteral("Click on an extra to delete."), [this](const QString& t) { cmdDelete->setToolTip(t); });
    applyString(1384, QStringLiteral("Extras"), [this](const QString& t) { frmExtras->setTitle(t); });
    applyString(2301, QStringLiteral("Double-click to edit description"), [this](const QString& t) { gdExtras->setToolTip(t); });
    applyString(1582, QStringLiteral("Double-click to edit an extra."),
                [this](const QString& t) { lblDoubleClickToEdit->setText(t); });
    applyString(1600, QStringLiteral("Invoice To:"), [this](const QString& t) { lblGuest->setText(t); });
    applyString(1414, QStringLiteral("Room:"), [this](const QString& t) { lblRoom->setText(t); });
}
