#include "rates/dlgQuickQuote.h"

#include "app/DatePickers.h"
#include "app/MlStringModule.h"
#include "app/NumericKeyFilter.h"
#include "rates/SelectAllOnFocus.h"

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

template <typename W, typename... Args> W* named(QWidget* parent, const char* name, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QLineEdit* countBox(QWidget* parent, const char* name)
{
    auto* box = named<QLineEdit>(parent, name);
    box->setMaximumWidth(48);
    NumericKeyFilter::install(box);
    SelectAllOnFocus::install(box);
    return box;
}

QDateEdit* datePicker(QWidget* parent, const char* name)
{
    auto* picker = named<QDateEdit>(parent, name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return picker;
}

} // namespace

dlgQuickQuote::dlgQuickQuote(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgQuickQuote"));
    frmBookingInformation = named<QGroupBox>(this, "frmBookingInformation", QStringLiteral("Booking Information"));
    QWidget* f = frmBookingInformation;
    lblArrive = named<QLabel>(f, "lblArrive", QStringLiteral("Arriving:"));
    dpFrom = datePicker(f, "dpFrom");
    lblLeaving = named<QLabel>(f, "lblLeaving", QStringLiteral("Leaving:"));
    dpTo = datePicker(f, "dpTo");
    outNights = named<QLabel>(f, "outNights", QStringLiteral("Nights:"));
    lblNights = named<QLabel>(f, "lblNights");
    lblNights->setMinimumWidth(30);
    lblAdults = named<QLabel>(f, "lblAdults", QStringLiteral("Adults:"));
    txtnoadults = countBox(f, "txtnoadults");
    txtnoadults->setMaxLength(2);
    lblChildren = named<QLabel>(f, "lblChildren", QStringLiteral("Children:"));
    lblChild1 = named<QLabel>(f, "lblChild1", QStringLiteral("0-11"));
    txtchild1 = countBox(f, "txtchild1");
    lblChild2 = named<QLabel>(f, "lblChild2", QStringLiteral("12-17"));
    txtChild2 = countBox(f, "txtChild2");
    lblRateSheetInUse = named<QLabel>(f, "lblRateSheetInUse", QStringLiteral("Rate Sheet in use:"));
    cboRateSheet = named<QComboBox>(f, "cboRateSheet");
    cboRateSheet->setMinimumContentsLength(12);

    txtRates = named<QPlainTextEdit>(this, "txtRates");
    txtRates->setReadOnly(true);
    txtRates->setMinimumSize(520, 220);
    cmdRefresh = named<QPushButton>(this, "cmdRefresh", QStringLiteral("&Refresh"));
    cmdCopy = named<QPushButton>(this, "cmdCopy", QStringLiteral("&Copy"));
    cmdExit = named<QPushButton>(this, "cmdExit", QStringLiteral("&Exit"));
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
    grid->addLayout(children, 1, 3, 1, 3);
    grid->addWidget(lblRateSheetInUse, 2, 0);
    grid->addWidget(cboRateSheet, 2, 1, 1, 2);
    grid->setColumnStretch(6, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRefresh);
    buttons->addWidget(cmdCopy);
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmBookingInformation);
    layout->addWidget(txtRates, 1);
    layout->addLayout(buttons);
    resize(640, 440);
    setCaptions();
}

void dlgQuickQuote::setCaptions()
{
    localiseDatePickers(this);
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
