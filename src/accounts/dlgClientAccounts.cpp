/*
 * Builds the two windows used to move an item between accounts. The first asks what to do with the
 * item and offers three moves. The second lets the user pick one of a client's accounts or create
 * a new one. Both only create and lay out controls with fixed English texts; their shared friend
 * controller fills the labels and combo box and reacts to the buttons.
 */
#include "accounts/dlgClientAccounts.h"
#include "accounts/dlgClientAccounts2.h"
#include "app/WidgetHelpers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

dlgClientAccounts::dlgClientAccounts(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgClientAccounts"));
    setWindowTitle(QStringLiteral("Change Account for item"));
    // Label2 is the bold question at the top; the three labels under it start empty.
    Label2 = named(new QLabel(QStringLiteral("What would you like to do with this item?"), this), "Label2");
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    lblItem = named(new QLabel(this), "lblItem");
    lblInvoiceMessage = named(new QLabel(this), "lblInvoiceMessage");
    lblInvoiceTo = named(new QLabel(this), "lblInvoiceTo");
    cmdAccountChange = named(new QPushButton(QStringLiteral("Move to different account with the same client"), this),
                             "cmdAccountChange");
    cmdNewAccount = named(new QPushButton(QStringLiteral("Move it to a new account"), this), "cmdNewAccount");
    cmdNewAccount->setToolTip(QStringLiteral("Create new account for this item"));
    cmdInvoiceToChange = named(new QPushButton(QStringLiteral("Move it to another client"), this), "cmdInvoiceToChange");
    cmdExit = named(new QPushButton(QStringLiteral("&Exit"), this), "cmdExit");
    // Exit is the default button, so Enter presses it rather than one of the move buttons.
    cmdExit->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    // Everything stacks in one column in this order: question, item, message, client, then the
    // three move buttons.
    for (QWidget* w : std::initializer_list<QWidget*>{Label2, lblItem, lblInvoiceMessage, lblInvoiceTo,
                                                      cmdAccountChange, cmdNewAccount, cmdInvoiceToChange})
        layout->addWidget(w);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

dlgClientAccounts2::dlgClientAccounts2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgClientAccounts2"));
    setWindowTitle(QStringLiteral("Client Accounts"));
    frmChoose = named(new QGroupBox(QStringLiteral("Choose an existing account"), this), "frmChoose");
    cboAccounts = named(new QComboBox(frmChoose), "cboAccounts");
    (new QVBoxLayout(frmChoose))->addWidget(cboAccounts);
    cmdSelect = named(new QPushButton(QStringLiteral("&Select"), this), "cmdSelect");
    // Select is the default button, so Enter presses it with the account shown in the combo box.
    cmdSelect->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    cmdCreateAccount = named(new QPushButton(QStringLiteral("&Create New Account"), this), "cmdCreateAccount");
    auto* buttons = new QHBoxLayout;
    // Create New Account stands alone on the left, and the stretch pushes Select and Cancel to the
    // right.
    buttons->addWidget(cmdCreateAccount);
    buttons->addStretch();
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmChoose);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}
