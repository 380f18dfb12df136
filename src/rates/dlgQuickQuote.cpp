/*
 * Builds the quick-quote window. Its booking group holds arrival and departure pickers, a nights
 * label, an adult count box, two child-band count boxes and a rate sheet list. Below it sit a
 * read-only quote text and Refresh, Copy and Exit buttons. The constructor only creates and lays
 * out the controls under their object names and applies the captions; filling and reading them is
 * left to the friend class QuickQuote. The language subscription's callback runs setCaptions again
 * after changeLanguage.
 */
#include "rates/dlgQuickQuote.h"

#include "app/DatePickers.h"
#include "app/MlStringModule.h"
#include "app/NumericKeyFilter.h"
#include "app/WidgetHelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every count box is narrow, goes through NumericKeyFilter and selects its whole text on focus, so
// typing replaces the number.
QLineEdit* countBox(QWidget* parent, const char* name)
{
    auto* box = named(new QLineEdit(parent), name);
    box->setMaximumWidth(48);
    NumericKeyFilter::install(box);
    SelectAllOnFocus::install(box);
    return box;
}

} // namespace

dlgQuickQuote::dlgQuickQuote(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgQuickQuote"));
    frmBookingInformation = named(new QGroupBox(QStringLiteral("Booking Information"), this), "frmBookingInformation");
    QWidget* f = frmBookingInformation;
    lblArrive = named(new QLabel(QStringLiteral("Arriving:"), f), "lblArrive");
    dpFrom = datePicker(f, "dpFrom");
    lblLeaving = named(new QLabel(QStringLiteral("Leaving:"), f), "lblLeaving");
    dpTo = datePicker(f, "dpTo");
    outNights = named(new QLabel(QStringLiteral("Nights:"), f), "outNights");
    // outNights holds the caption and lblNights the value; lblNights starts empty, so it is given
    // a minimum width.
    lblNights = named(new QLabel(f), "lblNights");
    lblNights->setMinimumWidth(30);
    lblAdults = named(new QLabel(QStringLiteral("Adults:"), f), "lblAdults");
    txtnoadults = countBox(f, "txtnoadults");
    limitTyping(txtnoadults, 2);
    lblChildren = named(new QLabel(QStringLiteral("Children:"), f), "lblChildren");
    // The band captions 0-11 and 12-17 are fixed text that setCaptions does not touch.
    lblChild1 = named(new QLabel(QStringLiteral("0-11"), f), "lblChild1");
    txtchild1 = countBox(f, "txtchild1");
    lblChild2 = named(new QLabel(QStringLiteral("12-17"), f), "lblChild2");
    txtChild2 = countBox(f, "txtChild2");
    lblRateSheetInUse = named(new QLabel(QStringLiteral("Rate Sheet in use:"), f), "lblRateSheetInUse");
    cboRateSheet = named(new QComboBox(f), "cboRateSheet");
    cboRateSheet->setMinimumContentsLength(12);

    txtRates = named(new QPlainTextEdit(this), "txtRates");
    txtRates->setReadOnly(true);
    txtRates->setMinimumSize(520, 220);
    cmdRefresh = named(new QPushButton(QStringLiteral("&Refresh"), this), "cmdRefresh");
    cmdCopy = named(new QPushButton(QStringLiteral("&Copy"), this), "cmdCopy");
    cmdExit = named(new QPushButton(QStringLiteral("&Exit"), this), "cmdExit");
    // With autoDefault off and no default button, Return in a date or count box presses none of
    // these buttons.
    for (QPushButton* b : {cmdRefresh, cmdCopy, cmdExit})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout(f);
    grid->addWidget(lblArrive, 0, 0);
    grid->addWidget(dpFrom, 0, 1);
    grid->addWidget(lblLeaving, 0, 2);
    grid->addWidget(dpTo, 0, 3);
    grid->addWidget(outNights, 0, 4);
    grid->addWidget(lblNights, 0, 5);
    grid->addWidget(lblAdults, 1, 0);
    grid->addWidget(txtnoadults, 1, 1, Qt::AlignLeft);
    grid->addWidget(lblChildren, 1, 2);
    auto* children = new QHBoxLayout;
    children->addWidget(lblChild1);
    children->addWidget(txtchild1);
    children->addSpacing(8);
    children->addWidget(lblChild2);
    children->addWidget(txtChild2);
    children->addStretch();
    // The two child bands share one cell spanning columns 3 to 5 of row 1.
    grid->addLayout(children, 1, 3, 1, 3);
    grid->addWidget(lblRateSheetInUse, 2, 0);
    grid->addWidget(cboRateSheet, 2, 1, 1, 2);
    // Column 6 takes the spare width, which keeps the fields to the left.
    grid->setColumnStretch(6, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRefresh);
    buttons->addWidget(cmdCopy);
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmBookingInformation);
    // The quote text takes the spare height.
    layout->addWidget(txtRates, 1);
    layout->addLayout(buttons);
    resize(640, 440);
    // The captions are applied once here, before any language callback runs.
    setCaptions();
}

void dlgQuickQuote::setCaptions()
{
    localiseDatePickers(this);
    // Each caption is given its string number, its English text and a setter.
    applyString(1638, QStringLiteral("Quick Quote"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1639, QStringLiteral("&Copy"), [this](const QString& t) { cmdCopy->setText(t); });
    applyString(1640, QStringLiteral("Copy and then paste your quote to another application"),
                [this](const QString& t) { cmdCopy->setToolTip(t); });
    applyString(1330, QStringLiteral("&Exit"), [this](const QString& t) { cmdExit->setText(t); });
    applyString(1641, QStringLiteral("&Refresh"), [this](const QString& t) { cmdRefresh->setText(t); });
    applyString(1407, QStringLiteral("Booking Information"),
                [this](const QString& t) { frmBookingInformation->setTitle(t); });
    applyString(1419, QStringLiteral("Adults:"), [this](const QString& t) { lblAdults->setText(t); });
    applyString(1373, QStringLiteral("Arriving:"), [this](const QString& t) { lblArrive->setText(t); });
    applyString(1372, QStringLiteral("Leaving:"), [this](const QString& t) { lblLeaving->setText(t); });
    applyString(1532, QStringLiteral("Nights:"), [this](const QString& t) { outNights->setText(t); });
    applyString(1422, QStringLiteral("Children:"), [this](const QString& t) { lblChildren->setText(t); });
    applyString(1453, QStringLiteral("Rate Sheet in use:"),
                [this](const QString& t) { lblRateSheetInUse->setText(t); });
}
