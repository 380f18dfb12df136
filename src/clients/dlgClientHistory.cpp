/*
 * Builds the client history window: a ucClientSearch above a group holding the bookings grid, with
 * Copy to Clipboard and Exit buttons below. The ClientHistory friend fills the grid. setCaptions
 * runs at the end of the constructor and again from the language subscription after
 * changeLanguage.
 */
#include "clients/dlgClientHistory.h"

#include "app/MlStringModule.h"
#include "clients/ucClientSearch.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

dlgClientHistory::dlgClientHistory(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgClientHistory"));
    setWindowTitle(QStringLiteral("Client History"));
    ucSearch = new ucClientSearch(this);
    frmSeePreviousBooking = new QGroupBox(QStringLiteral("Click guest to see any previous bookings."), this);
    frmSeePreviousBooking->setObjectName(QStringLiteral("frmSeePreviousBooking"));
    gdBookings = new QTableWidget(frmSeePreviousBooking);
    gdBookings->setObjectName(QStringLiteral("gdBookings"));
    (new QVBoxLayout(frmSeePreviousBooking))->addWidget(gdBookings);
    cmdClipboard = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
    cmdClipboard->setObjectName(QStringLiteral("cmdClipboard"));
    cmdExit = new QPushButton(QStringLiteral("&Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdClipboard);
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    // The search and the bookings share spare height three to two.
    layout->addWidget(ucSearch, 3);
    layout->addWidget(frmSeePreviousBooking, 2);
    layout->addLayout(buttons);
    resize(640, 640);
    setCaptions();
}

void dlgClientHistory::setCaptions()
{
    applyString(1363, QStringLiteral("Client History"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1636, QStringLiteral("Copy to Clipboard"), [this](const QString& t) { cmdClipboard->setText(t); });
    applyString(1330, QStringLiteral("&Exit"), [this](const QString& t) { cmdExit->setText(t); });
    applyString(1637, QStringLiteral("Click guest to see any previous bookings."),
                [this](const QString& t) { frmSeePreviousBooking->setTitle(t); });
    // Headers are written only when the grid has six columns; a new grid has none, so the
    // constructor's call leaves them alone and a later setCaptions labels them. The first two
    // columns both get the Booking ID text.
    if (gdBookings->columnCount() == 6) {
        const QString id = getString(1710, QStringLiteral("Booking ID"));
        gdBookings->setHorizontalHeaderLabels({id, id, getString(1689, QStringLiteral("Arrival")),
                                               getString(1690, QStringLiteral("Leaving")),
                                               getString(1756, QStringLiteral("No. Nights")),
                                               getString(1750, QStringLiteral("Total"))});
    }
}
