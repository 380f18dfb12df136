/*
 * Builds two transaction windows. One adds a client transaction, and its amount and VAT boxes
 * report focus changes through signals. The other edits a saved payment, where only the reference
 * and account can change. Both only create and lay out controls with fixed English texts, which
 * their friend controllers fill and read.
 */
#include "accounts/dlgClientTran.h"

#include "app/DatePickers.h"
#include "app/NumericKeyFilter.h"
#include "app/WidgetHelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlgClientTran::dlgClientTran(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgClientTran"));
    setWindowTitle(QStringLiteral("Client Transaction"));
    auto* frame = new QGroupBox(QStringLiteral("Add a transaction"), this);
    frame->setObjectName(QStringLiteral("frmTransaction"));
    cboTranType = named(new QComboBox(frame), "cboTranType");
    dpTranDate = named(new QDateEdit(frame), "dpTranDate");
    dpTranDate->setCalendarPopup(true);
    txtReference = named(new QLineEdit(frame), "txtReference");
    // The reference is capped at 20 characters, the same cap as in the edit window below.
    txtReference->setMaxLength(20);
    txtAmount = named(new QLineEdit(frame), "txtAmount");
    txtAmount->setAlignment(Qt::AlignRight);
    // Only the amount gets the numeric key filter; VAT has none but is still watched for focus
    // below.
    NumericKeyFilter::install(txtAmount, true);
    // Unlike the other rows, the payment type and VAT rows keep their labels as members, so the
    // friend controller can reach those captions along with their fields.
    lblPaymentType = named(new QLabel(QStringLiteral("Payment Type"), frame), "lblPaymentType");
    cboPaymentType = named(new QComboBox(frame), "cboPaymentType");
    lblVAT = named(new QLabel(QStringLiteral("VAT"), frame), "lblVAT");
    txtVAT = named(new QLineEdit(frame), "txtVAT");
    txtVAT->setAlignment(Qt::AlignRight);
    // The dialog filters both boxes' events itself and turns their focus changes into its signals.
    for (QLineEdit* box : {txtAmount, txtVAT})
        box->installEventFilter(this);
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("Tran Type"), cboTranType);
    form->addRow(QStringLiteral("Tran Date"), dpTranDate);
    form->addRow(QStringLiteral("Reference"), txtReference);
    form->addRow(QStringLiteral("Amount"), txtAmount);
    form->addRow(lblPaymentType, cboPaymentType);
    form->addRow(lblVAT, txtVAT);
    cmdSave = named(new QPushButton(QStringLiteral("Save"), this), "cmdSave");
    // Neither button takes the default role when focused, so Enter in a field presses neither Save
    // nor Cancel.
    cmdSave->setAutoDefault(false);
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    cmdCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    setMinimumWidth(340);
    localiseDatePickers(this);
}

// Only line edits are reported, and only focus in and out; other watched objects fall straight
// through. Every event still goes on to QDialog's filter, so the signals report focus without
// consuming it.
bool dlgClientTran::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn)
        emit focusIn(box);
    else if (box && event->type() == QEvent::FocusOut)
        emit focusOut(box);
    return QDialog::eventFilter(watched, event);
}

dlgPaymentTranEdit::dlgPaymentTranEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPaymentTranEdit"));
    setWindowTitle(QStringLiteral("Edit Payment"));
    auto* frame = new QGroupBox(QStringLiteral("Edit Payment"), this);
    frame->setObjectName(QStringLiteral("frmPayment"));
    txtTranDate = named(new QLineEdit(frame), "txtTranDate");
    txtType = named(new QLineEdit(frame), "txtType");
    txtAmount = named(new QLineEdit(frame), "txtAmount");
    txtAmount->setAlignment(Qt::AlignRight);
    // Date, type and amount are shown only; the reference and account are the fields left
    // editable.
    for (QLineEdit* box : {txtTranDate, txtType, txtAmount})
        box->setReadOnly(true);
    txtReference = named(new QLineEdit(frame), "txtReference");
    txtReference->setMaxLength(20);
    cboAccount = named(new QComboBox(frame), "cboAccount");
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("Tran Date"), txtTranDate);
    form->addRow(QStringLiteral("Payment Type"), txtType);
    form->addRow(QStringLiteral("Reference"), txtReference);
    form->addRow(QStringLiteral("Amount"), txtAmount);
    form->addRow(QStringLiteral("Account"), cboAccount);
    cmdSave = named(new QPushButton(QStringLiteral("&Save"), this), "cmdSave");
    // Unlike in the add window, Save is the default button here, so Enter presses it.
    cmdSave->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}
