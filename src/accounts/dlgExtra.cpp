/*
 * Builds the window for adding or editing an extra on an account. It takes an item, a date, a
 * quantity and a single-item price, then offers a choice between the main and the guest account,
 * or instead a box naming a special account, which starts hidden. The quantity and price boxes
 * report focus changes through signals: focus in with its reason, focus out only when focusLeaves
 * agrees. Captions come from setCaptions at the end of construction and again on each language
 * change, after changeLanguage.
 */
#include "accounts/dlgExtra.h"

#include "app/DatePickers.h"
#include "app/MlStringModule.h"
#include "app/NumericKeyFilter.h"
#include "app/WidgetHelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

dlgExtra::dlgExtra(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgExtra"));
    setWindowTitle(QStringLiteral("Add/Edit Extra"));
    frmEditExtra = named(new QGroupBox(QStringLiteral("Extra"), this), "frmEditExtra");
    lblDescription = named(new QLabel(QStringLiteral("Item:"), frmEditExtra), "lblDescription");
    cboStock = named(new QComboBox(frmEditExtra), "cboStock");
    cboStock->setMinimumWidth(220);
    lblDate = named(new QLabel(QStringLiteral("Date:"), frmEditExtra), "lblDate");
    dpExtraDate = datePicker(frmEditExtra, "dpExtraDate");
    lblQuantity = named(new QLabel(QStringLiteral("Qty:"), frmEditExtra), "lblQuantity");
    txtQty = named(new QLineEdit(frmEditExtra), "txtQty");
    lblAmount = named(new QLabel(QStringLiteral("Amount:"), frmEditExtra), "lblAmount");
    txtPrice = named(new QLineEdit(frmEditExtra), "txtPrice");
    lblItemPriceHint = named(new QLabel(QStringLiteral("(Type the single item price)"), frmEditExtra),
                             "lblItemPriceHint");
    // Each box gets right alignment, a 100-pixel cap and the same filters in the same order; Qt
    // calls the most recently installed event filter first.
    for (QLineEdit* box : {txtQty, txtPrice}) {
        box->setAlignment(Qt::AlignRight);
        box->setMaximumWidth(100);
        NumericKeyFilter::install(box, true);
        // Installed first so that it acts last: the price the focus fills in
        // is what it selects.
        SelectAllOnFocus::install(box);
        box->installEventFilter(this);
    }
    auto* fields = new QGridLayout(frmEditExtra);
    fields->addWidget(lblDescription, 0, 0);
    fields->addWidget(cboStock, 0, 1, 1, 2);
    fields->addWidget(lblDate, 1, 0);
    fields->addWidget(dpExtraDate, 1, 1);
    fields->addWidget(lblQuantity, 2, 0);
    fields->addWidget(txtQty, 2, 1);
    fields->addWidget(lblAmount, 3, 0);
    fields->addWidget(txtPrice, 3, 1);
    fields->addWidget(lblItemPriceHint, 3, 2);
    // The item combo spans columns 1 and 2; column 2 also holds the price hint and takes the spare
    // width.
    fields->setColumnStretch(2, 1);

    frmGuestAccount = named(new QGroupBox(QStringLiteral("Invoice on the..."), this), "frmGuestAccount");
    // The two radio buttons share one group box, so checking one unchecks the other.
    opMainAccount = named(new QRadioButton(QStringLiteral("Main Account:"), frmGuestAccount), "opMainAccount");
    opGuestAccount = named(new QRadioButton(QStringLiteral("Guest Account:"), frmGuestAccount), "opGuestAccount");
    auto* options = new QHBoxLayout(frmGuestAccount);
    options->addWidget(opMainAccount);
    options->addWidget(opGuestAccount);
    options->addStretch();
    frmSpecialAccount = named(new QGroupBox(QStringLiteral("Invoice to the"), this), "frmSpecialAccount");
    lblSpecialAccount = named(new QLabel(frmSpecialAccount), "lblSpecialAccount");
    (new QVBoxLayout(frmSpecialAccount))->addWidget(lblSpecialAccount);
    // Hidden from the start, so it takes no space in the layout; nothing in this file shows it.
    frmSpecialAccount->hide();

    cmdSave = named(new QPushButton(QStringLiteral("&Save"), this), "cmdSave");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmEditExtra);
    layout->addWidget(frmGuestAccount);
    layout->addWidget(frmSpecialAccount);
    layout->addLayout(buttons);
    // Runs last because every setter it calls writes into a control built above.
    setCaptions();
}

void dlgExtra::setCaptions()
{
    // Date pickers are localised again on each caption pass, so a language change reaches them as
    // well as the texts.
    localiseDatePickers(this);
    // The radio buttons, the titles of the account boxes and the special account label are not
    // covered here and keep their fixed English texts.
    applyString(1619, QStringLiteral("Add/Edit Extra"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1369, QStringLiteral("&Cancel"), [this](const QString& t) { cmdCancel->setText(t); });
    applyString(1539, QStringLiteral("&Save"), [this](const QString& t) { cmdSave->setText(t); });
    applyString(1620, QStringLiteral("Extra"), [this](const QString& t) { frmEditExtra->setTitle(t); });
    applyString(1616, QStringLiteral("Amount:"), [this](const QString& t) { lblAmount->setText(t); });
    applyString(1617, QStringLiteral("Date:"), [this](const QString& t) { lblDate->setText(t); });
    applyString(1622, QStringLiteral("Item:"), [this](const QString& t) { lblDescription->setText(t); });
    applyString(1621, QStringLiteral("(Type the single item price)"),
                [this](const QString& t) { lblItemPriceHint->setText(t); });
    applyString(1623, QStringLiteral("Qty:"), [this](const QString& t) { lblQuantity->setText(t); });
}

// Focus in is always reported with the reason Qt gives; focus out is reported only when
// focusLeaves returns true for that box and event. Either way the event still goes on to QDialog's
// filter, so the box keeps its normal focus handling.
bool dlgExtra::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn)
        emit focusIn(box, static_cast<QFocusEvent*>(event)->reason());
    else if (box && event->type() == QEvent::FocusOut && focusLeaves(box, static_cast<QFocusEvent*>(event)))
        emit focusOut(box);
    return QDialog::eventFilter(watched, event);
}
