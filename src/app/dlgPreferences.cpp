/*
 * Builds the general preferences window: a titled group with three label-and-control rows (a
 * default guest count list, a payment-reference check box and a masked access-code field) and OK
 * and Cancel below it. The controls are created with English text. setCaptions then applies the
 * language strings, once at construction and again on every language change the subscription
 * reports. Filling the controls and reading them back is left to the controller, the only friend.
 */
#include "app/dlgPreferences.h"

#include "app/MlStringModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlgPreferences::dlgPreferences(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgPreferences"));
    frmPreferences = new QGroupBox(QStringLiteral("Preferences"), this);
    frmPreferences->setObjectName(QStringLiteral("frmPreferences"));
    lblDefaultNoGuests = new QLabel(QStringLiteral("Default No. Guests:"), frmPreferences);
    lblDefaultNoGuests->setObjectName(QStringLiteral("lblDefaultNoGuests"));
    cboDefaultGuests = new QComboBox(frmPreferences);
    cboDefaultGuests->setObjectName(QStringLiteral("cboDefaultGuests"));
    lblPrintPayRef = new QLabel(QStringLiteral("Print Payment Ref on invoice:"), frmPreferences);
    lblPrintPayRef->setObjectName(QStringLiteral("lblPrintPayRef"));
    ckPrintPayRef = new QCheckBox(frmPreferences);
    ckPrintPayRef->setObjectName(QStringLiteral("ckPrintPayRef"));
    lblResendCode = new QLabel(QStringLiteral("Emergency Synch access code:"), frmPreferences);
    lblResendCode->setObjectName(QStringLiteral("lblResendCode"));
    txtResendCode = new QLineEdit(frmPreferences);
    txtResendCode->setObjectName(QStringLiteral("txtResendCode"));
    // Masked like a password. The placeholder set in setCaptions says that leaving the field blank
    // keeps the current code.
    txtResendCode->setEchoMode(QLineEdit::Password);
    // As the label's buddy, the field receives focus when a caption carrying an & mnemonic is
    // triggered.
    lblResendCode->setBuddy(txtResendCode);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel&"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    setWindowTitle(QStringLiteral("General Preferences"));

    auto* grid = new QGridLayout(frmPreferences);
    grid->addWidget(lblDefaultNoGuests, 0, 0);
    grid->addWidget(cboDefaultGuests, 0, 1);
    grid->addWidget(lblPrintPayRef, 1, 0);
    grid->addWidget(ckPrintPayRef, 1, 1);
    grid->addWidget(lblResendCode, 2, 0);
    grid->addWidget(txtResendCode, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmPreferences);
    layout->addLayout(buttons);
    setCaptions();
}

void dlgPreferences::setCaptions()
{
    // The OK and Cancel ids are the same ones the log-in window uses, so both windows show the
    // same translations.
    applyString(1545, QStringLiteral("General Preferences"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1546, QStringLiteral("Preferences"), [this](const QString& t) { frmPreferences->setTitle(t); });
    applyString(1553, QStringLiteral("Default No. Guests:"),
                [this](const QString& t) { lblDefaultNoGuests->setText(t); });
    applyString(1551, QStringLiteral("Print Payment Ref on invoice:"),
                [this](const QString& t) { lblPrintPayRef->setText(t); });
    applyString(65415, QStringLiteral("Emergency Synch access code:"),
                [this](const QString& t) { lblResendCode->setText(t); });
    // The placeholder is the only hint about the blank case, so the field is widened until the
    // hint fits in full.
    applyString(65416, QStringLiteral("Leave blank to keep the current code."),
                [this](const QString& t) {
                    txtResendCode->setPlaceholderText(t);
                    // The minimum width is the placeholder's pixel width in the field's current
                    // font plus 24 pixels; for example, a hint 250 pixels wide gives 274. Because
                    // this runs on every language change, a longer translation widens the field.
                    txtResendCode->setMinimumWidth(txtResendCode->fontMetrics().horizontalAdvance(t) + 24);
                });
    applyString(1368, QStringLiteral("&OK"), [this](const QString& t) { cmdOK->setText(t); });
    applyString(1554, QStringLiteral("Cancel&"), [this](const QString& t) { cmdCancel->setText(t); });
}
