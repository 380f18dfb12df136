/*
 * Builds the password prompt: a masked field beside its label in a grid, with OK and Cancel
 * right-aligned beneath. Only Cancel is connected here, to reject. OK is the default button but
 * gets no connection in this constructor.
 */
#include "synch/dlgEmergencySynch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

dlgEmergencySynch::dlgEmergencySynch(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgEmergencySynch"));
    setWindowTitle(QStringLiteral("Emergency Synch"));
    Label1 = new QLabel(QStringLiteral("Password:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    // Typed characters are masked.
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setMinimumWidth(180);
    Label1->setBuddy(txtPassword);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(txtPassword, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 1, 0, 1, 2);
    // Cancel rejects the dialog, as Esc does for any QDialog.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}
