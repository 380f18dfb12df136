/*
 * Searches one client ledger table and lists the rows found. buildLedgerFilter turns the criteria
 * into a parameterised where clause, findLedgerRows runs it joined to the client table, and
 * ClientTranSearch reads and checks what its window shows. search keeps the filter in m_filter and
 * then opens a ClientTranList, which reads it back through getSQL to fill its grid, so the filter
 * has to be set before the list is created. askTyped lends the same window to another caller and
 * gives back the boxes as typed. Each window lives on the stack of the function that runs it, and
 * the member pointers are cleared once the modal run ends.
 */
#include "accounts/ClientTranSearch.h"

#include "accounts/AccountsWindows.h"
#include "accounts/dlgClientTranSearch.h"
#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/NumericKeyFilter.h"
#include "app/UnreadRows.h"
#include "app/WidgetHelpers.h"
#include "clients/ViewClient.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "records/ListCells.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>

LedgerFilter buildLedgerFilter(const LedgerCriteria& c)
{
    QStringList conditions;
    LedgerFilter filter;
    // Each condition adds its marker and its param at the same moment, so the markers and the
    // params stay in the same order.
    if (!c.tranType.isEmpty()) {
        conditions << QStringLiteral("clienttran.trantype = ?");
        filter.params << c.tranType;
    }
    if (c.tranNo) {
        conditions << QStringLiteral("clienttran.tranno = ?");
        filter.params << *c.tranNo;
    }
    // The end is made exclusive by taking the following day, so every row of the end date is
    // included: an end on the last day of March becomes trandate before the first of April.
    conditions << QStringLiteral("clienttran.trandate >= ?") << QStringLiteral("clienttran.trandate < ?");
    filter.params << sqlDate(c.start) << sqlDate(c.end.addDays(1));
    if (!c.reference.isEmpty()) {
        // The backslash escape clause is what lets the built pattern match typed % and _
        // characters literally.
        conditions << QStringLiteral("clienttran.reference like ? escape '\\'");
        filter.params << likePrefixPattern(c.reference);
    }
    if (c.amount) {
        // Stored amounts are doubles: equal to the cent.
        conditions << QStringLiteral("abs(clienttran.amount - ?) < 0.005");
        filter.params << *c.amount;
    }
    filter.where = conditions.join(QStringLiteral(" and "));
    return filter;
}

LedgerCriteria defaultLedgerCriteria(const QDate& today)
{
    LedgerCriteria c;
    // Today in mid-March gives an end on the last day of February and a start on its first day;
    // any day in January gives the whole of the previous December.
    const QDate firstOfMonth(today.year(), today.month(), 1);
    c.end = firstOfMonth.addDays(-1);
    c.start = QDate(c.end.year(), c.end.month(), 1);
    return c;
}

QList<LedgerRow> findLedgerRows(Database& db, const LedgerFilter& filter)
{
    // Ties on the date are broken by the ledger key, newest first.
    const QString sql = QStringLiteral("select client.bbclientid, clienttran.trandate, clienttran.trantype, "
                                       "clienttran.tranno, clienttran.amount, clienttran.reference, client.title, "
                                       "client.firstname, client.surname, client.company from clienttran join client "
                                       "on clienttran.bbclientid = client.bbclientid where ")
        + filter.where + QStringLiteral(" order by clienttran.trandate desc, clienttran.bbclienttranid desc");
    // Each cells reader yields nothing for a value that cannot be read, which the grid later shows
    // as a row not read in full.
    const auto fill = [](const Recordset& rs, ListCells& cells, LedgerRow& row) {
        // The client's own key, which the join matched.
        row.BBClientID = qint32(rs.getInt(QStringLiteral("bbclientid")));
        row.tranDate = cells.day(QStringLiteral("trandate"));
        row.tranType = cells.text(QStringLiteral("trantype"));
        row.tranNo = cells.whole(QStringLiteral("tranno"));
        // Client 12 gives "(12) " followed by the formatted name.
        row.client = QLatin1Char('(') + QString::number(row.BBClientID) + QStringLiteral(") ")
            + formatClientName(cells.text(QStringLiteral("title")), cells.text(QStringLiteral("firstname")),
                               cells.text(QStringLiteral("surname")), cells.text(QStringLiteral("company")));
        row.amount = cells.number(QStringLiteral("amount"));
        row.reference = cells.text(QStringLiteral("reference"));
    };
    return readListed<LedgerRow>(db.query(sql, filter.params), fill);
}

