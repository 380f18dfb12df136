/*
 * Builds the company lookup window: a search box with its label, a wrapped instruction, the
 * company list and OK/Cancel, stacked vertically so that the list takes the spare height. The
 * dialog connects no signals of its own. The friend controller fills and reads the controls.
 * Captions come from the string table through setCaptions. It runs once at the end of construction
 * and again on each language change that ml_RuntimeSupport reports, after changeLanguage has run.
 */
#include "clients/dlgCompanylk.h"

#include "app/MlStringModule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

dlgCompanylk::dlgCompanylk(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgCompanylk"));
    setWindowTitle(QStringLiteral("Company Search"));
    lblCompanySearch = new QLabel(QStringLiteral("Search for company:"), this);
    lblCompanySearch->setObjectName(QStringLiteral("lblCompanySearch"));
    txtCompanySearch = new QLineEdit(this);
    txtCompanySearch->setObjectName(QStringLiteral("txtCompanySearch"));
    // With the buddy set, the label's mnemonic, when its text has one, moves focus to the search
    // box.
    lblCompanySearch->setBuddy(txtCompanySearch);
    lblClickOptionsNarr = new QLabel(QStringLiteral("Double-click to select, or click once and press OK."), this);
    lblClickOptionsNarr->setObjectName(QStringLiteral("lblClickOptionsNarr"));
    lblClickOptionsNarr->setWordWrap(true);
    gdCompany = new QTableWidget(this);
    gdCompany->setObjectName(QStringLiteral("gdCompany"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the dialog's default button, OK is the one that Enter presses while focus is in the
    // search box.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* search = new QHBoxLayout;
    search->addWidget(lblCompanySearch);
    search->addWidget(txtCompanySearch, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(lblClickOptionsNarr);
    layout->addWidget(gdCompany, 1);
    layout->addLayout(buttons);
    resize(600, 400);
    setCaptions();
}

void dlgCompanylk::setCaptions()
{
    applyString(1656, QStringLiteral("Company Search"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1369, QStringLiteral("&Cancel"), [this](const QString& t) { cmdCancel->setText(t); });
    applyString(1368, QStringLiteral("&OK"), [this](const QString& t) { cmdOK->setText(t); });
    applyString(1657, QStringLiteral("Double-click to select, or click once and press OK."),
                [this](const QString& t) { lblClickOptionsNarr->setText(t); });
    applyString(1658, QStringLiteral("Search for company:"), [this](const QString& t) { lblCompanySearch->setText(t); });
    // The headers are relabelled only once the controller has given the list its four columns. At
    // construction the list has no columns, so the call is skipped. Column 0 gets an empty
    // heading.
    if (gdCompany->columnCount() == 4)
        gdCompany->setHorizontalHeaderLabels({QString(), getString(1784, QStringLiteral("Name")),
                                              getString(1785, QStringLiteral("Phone No.")),
                                              getString(1786, QStringLiteral("Address"))});
}
