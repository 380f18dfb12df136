/*
 * Builds the transaction search form and the list that shows the transactions found. The form
 * takes a type, a number, a date range, a reference and an amount; the list is one table. Both
 * only create and lay out controls with fixed English texts, for their friend controllers.
 */
#include "accounts/dlgClientTranSearch.h"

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

dlgClientTranSearch::dlgClientTranSearch(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgClientTranSearch"));
    setWindowTitle(QStringLiteral("Transaction Search"));
    frmCriteria = named(new QGroupBox(QStringLiteral("Type in some search criteria and then press Search"), this),
                        "frmCriteria");
    cboTranType = named(new QComboBox(frmCriteria), "cboTranType");
    txtTranNo = named(new QLineEdit(frmCriteria), "txtTranNo");
    dpStart = named(new QDateEdit(frmCriteria), "dpStart");
    dpEnd = named(new QDateEdit(frmCriteria), "dpEnd");
    // Both ends of the range open a popup calendar.
    for (QDateEdit* d : {dpStart, dpEnd})
        d->setCalendarPopup(true);
    txtReference = named(new QLineEdit(frmCriteria), "txtReference");
    txtAmount = named(new QLineEdit(frmCriteria), "txtAmount");
    // The number and amount boxes are capped at 120 pixels, while the other fields take the form's
    // full width.
    txtTranNo->setMaximumWidth(120);
    txtAmount->setMaximumWidth(120);
    // Start and end dates share one form row, joined by a plain label, and the stretch keeps them
    // at their natural width.
    auto* between = new QHBoxLayout;
    between->addWidget(dpStart);
    between->addWidget(new QLabel(QStringLiteral("and"), frmCriteria));
    between->addWidget(dpEnd);
    between->addStretch();
    auto* form = new QFormLayout(frmCriteria);
    form->addRow(QStringLiteral("Tran Type:"), cboTranType);
    form->addRow(QStringLiteral("Tran No:"), txtTranNo);
    form->addRow(QStringLiteral("Between:"), between);
    form->addRow(QStringLiteral("Reference:"), txtReference);
    form->addRow(QStringLiteral("Amount:"), txtAmount);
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
    setMinimumWidth(440);
    // Runs last, once both date edits are children of this window.
    localiseDatePickers(this);
}

dlgClientTranList::dlgClientTranList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgClientTranList"));
    setWindowTitle(QStringLiteral("Transaction List"));
    auto* frame = new QGroupBox(QStringLiteral("List of transactions"), this);
    frame->setObjectName(QStringLiteral("frmTransactions"));
    gdTransactions = named(new QTableWidget(frame), "gdTransactions");
    (new QVBoxLayout(frame))->addWidget(gdTransactions);
    cmdExit = named(new QPushButton(QStringLiteral("Exit"), this), "cmdExit");
    // Exit is the only button, so it is also the default.
    cmdExit->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    resize(760, 440);
}
