/*
 * Lays out the new-bookings window at fixed twip positions that WindowMetrics turns into pixels.
 * It holds a read-only text box whose scroll bar is always shown, and a Close button that rejects.
 * The language subscription re-runs changeLanguage and setCaptions on each language change, so the
 * title, the line and the button follow the language after creation too.
 */
#include "synch/dlgNewBooking.h"

#include "app/MlStringModule.h"
#include "app/WindowMetrics.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

dlgNewBooking::dlgNewBooking(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgNewBooking"));
    setWindowTitle(QStringLiteral("New bookings"));
    setModal(true);
    // Laid out in twips.
    const WindowMetrics m(this);
    // Fixed size, since every control below is placed at a fixed geometry and nothing would follow
    // a resize.
    setFixedSize(m.px(5640), m.px(4455));

    cmdExit = new QPushButton(QStringLiteral("Close"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(m.px(4560), m.px(720), m.px(975), m.px(375));
    cmdExit->setDefault(true);
    // With both default and auto-default set, Enter presses Close even while the text box has
    // focus.
    cmdExit->setAutoDefault(true);
    // Esc already rejects a QDialog, so the button is the cancel button as well.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    lblBookingsReceivedNarr = new QLabel(
        QStringLiteral("This box shows new bookings received from the Quorvel server."), this);
    lblBookingsReceivedNarr->setObjectName(QStringLiteral("lblBookingsReceivedNarr"));
    lblBookingsReceivedNarr->setGeometry(m.px(120), m.px(240), m.px(5415), m.px(255));

    txtDisplay = new QPlainTextEdit(this);
    txtDisplay->setObjectName(QStringLiteral("txtDisplay"));
    txtDisplay->setReadOnly(true);
    txtDisplay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDisplay->setGeometry(m.px(240), m.px(720), m.px(4215), m.px(3495));

    // The button comes first in tab order and holds the focus on opening.
    setTabOrder(cmdExit, txtDisplay);
    cmdExit->setFocus();

    // Called last, once every control it writes to exists.
    setCaptions();
}

void dlgNewBooking::setCaptions()
{
    // Each call is given a setter rather than a widget, so the same helper serves the window title
    // and the controls.
    applyString(1497, QStringLiteral("New bookings"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1499, QStringLiteral("This box shows new bookings received from the Quorvel server."),
                [this](const QString& t) { lblBookingsReceivedNarr->setText(t); });
    applyString(1498, QStringLiteral("Close"), [this](const QString& t) { cmdExit->setText(t); });
}
