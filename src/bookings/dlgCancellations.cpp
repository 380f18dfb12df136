/*
 * Builds the cancelled-bookings window: a framed surname filter, a read-only grid and a restore
 * hint above an Exit button. It can size the grid's width to fit its columns on request, and it
 * puts the captions in through the language table at construction and again after every language
 * change.
 */
#include "bookings/dlgCancellations.h"

#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

// The subscription's callback switches the language, re-applies every caption and only then emits
// languageChanged, so listeners see the new texts already in place.
dlgCancellations::dlgCancellations(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
          emit languageChanged();
      })
{
    setObjectName(QStringLiteral("dlgCancellations"));
    frmViewCanceledBookings = named(new QGroupBox(this), "frmViewCanceledBookings");
    Label1 = named(new QLabel(QStringLiteral("Surname Filter:"), frmViewCanceledBookings), "Label1");
    txtSearch = named(new QLineEdit(frmViewCanceledBookings), "txtSearch");
    // The caption is paired with the search box for keyboard focus; setCaptions never touches
    // Label1, so it keeps this constructor text.
    Label1->setBuddy(txtSearch);
    gdBookings = named(makeReadOnlyGrid(frmViewCanceledBookings), "gdBookings");
    lblDoubleClickToRestoreNarr = named(new QLabel(frmViewCanceledBookings), "lblDoubleClickToRestoreNarr");
    cmdExit = named(new QPushButton(this), "cmdExit");

    auto* filter = new QHBoxLayout;
    filter->addWidget(Label1);
    filter->addWidget(txtSearch);
    filter->addStretch();
    auto* frame = new QVBoxLayout(frmViewCanceledBookings);
    frame->addLayout(filter);
    // Stretch factor 1 here and for the frame below hands all spare height to the grid.
    frame->addWidget(gdBookings, 1);
    frame->addWidget(lblDoubleClickToRestoreNarr);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmViewCanceledBookings, 1);
    layout->addLayout(buttons);
    resize(820, 480);
    setCaptions();
}

void dlgCancellations::fitToColumns(int givingWay)
{
    QHeaderView* header = gdBookings->horizontalHeader();
    // With the last section no longer stretching, only the chosen column stretches, so it alone
    // shrinks when the width falls short.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(givingWay, QHeaderView::Stretch);
    int wanted = 2 * gdBookings->frameWidth() + gdBookings->verticalScrollBar()->sizeHint().width();
    // Each visible column asks for the larger of its widest cell and its header; hidden columns
    // add nothing.
    for (int c = 0; c < gdBookings->columnCount(); ++c)
        if (!gdBookings->isColumnHidden(c))
            wanted += std::max(static_cast<const QAbstractItemView*>(gdBookings)->sizeHintForColumn(c),
                               header->sectionSizeHint(c));
    // The frame and margins around the list stay on the screen too.
    const QScreen* shown = screen();
    // Nine tenths of the free screen width less 60 pixels, e.g. 1920 gives 1728 - 60 = 1668; with
    // no screen known, the wanted width stands.
    const int room = shown ? shown->availableGeometry().width() * 9 / 10 - 60 : wanted;
    gdBookings->setMinimumWidth(std::min(wanted, room));
}

void dlgCancellations::setCaptions()
{
    applyString(1356, QStringLiteral("Cancellations"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1645, QStringLiteral("View Cancelled bookings"),
                [this](const QString& t) { frmViewCanceledBookings->setTitle(t); });
    applyString(1646, QStringLiteral("Double-click to restore a booking."),
                [this](const QString& t) { lblDoubleClickToRestoreNarr->setText(t); });
    applyString(1330, QStringLiteral("&Exit"), [this](const QString& t) { cmdExit->setText(t); });
}
