/*
 * Builds the client-search control and runs its search. Each edit in any of the four boxes calls
 * findClients on the database handed to initialise and refills the list with ID, name and short
 * name. A row taken by double-click, or a selection of exactly one row, stores its ID and short
 * name in m_madeBy and m_shortName. A new search or a deselect resets the ID to 0. Clicks reach
 * the IClientSearch host only after initialise has set it. singleClick switches the captions and
 * makes the De-select button follow the selection.
 */
#include "clients/ucClientSearch.h"

#include "app/MlStringModule.h"
#include "app/NumericKeyFilter.h"
#include "app/WidgetHelpers.h"
#include "clients/ClientFinder.h"
#include "clients/IClientSearch.h"
#include "platform/Guarded.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Only the first character is raised and the rest keeps its case, so "mcDonald" gives "McDonald".
// Empty text is returned as it is.
QString upperFirst(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

QLineEdit* box(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

ucClientSearch::ucClientSearch(QWidget* parent)
    : QWidget(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("ucClientSearch"));
    Label1 = label(this, "Label1", QStringLiteral("Firstname:"));
    txtFirstName = box(this, "txtFirstName");
    lblName = label(this, "lblName", QStringLiteral("Surname:"));
    txtSurname = box(this, "txtSurname");
    Label2 = label(this, "Label2", QStringLiteral("Company:"));
    txtCompany = box(this, "txtCompany");
    lblBBClientID = label(this, "lblBBClientID", QStringLiteral("ClientID:"));
    txtbbclientid = box(this, "txtbbclientid");
    NumericKeyFilter::install(txtbbclientid);
    Label1->setBuddy(txtFirstName);
    lblName->setBuddy(txtSurname);
    Label2->setBuddy(txtCompany);
    lblBBClientID->setBuddy(txtbbclientid);

    frmClientGrid = new QGroupBox(QStringLiteral("Double-click to select client"), this);
    frmClientGrid->setObjectName(QStringLiteral("frmClientGrid"));
    gdClient = new QTableWidget(frmClientGrid);
    gdClient->setObjectName(QStringLiteral("gdClient"));
    cmdDeselect = new QPushButton(QStringLiteral("X"), frmClientGrid);
    cmdDeselect->setObjectName(QStringLiteral("cmdDeselect"));
    // The button is made wide enough for two X characters plus 16 pixels, which keeps it narrow
    // beside the list. It stays hidden until single-click mode shows it.
    cmdDeselect->setFixedWidth(cmdDeselect->fontMetrics().horizontalAdvance(QStringLiteral("XX")) + 16);
    cmdDeselect->hide();

    auto* boxes = new QGridLayout;
    boxes->addWidget(Label1, 0, 0);
    boxes->addWidget(txtFirstName, 0, 1);
    boxes->addWidget(lblName, 0, 2);
    boxes->addWidget(txtSurname, 0, 3);
    boxes->addWidget(Label2, 1, 0);
    boxes->addWidget(txtCompany, 1, 1);
    boxes->addWidget(lblBBClientID, 1, 2);
    boxes->addWidget(txtbbclientid, 1, 3);
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(3, 1);
    auto* gridRow = new QHBoxLayout(frmClientGrid);
    gridRow->addWidget(gdClient);
    gridRow->addWidget(cmdDeselect, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(boxes);
    layout->addWidget(frmClientGrid, 1);
    setTabOrder(txtFirstName, txtSurname);
    setTabOrder(txtSurname, txtCompany);
    setTabOrder(txtCompany, txtbbclientid);

    // Each box passes itself, so after the search boxChanged can give focus back to the box being
    // typed in.
    for (QLineEdit* edit : {txtFirstName, txtSurname, txtCompany, txtbbclientid})
        connectGuarded(edit, &QLineEdit::textChanged, this, [this, edit] { boxChanged(edit); });
    connectGuarded(gdClient, &QTableWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    connectGuarded(gdClient, &QTableWidget::cellClicked, this, [this](int row, int) {
        // Clicks that land off any row, or that come before initialise has set a host, are
        // ignored.
        if (row >= 0 && m_host)
            m_host->singleClick();
    });
    connectGuarded(gdClient, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row < 0 || !m_host)
            return;
        // The row is stored before the host is told, so MadeBy and ShortName already hold the
        // chosen client when doubleClick runs.
        takeRow(row);
        m_host->doubleClick();
    });
    connectGuarded(cmdDeselect, &QPushButton::clicked, this, [this] { deselect(); });
    // The grid gets its columns before setCaptions runs, because the header loop in setCaptions is
    // bounded by columnCount.
    setupGrid();
    setCaptions();
}

void ucClientSearch::setCaptions()
{
    applyString(1604, QStringLiteral("De-select this client"), [this](const QString& t) { cmdDeselect->setToolTip(t); });
    // In single-click mode one caption serves as both the frame title and the list tooltip. In
    // double-click mode they are two separate strings.
    if (m_singleClick) {
        applyString(2253, QStringLiteral("Click to select client"), [this](const QString& t) {
            frmClientGrid->setTitle(t);
            gdClient->setToolTip(t);
        });
    } else {
        applyString(1602, QStringLiteral("Double-click to select client"),
                    [this](const QString& t) { frmClientGrid->setTitle(t); });
        applyString(2302, QStringLiteral("Double-click to select this client"),
                    [this](const QString& t) { gdClient->setToolTip(t); });
    }
    applyString(1606, QStringLiteral("Firstname:"), [this](const QString& t) { Label1->setText(t); });
    applyString(1471, QStringLiteral("Surname:"), [this](const QString& t) { lblName->setText(t); });
    QStringList headings;
    headings << getString(2250, QStringLiteral("ID")) << getString(2251, QStringLiteral("Client Name"))
             << getString(2252, QStringLiteral("Short Name"));
    // A heading is set only for a column that exists and only when the lookup gave non-empty text.
    // Otherwise the heading from setupGrid stays.
    for (int c = 0; c < headings.size() && c < gdClient->columnCount(); ++c)
        if (!headings.at(c).isEmpty())
            gdClient->setHorizontalHeaderItem(c, new QTableWidgetItem(headings.at(c)));
}

void ucClientSearch::initialise(Database& db, IClientSearch& host)
{
    m_db = &db;
    m_host = &host;
    // initialise always returns the control to double-click mode, even after an earlier
    // singleClick, and it rebuilds the grid's columns.
    m_singleClick = false;
    setupGrid();
}

void ucClientSearch::setupGrid()
{
    // Short Name is given width 0, but takeRow still reads it from column 2.
    setupListGrid(gdClient,
                  {getString(2250, QStringLiteral("ID")), getString(2251, QStringLiteral("Client Name")),
                   getString(2252, QStringLiteral("Short Name"))},
                  {600, 5000, 0});
    // The name column stretches instead of the last one, so Short Name keeps its set width.
    gdClient->horizontalHeader()->setStretchLastSection(false);
    gdClient->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

QString ucClientSearch::FirstName() const
{
    return upperFirst(txtFirstName->text());
}

QString ucClientSearch::Surname() const
{
    return upperFirst(txtSurname->text());
}

QString ucClientSearch::Company() const
{
    return upperFirst(txtCompany->text());
}

void ucClientSearch::singleClick()
{
    m_singleClick = true;
    cmdDeselect->show();
    setCaptions();
}

void ucClientSearch::RefreshGrid()
{
    searchClients();
    txtSurname->setFocus();
}

void ucClientSearch::NameFocus()
{
    txtFirstName->setFocus();
}

QString ucClientSearch::ClientType() const
{
    // A company box that is not empty, even one holding only spaces, gives "C".
    return txtCompany->text().isEmpty() ? QStringLiteral("I") : QStringLiteral("C");
}

bool ucClientSearch::hasName() const
{
    return !txtFirstName->text().isEmpty() || !txtSurname->text().isEmpty() || !txtCompany->text().isEmpty();
}

void ucClientSearch::boxChanged(QLineEdit* edit)
{
    searchClients();
    edit->setFocus();
}

void ucClientSearch::searchClients()
{
    // The chosen ID is dropped first, so a search never leaves a client chosen. Before initialise
    // there is no database, and the list just stays empty.
    m_madeBy = 0;
    clearListGrid(gdClient);
    if (!m_db)
        return;
    const QList<FoundClient> found = findClients(*m_db, txtFirstName->text(), txtSurname->text(),
                                                 txtCompany->text(), txtbbclientid->text());
    // Signals are blocked while rows are added, so selectionChanged cannot fire and pick a row
    // halfway through the fill. The current cell and the selection are cleared while still
    // blocked, so the refilled list shows no choice and m_madeBy stays 0.
    const QSignalBlocker quiet(gdClient);
    const SuspendRedraw redraw(gdClient);
    for (const FoundClient& c : found)
        appendListRow(gdClient, {QString::number(c.BBClientID), c.name, c.shortName},
                      {Qt::AlignRight, Qt::AlignLeft, Qt::AlignLeft});
    gdClient->setCurrentCell(-1, -1);
    gdClient->clearSelection();
    if (m_singleClick)
        cmdDeselect->hide();
}

void ucClientSearch::takeRow(int row)
{
    // Column 0 holds the ID as text. toInt gives 0 for text that is not a number.
    m_madeBy = cellText(gdClient, row, 0).toInt();
    m_shortName = cellText(gdClient, row, 2);
}

void ucClientSearch::selectionChanged()
{
    const QList<QTableWidgetSelectionRange> ranges = gdClient->selectedRanges();
    // More than one range, or a single range covering several rows, counts as no choice, and the
    // whole selection is dropped.
    if (ranges.size() > 1 || (ranges.size() == 1 && ranges.first().rowCount() > 1)) {
        deselect();
        return;
    }
    // An empty selection keeps the previous choice. Only deselect and searchClients reset it.
    if (ranges.isEmpty())
        return;
    takeRow(ranges.first().topRow());
    if (m_singleClick)
        cmdDeselect->show();
}

void ucClientSearch::deselect()
{
    {
        // Signals are blocked so that clearing the selection does not call selectionChanged again.
        // The inner scope ends the blocker before the ID is reset and focus moves.
        const QSignalBlocker quiet(gdClient);
        gdClient->setCurrentCell(-1, -1);
        gdClient->clearSelection();
    }
    m_madeBy = 0;
    if (m_singleClick)
        cmdDeselect->hide();
    txtSurname->setFocus();
}
