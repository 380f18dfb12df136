/*
 * Builds the criteria window that the reports share: From and To date pickers with calendar
 * pop-ups, Portrait and Landscape options beside them that start hidden, and Run Report and Cancel
 * buttons. The controls are first created with English text and laid out. setCaptions then
 * re-localises the pickers and replaces each text through the string lookup. The language
 * subscription repeats this on every language change. XLReport, the header's friend, fills and
 * reads the controls.
 */
#include "reports/dlgXLQuery.h"

#include "app/DatePickers.h"
#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

dlgXLQuery::dlgXLQuery(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgXLQuery"));
    frmXL = named(new QGroupBox(QStringLiteral("Report criteria"), this), "frmXL");
    lblSelectDatesNeededNarr =
        named(new QLabel(QStringLiteral("Select the dates you need for the report."), frmXL), "lblSelectDatesNeededNarr");
    lblSelectDatesNeededNarr->setWordWrap(true);
    lblFrom = named(new QLabel(QStringLiteral("From : "), frmXL), "lblFrom");
    dpFrom = named(new QDateEdit(frmXL), "dpFrom");
    lblTo = named(new QLabel(QStringLiteral("To : "), frmXL), "lblTo");
    dpTo = named(new QDateEdit(frmXL), "dpTo");
    // Unlike the other pickers, these show a date in the language's own short form.
    for (QDateEdit* picker : {dpFrom, dpTo}) {
        picker->setCalendarPopup(true);
        picker->setMinimumWidth(130);
    }
    opPortrait = named(new QRadioButton(QStringLiteral("Portrait"), frmXL), "opPortrait");
    opLandscape = named(new QRadioButton(QStringLiteral("Landscape"), frmXL), "opLandscape");
    // Hidden here because only the calendar printout needs an orientation.
    opPortrait->setVisible(false);
    opLandscape->setVisible(false);
    cmdRun = named(new QPushButton(QStringLiteral("&Run Report"), this), "cmdRun");
    cmdRun->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    setWindowTitle(QStringLiteral("Reports"));

    auto* grid = new QGridLayout(frmXL);
    grid->addWidget(lblSelectDatesNeededNarr, 0, 0, 1, 3);
    grid->addWidget(lblFrom, 1, 0);
    grid->addWidget(dpFrom, 1, 1);
    grid->addWidget(lblTo, 2, 0);
    grid->addWidget(dpTo, 2, 1);
    auto* orientation = new QVBoxLayout;
    orientation->addWidget(opPortrait);
    orientation->addWidget(opLandscape);
    // The orientation options stack in column 2, spanning rows 1 and 2, so they stand to the right
    // of both pickers.
    grid->addLayout(orientation, 1, 2, 2, 1);
    // Column 2 takes the spare width, so the pickers keep their own width as the window grows.
    grid->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdRun);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmXL);
    layout->addLayout(buttons);
    setMinimumWidth(380);
    // Runs after every control exists, since each setter dereferences its control.
    setCaptions();
}

void dlgXLQuery::setCaptions()
{
    // Runs at construction and again on each language change, so the pickers follow the current
    // language, not just the one in use when the window opened.
    localiseDatePickers(this);
    applyString(1343, QStringLiteral("Reports"), [this](const QString& t) { setWindowTitle(t); });
    applyString(2267, QStringLiteral("Report criteria"), [this](const QString& t) { frmXL->setTitle(t); });
    applyString(1494, QStringLiteral("Select the dates you need for the report."),
                [this](const QString& t) { lblSelectDatesNeededNarr->setText(t); });
    applyString(1495, QStringLiteral("From : "), [this](const QString& t) { lblFrom->setText(t); });
    applyString(1496, QStringLiteral("To : "), [this](const QString& t) { lblTo->setText(t); });
    applyString(1493, QStringLiteral("Portrait"), [this](const QString& t) { opPortrait->setText(t); });
    applyString(1492, QStringLiteral("Landscape"), [this](const QString& t) { opLandscape->setText(t); });
    // The same number, 1369, gives the Cancel caption in dlgClientRSearch.
    applyString(1490, QStringLiteral("&Run Report"), [this](const QString& t) { cmdRun->setText(t); });
    applyString(1369, QStringLiteral("&Cancel"), [this](const QString& t) { cmdCancel->setText(t); });
}
