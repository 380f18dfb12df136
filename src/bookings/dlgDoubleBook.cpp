/*
 * Builds the double-booking window: an explanation above a read-only grid, and below it a reminder
 * to check again beside the Check Again and Exit buttons. The captions are re-applied on every
 * language change.
 */
#include "bookings/dlgDoubleBook.h"

#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

dlgDoubleBook::dlgDoubleBook(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
          emit languageChanged();
      })
{
    setObjectName(QStringLiteral("dlgDoubleBook"));
    lblDoubleClickNarr = named(new QLabel(this), "lblDoubleClickNarr");
    lblDoubleClickNarr->setWordWrap(true);
    gdDouble = named(makeReadOnlyGrid(this), "gdDouble");
    lblCheackAgainNarr = named(new QLabel(this), "lblCheackAgainNarr");
    lblCheackAgainNarr->setWordWrap(true);
    cmdRefresh = named(new QPushButton(this), "cmdRefresh");
    cmdExit = named(new QPushButton(this), "cmdExit");

    auto* buttons = new QHBoxLayout;
    // Stretch 1 gives the wrapped reminder all spare width to the left of the buttons.
    buttons->addWidget(lblCheackAgainNarr, 1);
    buttons->addWidget(cmdRefresh);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDoubleClickNarr);
    // The grid takes all extra height.
    layout->addWidget(gdDouble, 1);
    layout->addLayout(buttons);
    // A starting size; Qt will not shrink the window below its minimum size.
    resize(720, 420);
    setCaptions();
}

void dlgDoubleBook::setCaptions()
{
    applyString(1485, QStringLiteral("Double-bookings which need correction"),
                [this](const QString& t) { setWindowTitle(t); });
    // The long explanation wraps inside its label rather than widening the window.
    applyString(1489,
                QStringLiteral("The system found the following double-bookings, which need to be corrected. "
                               "Double-click the booking and re-arrange the rooms, or delete the whole booking."),
                [this](const QString& t) { lblDoubleClickNarr->setText(t); });
    applyString(1488, QStringLiteral("Press the 'Check Again' button after making changes."),
                [this](const QString& t) { lblCheackAgainNarr->setText(t); });
    applyString(1487, QStringLiteral("Check Again"), [this](const QString& t) { cmdRefresh->setText(t); });
    applyString(1486, QStringLiteral("Exit"), [this](const QString& t) { cmdExit->setText(t); });
}
