#include "app/dlgPassword.h"

#include "app/MlStringModule.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Lays out the log-in window: a titled group with user and password rows in a grid, and OK and
// Cancel below it. The controls first get English texts. setCaptions then hands each setter the
// text for its id, at construction and again on every language change reported by the
// subscription. Each time the window is shown, the password starts empty and focus is on the user
// list.
dlgPassword::dlgPassword(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgPassword"));
    frmPassword = new QGroupBox(this);
    frmPassword->setObjectName(QStringLiteral("frmPassword"));
    lblUserName = new QLabel(frmPassword);
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    cboUserName = new QComboBox(frmPassword);
    cboUserName->setObjectName(QStringLiteral("cboUserName"));
    lblPassword = new QLabel(frmPassword);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    txtPassword = new QLineEdit(frmPassword);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // An asterisk for every typed character, whatever the desktop style masks with.
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // The default button, so Enter in the password box confirms.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout(frmPassword);
    grid->addWidget(lblUserName, 0, 0);
    grid->addWidget(cboUserName, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmPassword);
    layout->addLayout(buttons);

    // These English texts are the same ones setCaptions passes alongside each id.
    setWindowTitle(QStringLiteral("Select user"));
    frmPassword->setTitle(QStringLiteral("Select user"));
    lblUserName->setText(QStringLiteral("User name: "));
    lblPassword->setText(QStringLiteral("Password: "));
    cmdOK->setText(QStringLiteral("&OK"));
    cmdCancel->setText(QStringLiteral("Cancel&"));
    setCaptions();
}

void dlgPassword::setCaptions()
{
    // The window title and the group box take separate ids even though both show the same English
    // text, so a language can word them differently.
    applyString(1612, QStringLiteral("Select user"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1613, QStringLiteral("Select user"), [this](const QString& t) { frmPassword->setTitle(t); });
    applyString(2307, QStringLiteral("User name: "), [this](const QString& t) { lblUserName->setText(t); });
    applyString(2308, QStringLiteral("Password: "), [this](const QString& t) { lblPassword->setText(t); });
    applyString(1368, QStringLiteral("&OK"), [this](const QString& t) { cmdOK->setText(t); });
    applyString(1554, QStringLiteral("Cancel&"), [this](const QString& t) { cmdCancel->setText(t); });
}

void dlgPassword::showEvent(QShowEvent* event)
{
    // Not on every activation: coming back from the wrong-password message
    // must keep what was typed.
    txtPassword->clear();
    // Focus starts on the user list, so the user is picked before the password is typed.
    cboUserName->setFocus();
    // The base handler runs after the reset, so the dialog appears already cleared.
    QDialog::showEvent(event);
}
