/*
 * Lists the distinct company, phone and first address line combinations held on client rows,
 * narrowed by a prefix as the user types, and passes the one picked back to the client editor. On
 * OK or a double-click the chosen list row is matched again against the client table. The
 * lowest-keyed matching client supplies what the accessors return, and the editor copies it in
 * through updateClientView.
 */
#include "clients/CompanyLk.h"

#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"
#include "clients/ClientFinder.h"
#include "clients/ViewClient.h"
#include "clients/dlgCompanylk.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "records/ListCells.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

QString text(const Recordset& rs, const char* column)
{
    const QVariant v = rs.value(QLatin1String(column));
    return v.isNull() ? QString() : v.toString();
}

} // namespace

void CompanyLk::initialise(Database& db, ViewClient& receiver)
{
    m_db = &db;
    m_receiver = &receiver;
    dlgCompanylk window;
    m_window = &window;
    connectGuarded(window.txtCompanySearch, &QLineEdit::textChanged, &window, [this](const QString& t) {
        // Clearing the box starts no search, so the grid keeps the rows of the last non-empty one.
        if (!t.isEmpty())
            searchCompanies(t);
    });
    connectGuarded(window.gdCompany, &QTableWidget::cellDoubleClicked, &window, [this] {
        if (m_window->gdCompany->rowCount() > 0)
            ok();
    });
    connectGuarded(window.cmdOK, &QPushButton::clicked, &window, [this] { ok(); });
    QObject::connect(window.cmdCancel, &QPushButton::clicked, &window, &QDialog::close);
    setupGrid();
    searchCompanies(QString());
    Ui::runModal(window);
    m_window = nullptr;
}

void CompanyLk::setupGrid()
{
    // The first column has width 0 and holds empty text in every row, so the data starts at column
    // 1, where fetchCompany reads it.
    setupListGrid(m_window->gdCompany,
                  {QString(), getString(1784, QStringLiteral("Name")), getString(1785, QStringLiteral("Phone No.")),
                   getString(1786, QStringLiteral("Address"))},
                  {0, 3000, 2500, 2500});
}

void CompanyLk::searchCompanies(const QString& prefix)
{
    QTableWidget* grid = m_window->gdCompany;
    clearListGrid(grid);
    // ifnull in both the grouping and the ordering puts a null phone or address in the same group
    // as an empty one, so each combination is listed once; backslash is the escape character of
    // the like pattern.
    Recordset rs = m_db->query(
        QStringLiteral("select company, ifnull(phoneno, '') as phoneno, ifnull(add1, '') as add1 from client "
                       "where company <> '' and company like ? escape '\\' "
                       "group by company, ifnull(phoneno, ''), ifnull(add1, '') "
                       "order by company, ifnull(phoneno, ''), ifnull(add1, '')"),
        {likePrefix(prefix)});
    for (; !rs.eof(); rs.moveNext())
        appendListRow(grid, {QString(), text(rs, "Company"), text(rs, "PhoneNo"), text(rs, "Add1")});
    // No row is current, so with several rows ok() waits until the user picks one.
    grid->setCurrentCell(-1, -1);
}

bool CompanyLk::fetchCompany(int row)
{
    const QTableWidget* grid = m_window->gdCompany;
    // Compares ifnull(…, '') with the cell text, so a row listed with a blank phone matches
    // clients whose phone is null or empty.
    Recordset rs = m_db->query(
        QStringLiteral("select company, phoneno, add1, add2, vatno, bbratesheetid from client "
                       "where company = ? and ifnull(phoneno, '') = ? and ifnull(add1, '') = ? "
                       "order by bbclientid limit 1"),
        {cellText(grid, row, 1), cellText(grid, row, 2), cellText(grid, row, 3)});
    if (rs.eof())
        return false;
    m_company = text(rs, "Company");
    m_phoneNo = text(rs, "PhoneNo");
    m_add1 = text(rs, "Add1");
    m_add2 = text(rs, "Add2");
    m_vatNo = text(rs, "VatNo");
    m_rateSheetID = ListCells(rs).whole<qint16>(QStringLiteral("BBRateSheetID"));
    return true;
}

void CompanyLk::ok()
{
    QTableWidget* grid = m_window->gdCompany;
    if (grid->rowCount() == 0) {
        m_window->txtCompanySearch->setFocus();
        return;
    }
    // A single listed row is taken without being clicked.
    if (grid->rowCount() == 1)
        grid->setCurrentCell(0, 1);
    if (grid->currentRow() < 0 || grid->selectedRanges().size() > 1) {
        m_window->txtCompanySearch->setFocus();
        return;
    }
    // A company no longer found leaves the editor as it was.
    if (fetchCompany(grid->currentRow()))
        m_receiver->updateClientView(*this);
    m_window->close();
}
