/*
 * Finds accounts for the search window and lists them. AccountSearch reads its controls on demand
 * into an AccountCriteria. Each Search opens an AccountsList, which calls findAccounts with the
 * criteria read at that moment and refills itself after an account editor closes. findAccounts
 * builds one SQL statement, appending a clause and its parameter for each criterion that is set,
 * so placeholders and parameters stay in the same order.
 */
#include "accounts/AccountSearch.h"

#include "accounts/AccountForm.h"
#include "accounts/AccountsWindows.h"
#include "accounts/dlgAccountSearch.h"
#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "app/WidgetHelpers.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>
#include <limits>

namespace {

// The whole number nearest to the leading number of the text, kept in range.
qint32 idValue(const QString& text)
{
    // Clamping before the conversion means a huge typed number such as 99999999999 becomes the
    // largest qint32 instead of an out-of-range conversion.
    const double value = leadingNumber(text);
    if (value >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (value <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return toInteger32(value);
}

} // namespace

QList<AccountRow> findAccounts(Database& db, const AccountCriteria& c)
{
    // The inner join on invoiceto drops an account whose invoice-to client row is missing; "where
    // 1 = 1" lets every later filter start with "and".
    QString sql = QStringLiteral("select a.bbaccountid, a.reference, a.status, cl.bbclientid, cl.title, cl.firstname, "
                                 "cl.surname, cl.company from account a join client cl on a.invoiceto = cl.bbclientid "
                                 "where 1 = 1");
    Database::Params params;
    // An id of zero or below adds no filter.
    if (c.accountID > 0) {
        sql += QStringLiteral(" and a.bbaccountid = ?");
        params << c.accountID;
    }
    // Each non-empty text adds a LIKE clause with backslash as the escape character, with its
    // pattern from likePrefixPattern. The parameter is pushed in the same step as its clause, so
    // positions match.
    const auto prefix = [&](const char* column, const QString& typed) {
        if (typed.isEmpty())
            return;
        sql += QStringLiteral(" and ") + QLatin1String(column) + QStringLiteral(" like ? escape '\\'");
        params << likePrefixPattern(typed);
    };
    prefix("cl.surname", c.surname);
    prefix("cl.company", c.company);
    prefix("a.reference", c.reference);
    if (!c.status.isEmpty()) {
        sql += QStringLiteral(" and a.status = ?");
        params << c.status;
    }
    if (c.upTo.isValid()) {
        // Bookings arriving on the day count: stored dates carry a time of day.
        sql += QStringLiteral(" and exists (select 1 from booking b where b.bbaccountid = a.bbaccountid "
                              "and b.fromdate < ?)");
        // For a day D the bound is the day after D, so a booking stored at any time on D still
        // falls below it.
        params << sqlDate(c.upTo.addDays(1));
    }
    sql += QStringLiteral(" order by a.bbaccountid desc");
    QList<AccountRow> rows;
    for (Recordset rs = db.query(sql, params); !rs.eof(); rs.moveNext()) {
        AccountRow row;
        row.BBAccountID = qint32(rs.getInt(QStringLiteral("bbaccountid")));
        row.client = QLatin1Char('(') + QString::number(rs.getInt(QStringLiteral("bbclientid"))) + QStringLiteral(") ")
            + formatClientName(fieldText(rs, QStringLiteral("title")), fieldText(rs, QStringLiteral("firstname")),
                               fieldText(rs, QStringLiteral("surname")), fieldText(rs, QStringLiteral("company")));
        row.reference = fieldText(rs, QStringLiteral("reference"));
        // The stored status code is turned into its display name here.
        row.status = accountStatusName(fieldText(rs, QStringLiteral("status")));
        rows.append(row);
    }
    return rows;
}

void AccountSearch::initialise(AppContext& owner)
{
    m_owner = &owner;
    // The dialog lives on this stack frame, so m_window is valid only while runModal runs and is
    // cleared afterwards.
    dlgAccountSearch window;
    m_window = &window;
    connectGuarded(window.cmdSearch, &QPushButton::clicked, &window, [this] { search(); });
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::reject);
    setDefaults();
    Ui::runModal(window);
    m_window = nullptr;
}

void AccountSearch::setDefaults()
{
    // The combo holds the names for O and C, in that order, with the first selected; getStatus
    // maps the selected entry back to a code.
    m_window->cboStatus->clear();
    m_window->cboStatus->addItem(accountStatusName(QStringLiteral("O")));
    m_window->cboStatus->addItem(accountStatusName(QStringLiteral("C")));
    m_window->cboStatus->setCurrentIndex(0);
    m_window->dpUpTo->setDate(Clock::today());
}

qint32 AccountSearch::getAccountID() const
{
    return idValue(m_window->txtAccountID->text());
}

QString AccountSearch::getSurname() const
{
    return m_window->txtSurname->text();
}

QString AccountSearch::getCompany() const
{
    return m_window->txtCompany->text();
}

QString AccountSearch::getReference() const
{
    return m_window->txtReference->text();
}

QString AccountSearch::getUpToDate() const
{
    // Any nonzero leading number in the id box drops the date filter, so a lookup of one account
    // ignores its arrivals.
    if (leadingNumber(m_window->txtAccountID->text()) != 0)
        return QString();
    return m_window->dpUpTo->date().toString(Qt::ISODate);
}

QString AccountSearch::getStatus() const
{
    // The same test as the date: a typed id drops the status filter too.
    if (leadingNumber(m_window->txtAccountID->text()) != 0)
        return QString();
    return accountStatusCodeAt(*m_window->cboStatus);
}

AccountCriteria AccountSearch::criteria() const
{
    AccountCriteria c;
    c.accountID = getAccountID();
    c.surname = getSurname();
    c.company = getCompany();
    c.reference = getReference();
    c.status = getStatus();
    const QString upTo = getUpToDate();
    // The date travels as ISO text and is parsed back; an empty string leaves upTo invalid, so no
    // booking filter applies.
    if (!upTo.isEmpty())
        c.upTo = QDate::fromString(upTo, Qt::ISODate);
    return c;
}

void AccountSearch::search()
{
    // A positive id clears the text boxes first, so the list filters by the account alone; the
    // getters have already dropped status and date.
    if (getAccountID() > 0) {
        m_window->txtSurname->clear();
        m_window->txtCompany->clear();
        m_window->txtReference->clear();
    }
    AccountsList list;
    // The list reads its criteria through this search object, which outlives it for the length of
    // this call.
    list.initialise(*m_owner, *this);
}

void AccountsList::initialise(AppContext& owner, const AccountSearch& search)
{
    m_owner = &owner;
    m_search = &search;
    dlgAccountsList window;
    m_window = &window;
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::reject);
    connectGuarded(window.gdAccounts, &QTableWidget::cellDoubleClicked, &window, [this] { accountDoubleClicked(); });
    setupGrid();
    fillAccounts();
    // When nothing is found, only a message is shown and the list window never opens.
    if (window.gdAccounts->rowCount() == 0)
        Ui::msgBox(QStringLiteral("No accounts found with this search criteria"), MsgButtons::OK, MsgIcon::Critical,
                   QStringLiteral("No Records found"));
    else
        Ui::runModal(window);
    m_window = nullptr;
}