void ClientTranSearch::initialise(AppContext& owner)
{
    m_owner = &owner;
    dlgClientTranSearch window;
    m_window = &window;
    // The ledger search filters the keys of its number boxes; the client
    // transactions report borrows the same form without the filters.
    NumericKeyFilter::install(window.txtTranNo, false);
    NumericKeyFilter::install(window.txtAmount, true);
    connectGuarded(window.cmdSearch, &QPushButton::clicked, &window, [this] { search(); });
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::reject);
    // The window opens on the whole previous calendar month.
    const LedgerCriteria defaults = defaultLedgerCriteria(Clock::today());
    fillTranTypes(window, defaults.start, defaults.end);
    Ui::runModal(window);
    m_window = nullptr;
}

std::optional<TypedLedgerCriteria> ClientTranSearch::askTyped(const QDate& start, const QDate& end)
{
    dlgClientTranSearch window;
    fillTranTypes(window, start, end);
    std::optional<TypedLedgerCriteria> chosen;
    // The lambda captures the window and chosen by reference; this holds because runModal blocks
    // until the window closes.
    connectGuarded(window.cmdSearch, &QPushButton::clicked, &window, [&] {
        // With the dates the wrong way round, the message shows and the window stays open.
        if (!datesInOrder(window))
            return;
        TypedLedgerCriteria c;
        // Index 0 is "All", which leaves the type empty.
        if (window.cboTranType->currentIndex() >= 1)
            c.tranType = window.cboTranType->currentText();
        c.tranNo = window.txtTranNo->text();
        c.start = window.dpStart->date();
        c.end = window.dpEnd->date();
        c.reference = window.txtReference->text();
        c.amount = window.txtAmount->text();
        chosen = c;
        window.accept();
    });
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::reject);
    Ui::runModal(window);
    // Nothing comes back when the window was closed by Exit or in any other way without Search.
    return chosen;
}

void ClientTranSearch::fillTranTypes(dlgClientTranSearch& window, const QDate& start, const QDate& end)
{
    // Cleared first, so filling the same window twice does not repeat the types.
    window.cboTranType->clear();
    window.cboTranType->addItems({QStringLiteral("All"), QStringLiteral("INV"), QStringLiteral("PMT"),
                                  QStringLiteral("CRN"), QStringLiteral("JNL")});
    window.cboTranType->setCurrentIndex(0);
    window.dpStart->setDate(start);
    window.dpEnd->setDate(end);
    window.txtTranNo->clear();
    window.txtReference->clear();
    window.txtAmount->clear();
}

bool ClientTranSearch::datesInOrder(const dlgClientTranSearch& window)
{
    // Equal dates pass, which searches a single day.
    if (window.dpEnd->date() >= window.dpStart->date())
        return true;
    Ui::msgBox(QStringLiteral("Start date is after the end date."), MsgButtons::OK, MsgIcon::Critical,
               QStringLiteral("Date error"));
    return false;
}

