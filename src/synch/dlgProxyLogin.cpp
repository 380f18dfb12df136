/*
 * Builds the proxy log-in dialog: a wrapped prompt above a grid with the user name and a masked
 * password, where OK accepts and Cancel rejects. No text is given at creation. setCaptions fills
 * every caption, title included, from string ids with English fallbacks, and calling it again
 * refreshes them.
 */
#include "synch/dlgProxyLogin.h"

#include "app/MlStringModule.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlgProxyLogin::dlgProxyLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgProxyLogin"));
    // Created empty; setCaptions at the end gives it its text.
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    // Word wrap with a minimum width keeps the long prompt from being squeezed into a narrow, tall
    // column.
    lblPrompt->setMinimumWidth(320);
    lblUser = new QLabel(this);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    lblUser->setBuddy(txtUser);
    lblPassword = new QLabel(this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    lblPassword->setBuddy(txtPassword);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* fields = new QGridLayout;
    fields->addWidget(lblUser, 0, 0);
    fields->addWidget(txtUser, 0, 1);
    fields->addWidget(lblPassword, 1, 0);
    fields->addWidget(txtPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // exec therefore returns Accepted for OK and Rejected for Cancel or Esc.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Must come after every widget above exists, since it writes to each label and button.
    setCaptions();
}

void dlgProxyLogin::setCaptions()
{
    setWindowTitle(getString(65470, QStringLiteral("Proxy server log-in")));
    lblPrompt->setText(getString(65471, QStringLiteral("The proxy server of this network asks for a user name and "
                                                       "password before it lets the program reach the Quorvel "
                                                       "server.")));
    lblUser->setText(getString(65472, QStringLiteral("User name:")));
    lblPassword->setText(getString(65473, QStringLiteral("Password:")));
    cmdOK->setText(getString(224, QStringLiteral("OK")));
    cmdCancel->setText(getString(223, QStringLiteral("Cancel")));
}
