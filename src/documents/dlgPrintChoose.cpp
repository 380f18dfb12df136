/*
 * Builds the print choice window: three radio buttons in a group box, with Print as the default
 * button and a Cancel button. English captions are set first, and setCaptions then applies the
 * string table's entries. The language subscription runs setCaptions again on every language
 * change. The caller connects the buttons and reads which radio button is checked. Registration is
 * checked when the window opens.
 */
#include "documents/dlgPrintChoose.h"

#include "app/MlStringModule.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

dlgPrintChoose::dlgPrintChoose(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgPrintChoose"));
    frmPrintOption = new QGroupBox(this);
    frmPrintOption->setObjectName(QStringLiteral("frmPrintOption"));
    opRegistration = new QRadioButton(frmPrintOption);
    opRegistration->setObjectName(QStringLiteral("opRegistration"));
    opConfirmation = new QRadioButton(frmPrintOption);
    opConfirmation->setObjectName(QStringLiteral("opConfirmation"));
    opWordpad = new QRadioButton(frmPrintOption);
    opWordpad->setObjectName(QStringLiteral("opWordpad"));
    // With Registration checked at the start, Print always has a choice to act on.
    opRegistration->setChecked(true);
    cmdPrint = new QPushButton(this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    // Enter presses Print.
    cmdPrint->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* options = new QVBoxLayout(frmPrintOption);
    options->addWidget(opRegistration);
    options->addWidget(opConfirmation);
    options->addWidget(opWordpad);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmPrintOption);
    layout->addLayout(buttons);

    // These English captions are set before the string table is applied over them.
    setWindowTitle(QStringLiteral("Print Options"));
    frmPrintOption->setTitle(QStringLiteral("What would you like to print?"));
    opRegistration->setText(QStringLiteral("Print Registration"));
    opConfirmation->setText(QStringLiteral("Print Confirmation"));
    opWordpad->setText(QStringLiteral("Print to WordPad"));
    cmdPrint->setText(QStringLiteral("&Print"));
    cmdCancel->setText(QStringLiteral("&Cancel"));
    setCaptions();
    setMinimumWidth(320);
}

// Each applyString gets a string id, its English default and the setter for one caption.
void dlgPrintChoose::setCaptions()
{
    applyString(1540, QStringLiteral("Print Options"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1369, QStringLiteral("&Cancel"), [this](const QString& t) { cmdCancel->setText(t); });
    applyString(1395, QStringLiteral("&Print"), [this](const QString& t) { cmdPrint->setText(t); });
    applyString(1541, QStringLiteral("What would you like to print?"),
                [this](const QString& t) { frmPrintOption->setTitle(t); });
    applyString(1542, QStringLiteral("Print Confirmation"), [this](const QString& t) { opConfirmation->setText(t); });
    applyString(1543, QStringLiteral("Print Registration"), [this](const QString& t) { opRegistration->setText(t); });
    applyString(1544, QStringLiteral("Print to WordPad"), [this](const QString& t) { opWordpad->setText(t); });
}
