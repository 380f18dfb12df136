/*
 * Builds the single-payment form: date, type, reference and amount in a form layout inside a group
 * box, with Save and Cancel below it. Captions are applied at the end of construction. The
 * callback handed to ml_RuntimeSupport reruns changeLanguage and then setCaptions. The date picker
 * uses the program's locale and short date format rather than the system's.
 */
#include "accounts/dlgPayment.h"

#include "accounts/AmountBox.h"
#include "app/DatePickers.h"
#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

dlgPayment::dlgPayment(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgPayment"));
    frmPaymentDetails = named(new QGroupBox(this), "frmPaymentDetails");
    // A short alias for the group box, which is the parent of every form control.
    QWidget* f = frmPaymentDetails;
    lblPaymentDate = named(new QLabel(f), "lblPaymentDate");
    dpPaymentDate = named(new QDateEdit(f), "dpPaymentDate");
    dpPaymentDate->setCalendarPopup(true);
    // The program's short date, as the payments list beside it shows it.
    dpPaymentDate->setLocale(programLocale());
    dpPaymentDate->setDisplayFormat(shortDateFormat());
    lblType = named(new QLabel(f), "lblType");
    cboType = named(new QComboBox(f), "cboType");
    lblReference = named(new QLabel(f), "lblReference");
    txtReference = named(new QLineEdit(f), "txtReference");
    // The reference is capped at 20 characters as it is typed.
    txtReference->setMaxLength(20);
    lblAmount = named(new QLabel(f), "lblAmount");
    txtAmount = named(new QLineEdit(f), "txtAmount");
    txtAmount->setAlignment(Qt::AlignRight);
    AmountBox::install(txtAmount);
    cmdSave = named(new QPushButton(this), "cmdSave");
    cmdCancel = named(new QPushButton(this), "cmdCancel");
    // Enter must not save: only the button does.
    cmdSave->setAutoDefault(false);
    // Cancel is cleared too. An auto-default button becomes the default while it has focus, so
    // Enter would otherwise press whichever of the two was focused.
    cmdCancel->setAutoDefault(false);

    auto* form = new QFormLayout(f);
    form->addRow(lblPaymentDate, dpPaymentDate);
    form->addRow(lblType, cboType);
    form->addRow(lblReference, txtReference);
    form->addRow(lblAmount, txtAmount);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmPaymentDetails);
    layout->addLayout(buttons);
    // Called once all controls exist, because every setter it passes dereferences a member.
    setCaptions();
    resize(340, 220);
}

void dlgPayment::setCaptions()
{
    // Every caption pass also hands the dialog to localiseDatePickers, so a language change
    // reaches the date picker as well.
    localiseDatePickers(this);
    // A factory for setters. For example, text(cmdSave) returns a callable that sets cmdSave's
    // text, and the pointer is captured by value when the factory is called.
    auto text = [](auto* w) { return [w](const QString& t) { w->setText(t); }; };
    applyString(1614, QStringLiteral("Payment Received"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1369, QStringLiteral("&Cancel"), text(cmdCancel));
    applyString(1539, QStringLiteral("&Save"), text(cmdSave));
    applyString(1615, QStringLiteral("Payment Details"), [this](const QString& t) { frmPaymentDetails->setTitle(t); });
    applyString(1616, QStringLiteral("Amount:"), text(lblAmount));
    applyString(1617, QStringLiteral("Date:"), text(lblPaymentDate));
    applyString(1429, QStringLiteral("Ref:"), text(lblReference));
    applyString(1618, QStringLiteral("Type:"), text(lblType));
}
