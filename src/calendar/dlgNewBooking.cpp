/*
 * Builds the fixed-size, modal new-bookings notice: an explanatory line, a read-only scrolling
 * text box and a Close button. Each control is placed at absolute twip coordinates converted to
 * pixels, not by a layout. setCaptions swaps in the current language's texts, and the language
 * subscription reruns it after each language change.
 */
#include "calendar/dlgNewBooking.h"

#include "app/MlStringModule.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Positions are laid out in twips, 1440 to the inch.
int px(QWidget* w, int twips)
{
    // Multiplies before dividing so the integer truncation happens once: at 96 dpi, 5640 twips
    // become 5640 * 96 / 1440 = 376 pixels.
    return twips * w->logicalDpiX() / 1440;
}

} // namespace

dlgNewBooking::dlgNewBooking(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgNewBooking"));
    setWindowTitle(QStringLiteral("New bookings"));
    setModal(true);
    setFixedSize(px(this, 5640), px(this, 4455));

    cmdExit = new QPushButton(QStringLiteral("Close"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(px(this, 4560), px(this, 720), px(this, 975), px(this, 375));
    // As the default button, Close is pressed by Enter unless the focused control takes the key
    // itself.
    cmdExit->setDefault(true);
    cmdExit->setAutoDefault(true);
    // Esc already rejects a QDialog, so the button is the cancel button as well.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    lblBookingsReceivedNarr = new QLabel(
        QStringLiteral("This box shows new bookings received from the Quorvel server."), this);
    lblBookingsReceivedNarr->setObjectName(QStringLiteral("lblBookingsReceivedNarr"));
    lblBookingsReceivedNarr->setGeometry(px(this, 120), px(this, 240), px(this, 5415), px(this, 255));

    txtDisplay = new QPlainTextEdit(this);
    txtDisplay->setObjectName(QStringLiteral("txtDisplay"));
    txtDisplay->setReadOnly(true);
    // The bar shows even when the text fits, so the width left for text stays the same as lines
    // are added.
    txtDisplay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDisplay->setGeometry(px(this, 240), px(this, 720), px(this, 4215), px(this, 3495));

    // The button comes first in tab order and holds the focus on opening.
    setTabOrder(cmdExit, txtDisplay);
    cmdExit->setFocus();

    setCaptions();
}

void dlgNewBooking::setCaptions()
{
    applyString(1497, QStringLiteral("New bookings"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1499, QStringLiteral("This box shows new bookings received from the Quorvel server."),
                [this](const QString& t) { lblBookingsReceivedNarr->setText(t); });
    applyString(1498, QStringLiteral("Close"), [this](const QString& t) { cmdExit->setText(t); });
}
