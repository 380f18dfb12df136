/*
 * Builds the client report's criteria window: a group box holding three read-only drop-downs
 * (client type, extra field, value) with their explanatory labels, and OK and Cancel buttons
 * beneath it. The constructor creates and lays out every control, then setCaptions gives them
 * their text. The language subscription calls changeLanguage and then setCaptions again on each
 * language change, so the captions follow a switch while the window is open. Nothing in this file
 * fills the lists or reacts to the buttons; ClientReportCriteria, the header's friend, does that.
 */
#include "reports/dlgClientRSearch.h"

#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each drop-down gets a name so it can be found by object name, is not editable so only a listed
// entry can be chosen, and is at least 200 pixels wide.
QComboBox* dropDown(QWidget* parent, const char* name)
{
    auto* combo = named(new QComboBox(parent), name);
    combo->setEditable(false);
    combo->setMinimumWidth(200);
    return combo;
}

} // namespace

dlgClientRSearch::dlgClientRSearch(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgClientRSearch"));
    frmReportSearchCriteria =
        named(new QGroupBox(QStringLiteral("Search criteria"), this), "frmReportSearchCriteria");
    lblReportSearchCriteriaNarr = named(new QLabel(frmReportSearchCriteria), "lblReportSearchCriteriaNarr");
    lblReportSearchCriteriaNarr->setWordWrap(true);
    lblClientType = named(new QLabel(frmReportSearchCriteria), "lblClientType");
    // The three drop-downs are left empty here.
    cboClientType = dropDown(frmReportSearchCriteria, "cboClientType");
    lblSearchExtraNarr = named(new QLabel(frmReportSearchCriteria), "lblSearchExtraNarr");
    lblSearchExtraNarr->setWordWrap(true);
    lblFieldType = named(new QLabel(frmReportSearchCriteria), "lblFieldType");
    cboFieldType = dropDown(frmReportSearchCriteria, "cboFieldType");
    lblValue = named(new QLabel(frmReportSearchCriteria), "lblValue");
    cboValue = dropDown(frmReportSearchCriteria, "cboValue");
    cmdOK = named(new QPushButton(this), "cmdOK");
    // Default button, so Enter in the window presses OK.
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(this), "cmdCancel");

    // The two narrative labels span both columns (rows 0 and 2), and each caption in column 0
    // faces its drop-down in column 1.
    auto* grid = new QGridLayout(frmReportSearchCriteria);
    grid->addWidget(lblReportSearchCriteriaNarr, 0, 0, 1, 2);
    grid->addWidget(lblClientType, 1, 0);
    grid->addWidget(cboClientType, 1, 1);
    grid->addWidget(lblSearchExtraNarr, 2, 0, 1, 2);
    grid->addWidget(lblFieldType, 3, 0);
    grid->addWidget(cboFieldType, 3, 1);
    grid->addWidget(lblValue, 4, 0);
    grid->addWidget(cboValue, 4, 1);
    grid->setColumnStretch(1, 1);
    // Row 2, the note about extra fields, keeps at least 28 pixels of height.
    grid->setRowMinimumHeight(2, 28);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmReportSearchCriteria);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    // Called last because its setters dereference every control pointer, and those pointers are
    // null until the lines above have created the controls.
    setCaptions();
}

void dlgClientRSearch::setCaptions()
{
    // Each call pairs a string number with an English fallback and a setter for one control.
    // Number 1369 is also the Cancel caption in dlgXLQuery.
    applyString(1347, QStringLiteral("Client Report"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1369, QStringLiteral("&Cancel"), [this](const QString& t) { cmdCancel->setText(t); });
    applyString(1368, QStringLiteral("&OK"), [this](const QString& t) { cmdOK->setText(t); });
    applyString(1607, QStringLiteral("Search criteria"),
                [this](const QString& t) { frmReportSearchCriteria->setTitle(t); });
    applyString(1523, QStringLiteral("Client Type:"), [this](const QString& t) { lblClientType->setText(t); });
    applyString(1609, QStringLiteral("Field Type:"), [this](const QString& t) { lblFieldType->setText(t); });
    applyString(1610, QStringLiteral("Select a client type to narrow down the report data."),
                [this](const QString& t) { lblReportSearchCriteriaNarr->setText(t); });
    applyString(1611, QStringLiteral("You can also search on one of the 'extra' fields."),
                [this](const QString& t) { lblSearchExtraNarr->setText(t); });
    applyString(1608, QStringLiteral("Value:"), [this](const QString& t) { lblValue->setText(t); });
}
