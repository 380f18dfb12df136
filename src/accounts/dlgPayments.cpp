/*
 * Builds the payments list dialog: a framed table with a bold total beneath it, then Add Payment
 * and Exit. Captions are applied on construction and again through the ml_RuntimeSupport callback
 * after changeLanguage. lblTotal gets no caption, so it starts empty and holds only the figure.
 */
#include "accounts/dlgPayments.h"

#include "app/MlStringModule.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

dlgPayments::dlgPayments(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgPayments"));
    frmPaymentsReceived = new QGroupBox(this);
    frmPaymentsReceived->setObjectName(QStringLiteral("frmPaymentsReceived"));
    gdPayment = new QTableWidget(frmPaymentsReceived);
    gdPayment->setObjectName(QStringLiteral("gdPayment"));
    lblTotalPayments = new QLabel(frmPaymentsReceived);
    lblTotalPayments->setObjectName(QStringLiteral("lblTotalPayments"));
    lblTotal = new QLabel(frmPaymentsReceived);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    // The total is drawn right-aligned in a sunken panel at least 90 pixels wide, so it reads as a
    // value box beside its caption.
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotal->setMinimumWidth(90);
    lblTotal->setFrameShape(QFrame::StyledPanel);
    lblTotal->setFrameShadow(QFrame::Sunken);
    QFont bold = lblTotal->font();
    bold.setBold(true);
    lblTotal->setFont(bold);
    cmdAddPayment = new QPushButton(this);
    cmdAddPayment->setObjectName(QStringLiteral("cmdAddPayment"));
    cmdExit = new QPushButton(this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Neither button may become the default on focus, so Enter does not press Add Payment or Exit.
    for (QPushButton* b : {cmdAddPayment, cmdExit})
        b->setAutoDefault(false);

    auto* total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(lblTotalPayments);
    total->addWidget(lblTotal);
    auto* frame = new QVBoxLayout(frmPaymentsReceived);
    frame->addWidget(gdPayment);
    frame->addLayout(total);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAddPayment);
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the frame all extra height, and the button row keeps its natural
    // height.
    layout->addWidget(frmPaymentsReceived, 1);
    layout->addLayout(buttons);
    setCaptions();
    resize(520, 340);
}

void dlgPayments::setCaptions()
{
    // The same setter factory as in the payment form: it captures the widget pointer and sets its
    // text.
    auto text = [](auto* w) { return [w](const QString& t) { w->setText(t); }; };
    applyString(1586, QStringLiteral("Payments"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1632, QStringLiteral("&Add Payment"), text(cmdAddPayment));
    applyString(1330, QStringLiteral("&Exit"), text(cmdExit));
    applyString(1631, QStringLiteral("Payments Received"),
                [this](const QString& t) { frmPaymentsReceived->setTitle(t); });
    applyString(2303, QStringLiteral("Double-click to change reference"),
                [this](const QString& t) { gdPayment->setToolTip(t); });
    applyString(1634, QStringLiteral("Total Payments:"), text(lblTotalPayments));
}
