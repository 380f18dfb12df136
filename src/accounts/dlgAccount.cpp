/*
 * Builds the account editor window. The account's items sit in a table at the top, a totals box
 * and a billing box sit side by side below it, and a row of status text and action buttons runs
 * along the bottom. The constructor only creates and places the controls; the friend controller
 * fills them and reacts to them. Captions come from setCaptions, which runs once at the end of
 * construction and again from the language subscription on each language change. Controls that
 * setCaptions does not touch keep the fixed English text set here.
 */
#include "accounts/dlgAccount.h"

#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Value cell of the totals box. It is right-aligned and at least 90 pixels wide so amounts line up
// under each other, with a sunken panel frame that sets it apart from its caption on the left.
QLabel* figure(QWidget* parent, const char* name)
{
    auto* l = named(new QLabel(parent), name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

// Icon-only tool button: the icon is a standard one taken from the parent's style, so it follows
// the platform theme, and the tip is the only text it carries.
QToolButton* picture(QWidget* parent, const char* name, QStyle::StandardPixmap pixmap, const char* tip)
{
    auto* b = named(new QToolButton(parent), name);
    b->setIcon(parent->style()->standardIcon(pixmap));
    b->setToolTip(QLatin1String(tip));
    return b;
}

QLineEdit* numberBox(QWidget* parent, const char* name)
{
    // The editor writes these and reads them only to see whether a number is there.
    auto* t = named(new QLineEdit(parent), name);
    // Read-only, so the user cannot type a number; the width cap keeps the box narrow although its
    // grid column stretches.
    t->setReadOnly(true);
    t->setMaximumWidth(110);
    return t;
}

} // namespace

// The callback runs changeLanguage before setCaptions, so captions are re-applied after each
// switch while the window stays open.
dlgAccount::dlgAccount(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgAccount"));
    setWindowTitle(QStringLiteral("Account"));

    frmAccountItems = named(new QGroupBox(this), "frmAccountItems");
    frmAccountItems->setTitle(QStringLiteral("Items linked to this invoice account"));
    // The table's tip is fixed English; setCaptions never rewrites it.
    gdItems = named(new QTableWidget(frmAccountItems), "gdItems");
    gdItems->setToolTip(QStringLiteral("Double-click to move this item to a different account"));
    (new QVBoxLayout(frmAccountItems))->addWidget(gdItems);

    frmTotals = named(new QGroupBox(this), "frmTotals");
    lblAccommodationTotal = named(new QLabel(frmTotals), "lblAccommodationTotal");
    lblExtrasTotal = named(new QLabel(frmTotals), "lblExtrasTotal");
    lblPaymentsTotal = named(new QLabel(frmTotals), "lblPaymentsTotal");
    lblBalance = named(new QLabel(frmTotals), "lblBalance");
    lblAccommodation = figure(frmTotals, "lblAccommodation");
    lblExtras = figure(frmTotals, "lblExtras");
    lblPayments = figure(frmTotals, "lblPayments");
    outBalance = figure(frmTotals, "outBalance");
    // Only the balance is bold; its font is copied from its own so size and family match the other
    // figures.
    QFont bold = outBalance->font();
    bold.setBold(true);
    outBalance->setFont(bold);
    auto* totals = new QGridLayout(frmTotals);
    int row = 0;
    // Each pair puts a caption in column 0 and its figure in column 1 of the same row; after the
    // four pairs (rows 0 to 3) row is 4.
    for (auto [caption, value] :
         {std::pair{lblAccommodationTotal, lblAccommodation}, std::pair{lblExtrasTotal, lblExtras},
          std::pair{lblPaymentsTotal, lblPayments}, std::pair{lblBalance, outBalance}}) {
        totals->addWidget(caption, row, 0);
        totals->addWidget(value, row++, 1);
    }
    // Row 4 is empty and takes all spare height, so the four figures stay packed at the top when
    // the box is taller than they need.
    totals->setRowStretch(row, 1);

    frmBillingInformation = named(new QGroupBox(this), "frmBillingInformation");
    QWidget* billing = frmBillingInformation;
    lblInvoiceTo = named(new QLabel(billing), "lblInvoiceTo");
    outInvoiceTo = named(new QLabel(billing), "outInvoiceTo");
    // Framed like the figures because it only shows the client the account is invoiced to and
    // cannot be edited.
    outInvoiceTo->setFrameShape(QFrame::StyledPanel);
    outInvoiceTo->setFrameShadow(QFrame::Sunken);
    outInvoiceTo->setMinimumWidth(220);
    cmdInvoiceTo = picture(billing, "cmdInvoiceTo", QStyle::SP_FileDialogDetailedView, "View client");
    cmdInvoiceToChange =
        picture(billing, "cmdInvoiceToChange", QStyle::SP_FileDialogNewFolder, "Change or add new client");
    lblProformaNo = named(new QLabel(billing), "lblProformaNo");
    txtProformaNo = numberBox(billing, "txtProformaNo");
    cmdProforma = named(new QPushButton(billing), "cmdProforma");
    cmdProformaOpen = picture(billing, "cmdProformaOpen", QStyle::SP_DialogOpenButton, "Open in Excel");
    lblInvoiceNo = named(new QLabel(billing), "lblInvoiceNo");
    txtInvoiceNo = numberBox(billing, "txtInvoiceNo");
    cmdInvoice = named(new QPushButton(billing), "cmdInvoice");
    cmdInvoiceOpen = picture(billing, "cmdInvoiceOpen", QStyle::SP_DialogOpenButton, "Open in Excel");
    lblReference = named(new QLabel(billing), "lblReference");
    lblReference->setText(QStringLiteral("Reference:"));
    txtReference = named(new QLineEdit(billing), "txtReference");
    cmdSaveReference = named(new QPushButton(billing), "cmdSaveReference");
    // Four columns: captions in 0, the client name or number boxes in 1, the Generate buttons in 2
    // and the open buttons in 3; only column 1 stretches.
    auto* grid = new QGridLayout(billing);
    grid->addWidget(lblInvoiceTo, 0, 0);
    auto* to = new QHBoxLayout;
    to->addWidget(outInvoiceTo, 1);
    to->addWidget(cmdInvoiceTo);
    to->addWidget(cmdInvoiceToChange);
    // The client name and its two buttons share one row spanning columns 1 to 3, with the name
    // taking the spare width.
    grid->addLayout(to, 0, 1, 1, 3);
    grid->addWidget(lblProformaNo, 1, 0);
    grid->addWidget(txtProformaNo, 1, 1);
    grid->addWidget(cmdProforma, 1, 2);
    grid->addWidget(cmdProformaOpen, 1, 3);
    grid->addWidget(lblInvoiceNo, 2, 0);
    grid->addWidget(txtInvoiceNo, 2, 1);
    grid->addWidget(cmdInvoice, 2, 2);
    grid->addWidget(cmdInvoiceOpen, 2, 3);
    grid->addWidget(lblReference, 3, 0);
    // The reference box spans columns 1 and 2, so its Save button lines up with the open buttons
    // above it.
    grid->addWidget(txtReference, 3, 1, 1, 2);
    grid->addWidget(cmdSaveReference, 3, 3);
    grid->setColumnStretch(1, 1);

    lblStatus = named(new QLabel(this), "lblStatus");
    QFont statusFont = lblStatus->font();
    statusFont.setBold(true);
    lblStatus->setFont(statusFont);
    // Bold dark red text for the account's status; it starts empty.
    lblStatus->setStyleSheet(QStringLiteral("color: #a00000;"));
    cmdOpenClose = named(new QPushButton(this), "cmdOpenClose");
    cmdOpenClose->setToolTip(QStringLiteral("Open/Close this account"));
    cmdPayments = named(new QPushButton(this), "cmdPayments");
    cmdStatement = named(new QPushButton(this), "cmdStatement");
    cmdStatement->setText(QStringLiteral("Statement"));
    cmdCreditCard = named(new QPushButton(this), "cmdCreditCard");
    cmdCreditCard->setText(QStringLiteral("CC Link"));
    cmdCreditCard->setToolTip(QStringLiteral("Generate a Credit Card link to this booking."));
    cmdExit = named(new QPushButton(this), "cmdExit");
    cmdExit->setAutoDefault(false);

    auto* middle = new QHBoxLayout;
    middle->addWidget(frmTotals);
    middle->addWidget(frmBillingInformation, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblStatus, 1);
    // No bottom-row button takes the default role when it gets focus, so Enter does not press one
    // of them unasked.
    for (QPushButton* b : {cmdOpenClose, cmdPayments, cmdStatement, cmdCreditCard, cmdExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // The items table takes all extra height; in the middle row the billing box takes the extra
    // width, and in the bottom row the status label pushes the buttons to the right.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmAccountItems, 1);
    layout->addLayout(middle);
    layout->addLayout(buttons);
    // Captions come last because setCaptions writes into controls that must already exist.
    setCaptions();
    resize(760, 520);
}

void dlgAccount::setCaptions()
{
    // text and title turn a widget into a setter for applyString: text fits any control with
    // setText, title fits group boxes.
    auto text = [](auto* w) { return [w](const QString& t) { w->setText(t); }; };
    auto title = [](QGroupBox* g) { return [g](const QString& t) { g->setTitle(t); }; };
    // Each call passes a string-table id, the English fallback and where the text goes; id 1598
    // serves both Generate buttons.
    applyString(1585, QStringLiteral("Account"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1330, QStringLiteral("&Exit"), text(cmdExit));
    applyString(1598, QStringLiteral("Generate"), text(cmdInvoice));
    applyString(1598, QStringLiteral("Generate"), text(cmdProforma));
    applyString(1586, QStringLiteral("Payments"), text(cmdPayments));
    applyString(1587, QStringLiteral("View payments for this account"),
                [this](const QString& t) { cmdPayments->setToolTip(t); });
    applyString(1539, QStringLiteral("&Save"), text(cmdSaveReference));
    applyString(1568, QStringLiteral("Billing Information"), title(frmBillingInformation));
    applyString(1589, QStringLiteral("Totals"), title(frmTotals));
    applyString(1591, QStringLiteral("Accom:"), text(lblAccommodationTotal));
    applyString(1572, QStringLiteral("O/S:"), text(lblBalance));
    applyString(1590, QStringLiteral("Extras:"), text(lblExtrasTotal));
    applyString(1574, QStringLiteral("Invoice No:"), text(lblInvoiceNo));
    applyString(1600, QStringLiteral("Invoice To:"), text(lblInvoiceTo));
    applyString(1573, QStringLiteral("Payments:"), text(lblPaymentsTotal));
    applyString(1599, QStringLiteral("Proforma No:"), text(lblProformaNo));
}