std::optional<LedgerCriteria> ClientTranSearch::readCriteria(const dlgClientTranSearch& window)
{
    if (!datesInOrder(window))
        return std::nullopt;
    LedgerCriteria c;
    c.start = window.dpStart->date();
    c.end = window.dpEnd->date();
    // Index 0 is "All", so no type condition is added.
    if (window.cboTranType->currentIndex() > 0)
        c.tranType = window.cboTranType->currentText();
    // A box holding only spaces is not empty; it trims to nothing, fails toInt and gets the
    // message.
    if (!window.txtTranNo->text().isEmpty()) {
        bool ok = false;
        // toInt fails on any text that is not a whole number and on numbers beyond the qint32
        // range.
        const qint32 number = window.txtTranNo->text().trimmed().toInt(&ok);
        if (!ok) {
            Ui::msgBox(getString(65824, QStringLiteral("Please enter a whole number for the transaction number.")),
                       MsgButtons::OK, MsgIcon::Critical, getString(65825, QStringLiteral("Invalid number")));
            return std::nullopt;
        }
        c.tranNo = number;
    }
    c.reference = window.txtReference->text();
    if (!window.txtAmount->text().isEmpty()) {
        c.amount = readTypedNumber(window.txtAmount->text());
        if (!c.amount) {
            Ui::msgBox(QStringLiteral("Please enter a valid amount."), MsgButtons::OK, MsgIcon::Critical,
                       QStringLiteral("Invalid amount"));
            return std::nullopt;
        }
    }
    return c;
}

void ClientTranSearch::search()
{
    const std::optional<LedgerCriteria> criteria = readCriteria(*m_window);
    if (!criteria)
        return;
    // m_filter is replaced only when the criteria were accepted, and the list reads it through
    // getSQL.
    m_filter = buildLedgerFilter(*criteria);
    ClientTranList list;
    // The list runs modally inside search; once it closes, the search window is back for another
    // search.
    list.initialise(*m_owner, *this);
}

void ClientTranList::initialise(AppContext& owner, const ClientTranSearch& search)
{
    m_owner = &owner;
    m_search = &search;
    dlgClientTranList window;
    m_window = &window;
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::reject);
    connectGuarded(window.gdTransactions, &QTableWidget::cellDoubleClicked, &window, [this] { rowDoubleClicked(); });
    // Column 0 holds the client key that rowDoubleClicked reads back.
    setupListGrid(window.gdTransactions,
                  {QStringLiteral("ID"), QStringLiteral("Tran Date"), QStringLiteral("Tran Type"),
                   QStringLiteral("Tran No"), QStringLiteral("Client"), QStringLiteral("Amount"),
                   QStringLiteral("Reference")},
                  {0, 1200, 1000, 1000, 3000, 1500, 2000});
    fillTransactions();
    // When nothing matches, only the message shows and the list window never opens.
    if (window.gdTransactions->rowCount() == 0)
        Ui::msgBox(QStringLiteral("No transactions found with this search criteria"), MsgButtons::OK,
                   MsgIcon::Critical, QStringLiteral("No Records found"));
    else
        Ui::runModal(window);
    m_window = nullptr;
}

void ClientTranList::fillTransactions()
{
    QTableWidget* grid = m_window->gdTransactions;
    // Rows not read in full are collected here and reported only after redrawing resumes.
    UnreadRows unread;
    {
        // The redraw suspension is scoped, so it ends before unread.tell shows its message.
        const SuspendRedraw redraw(grid);
        clearListGrid(grid);
        for (const LedgerRow& row : findLedgerRows(m_owner->DB(), m_search->getSQL())) {
            appendListRow(grid,
                          {QString::number(row.BBClientID), cellOf(row.tranDate, listDate), row.tranType,
                           cellOf(row.tranNo, [](qint32 n) { return QString::number(n); }), row.client,
                           cellOf(row.amount, [](double a) { return formatAmount(a); }), row.reference},
                          {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft,
                           Qt::AlignRight, Qt::AlignLeft});
            // rowCount() - 1 is the row just appended.
            unread.note(row.readInFull, grid, grid->rowCount() - 1);
        }
        widenToContents(grid);
        // With no current cell, a double click acts only after a row has been made current;
        // otherwise currentRow is -1 and rowDoubleClicked returns.
        grid->setCurrentCell(-1, -1);
    }
    unread.tell();
}

void ClientTranList::rowDoubleClicked()
{
    QTableWidget* grid = m_window->gdTransactions;
    const int row = grid->currentRow();
    if (row < 0)
        return;
    ViewClient editor;
    // The client is opened from the key text in column 0 of the current row.
    editor.initialise(*m_owner, cellText(grid, row, 0).toInt());
}
