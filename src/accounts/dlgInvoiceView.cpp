/*
 * Builds the invoice view: a framed table, a bold total label and an Exit button on one footer
 * row. There is no caption pass, so every text stays in English. Object names are set directly
 * rather than through a helper.
 */
#include "accounts/dlgInvoiceView.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

dlgInvoiceView::dlgInvoiceView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgInvoiceView"));
    setWindowTitle(QStringLiteral("View invoice details"));
    auto* frame = new QGroupBox(QStringLiteral("View invoice details"), this);
    frame->setObjectName(QStringLiteral("frmInvoice"));
    gdInvoice = new QTableWidget(frame);
    gdInvoice->setObjectName(QStringLiteral("gdInvoice"));
    (new QVBoxLayout(frame))->addWidget(gdInvoice);
    // Shows "0.00" until it is given a total.
    lblInvoiceTotal = new QLabel(QStringLiteral("0.00"), this);
    lblInvoiceTotal->setObjectName(QStringLiteral("lblInvoiceTotal"));
    QFont bold = lblInvoiceTotal->font();
    bold.setBold(true);
    lblInvoiceTotal->setFont(bold);
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    auto* foot = new QHBoxLayout;
    // This caption label is neither kept in a member nor named, so it cannot be reached by member
    // or by object name later.
    foot->addWidget(new QLabel(QStringLiteral("Invoice Total:"), this));
    foot->addWidget(lblInvoiceTotal);
    foot->addStretch();
    foot->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(foot);
    resize(560, 380);
}