void AccountsList::setupGrid()
{
    // The first column has width 0 and holds the id that a double click reads back; the second
    // column shows the same id.
    setupListGrid(m_window->gdAccounts,
                  {QStringLiteral("A/C ID"), QStringLiteral("A/C ID"), QStringLiteral("Client"),
                   QStringLiteral("Reference"), QStringLiteral("Status")},
                  {0, 1100, 3000, 2000, 1000});
}

void AccountsList::fillAccounts()
{
    QTableWidget* grid = m_window->gdAccounts;
    const SuspendRedraw redraw(grid);
    clearListGrid(grid);
    for (const AccountRow& row : findAccounts(m_owner->DB(), m_search->criteria())) {
        const QString id = QString::number(row.BBAccountID);
        appendListRow(grid, {id, id, row.client, row.reference, row.status},
                      {Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignHCenter});
    }
    widenToContents(grid);
    // Clearing the current cell leaves currentRow at -1 until a row is picked, which
    // accountDoubleClicked treats as nothing to open.
    grid->setCurrentCell(-1, -1);
}

void AccountsList::accountDoubleClicked()
{
    QTableWidget* grid = m_window->gdAccounts;
    const int row = grid->currentRow();
    if (row < 0)
        return;
    // After the editor returns, the list is filled again with criteria re-read from the search
    // window, so changes to status or reference appear.
    showAccountForm(*m_owner, cellText(grid, row, 0).toInt());
    fillAccounts();
}
