/*
 * Builds two plain windows. The account search form has six criteria in a form layout above Search
 * and Exit buttons. The list shows the accounts found in a single table. Both only create and
 * place controls with fixed English texts; their friend controllers fill and read them.
 */
#include "accounts/dlgAccountSearch.h"

#include "app/DatePickers.h"
#include "app/WidgetHelpers.h"
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

dlgAccountSearch::dlgAccountSearch(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAccountSearch"));
    setWindowTitle(QStringLiteral("Search Accounts"));
    frmCriteria = named(new QGroupBox(QStringLiteral("Type in some search criteria and then press Search"), this),
                        "frmCriteria");
    txtAccountID = named(new QLineEdit(frmCriteria), "txtAccountID");
    txtSurname = named(new QLineEdit(frmCriteria), "txtSurname");
    txtCompany = named(new QLineEdit(frmCriteria), "txtCompany");
    txtReference = named(new QLineEdit(frmCriteria), "txtReference");
    cboStatus = named(new QComboBox(frmCriteria), "cboStatus");
    // The up-to date is picked from a popup calendar as well as typed.
    dpUpTo = named(new QDateEdit(frmCriteria), "dpUpTo");
    dpUpTo->setCalendarPopup(true);
    txtAccountID->setMaximumWidth(100);
    auto* form = new QFormLayout(frmCriteria);
    form->addRow(QStringLiteral("A/C ID:"), txtAccountID);
    form->addRow(QStringLiteral("Surname:"), txtSurname);
    form->addRow(QStringLiteral("Company:"), txtCompany);
    form->addRow(QStringLiteral("Reference:"), txtReference);
    form->addRow(QStringLiteral("Status:"), cboStatus);
    form->addRow(QStringLiteral("Up to date:"), dpUpTo);
    cmdSearch = named(new QPushButton(QStringLiteral("Search"), this), "cmdSearch");
    // Search is the default button, so Enter in any criterion presses it.
    cmdSearch->setDefault(true);
    cmdExit = named(new QPushButton(QStringLiteral("Exit"), this), "cmdExit");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSearch);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmCriteria);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    // Runs last, once the date edit is already a child of this window.
    localiseDatePickers(this);
}

dlgAccountsList::dlgAccountsList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAccountsList"));
    setWindowTitle(QStringLiteral("List Accounts"));
    auto* frame = new QGroupBox(QStringLiteral("Instructions"), this);
    frame->setObjectName(QStringLiteral("frmInstructions"));
    // The hint sits in the same box as the table it explains, above it.
    auto* hint = new QLabel(QStringLiteral("Double-click to select an account"), frame);
    gdAccounts = named(new QTableWidget(frame), "gdAccounts");
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(hint);
    inner->addWidget(gdAccounts);
    cmdExit = named(new QPushButton(QStringLiteral("Exit"), this), "cmdExit");
    // Exit is the only button, so it is also the default and Enter presses it.
    cmdExit->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    resize(680, 420);
}
