/*
 * Builds the account link window: a drawn key picture beside a grid holding a bold heading, the
 * five-character id field and a masked password field, with OK and Cancel at the bottom. The
 * constructor sets only fixed English captions and object names. It connects no button, and
 * lblDatabase starts without text.
 */
#include "synch/dlgLogin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fixed picture beside the fields: a key on the service's blue.
QPixmap keyPicture()
{
    // Drawn at run time rather than loaded: a 60-pixel rounded blue square inset 2 pixels in a
    // transparent 64 by 64 pixmap, then white strokes on top.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 90, 160));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The ring of radius 9 ends at x 31, where the shaft starts and runs to x 52; the two teeth
    // hang down from x 45 and x 51.
    p.drawEllipse(QPointF(22, 32), 9, 9);
    p.drawLine(QPointF(31, 32), QPointF(52, 32));
    p.drawLine(QPointF(45, 32), QPointF(45, 41));
    p.drawLine(QPointF(51, 32), QPointF(51, 39));
    return pixmap;
}

} // namespace

dlgLogin::dlgLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgLogin"));
    setWindowTitle(QStringLiteral("Login"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(keyPicture());
    lblDatabase = new QLabel(this);
    lblDatabase->setObjectName(QStringLiteral("lblDatabase"));
    QFont bold = lblDatabase->font();
    bold.setBold(true);
    lblDatabase->setFont(bold);
    lblBBID = new QLabel(QStringLiteral("BBID:"), this);
    lblBBID->setObjectName(QStringLiteral("lblBBID"));
    txtBBID = new QLineEdit(this);
    txtBBID->setObjectName(QStringLiteral("txtBBID"));
    // No more than five characters can be typed into the id.
    txtBBID->setMaxLength(5);
    lblLabels = new QLabel(QStringLiteral("Password:"), this);
    lblLabels->setObjectName(QStringLiteral("lblLabels"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // An asterisk for every typed character, whatever the desktop style masks with.
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* fields = new QGridLayout;
    // The heading spans both columns above the fields.
    fields->addWidget(lblDatabase, 0, 0, 1, 2);
    fields->addWidget(lblBBID, 1, 0);
    fields->addWidget(txtBBID, 1, 1);
    fields->addWidget(lblLabels, 2, 0);
    fields->addWidget(txtPassword, 2, 1);
    // Keeps the entry column at least 160 pixels wide, whatever its content.
    fields->setColumnMinimumWidth(1, 160);
    auto* top = new QHBoxLayout;
    // Pinned to the top, so a taller field grid does not centre the picture vertically.
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addSpacing(8);
    // Stretch factor 1 gives the field grid all spare width.
    top->addLayout(fields, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}
