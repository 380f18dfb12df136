// The client editor's accounts and transactions tabs.
#include "clients/ViewClient.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/UnreadRows.h"
#include "app/WorkedOut.h"
#include "app/WidgetHelpers.h"
#include "clients/ClientHooks.h"
#include "clients/dlgClient.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "records/Account.h"
#include "records/ClientTran.h"

#include <QLabel>
#include <QLocale>
#include <QTableWidget>

namespace {

// Only "O" shows as Uninvoiced; any other status, empty included, shows Closed.
QString accountStatusText(const QString& status)
{
    return status == QLatin1String("O") ? QStringLiteral("Uninvoiced") : QStringLiteral("Closed");
}

// One alignment per column of each grid, in header order.
const QList<Qt::Alignment> accountAlign{Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignHCenter};
const QList<Qt::Alignment> tranAlign{Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                     Qt::AlignHCenter, Qt::AlignRight,   Qt::AlignLeft};

} // namespace

void ViewClient::setupAccountGrids()
{
    // The account ID fills both the zero-width first column and the visible second one;
    // accountDoubleClicked reads column 0.
    setupListGrid(m_window->gdAccounts,
                  {QStringLiteral("A/C ID"), QStringLiteral("A/C ID"), QStringLiteral("Reference"),
                   QStringLiteral("Status ")},
                  {0, 1100, 3000, 1000});
    // The first column holds the ledger row's key; tranDoubleClicked reads the type and number
    // from columns 2 and 3.
    setupListGrid(m_window->gdClientTran,
                  {QStringLiteral("ID"), QStringLiteral("Tran Date"), QStringLiteral("Tran Type"),
                   QStringLiteral("Tran No."), QStringLiteral("Amount"), QStringLiteral("Reference")},
                  {0, 1200, 1000, 1000, 1500, 2000});
    // Shows 0 until fillClientTrans sets the ledger balance.
    m_window->lblAccountBalance->setText(formatAmount(0));
}

void ViewClient::fillAccounts()
{
    QTableWidget* grid = m_window->gdAccounts;
    {
        const SuspendRedraw redraw(grid);
        clearListGrid(grid);
        for (const Account::Listed& a : Account::getClientAccounts(*m_db, m_key)) {
            const QString id = QString::number(a.BBAccountID);
            bool readInFull = a.readInFull;
            // Only an open account without a reference is described from its first booking or
            // extra; any other account shows its reference, empty or not.
            const QString shown = a.Status == QLatin1String("O") && a.Reference.isEmpty()
                ? describeAccount(a.BBAccountID, readInFull)
                : a.Reference;
            appendListRow(grid, {id, id, shown, accountStatusText(a.Status)}, accountAlign);
            // The row is noted against this grid when the account, or what described it, could not
            // be read in full.
            m_unread.note(readInFull, grid, grid->rowCount() - 1);
        }
        // "Uninvoiced" is wider than the status column's designed width.
        widenToContents(grid);
        grid->setCurrentCell(-1, -1);
    }
}

// Tries the first booking, then the first extra, and otherwise returns an error text; readInFull
// can only go from true to false here. For example, booking 12 gives "BkID 12 ", then its short
// from date and the guest's name.
QString ViewClient::describeAccount(qint32 accountID, bool& readInFull)
{
    if (const auto booking = Account::getFirstBooking(*m_db, accountID)) {
        readInFull = readInFull && booking->readInFull;
        return QStringLiteral("BkID ") + QString::number(booking->BBBookingID) + QLatin1Char(' ')
            + cellOf(booking->FromDate, shortDateText) + QLatin1Char(' ')
            + formatClientName(QString(), booking->FirstName, booking->Surname, booking->Company);
    }
    if (const auto extra = Account::getFirstExtra(*m_db, accountID)) {
        readInFull = readInFull && extra->readInFull;
        // Quantity and price go through cellOf like the date, so a value that could not be read
        // does not stop the description.
        return cellOf(extra->ExtraDate, shortDateText) + QStringLiteral(" (")
            + cellOf(extra->Qty, [](double q) { return QString::number(q); }) + QStringLiteral(" x ")
            + extra->StockName + QStringLiteral(" @") + cellOf(extra->Price, [](double p) { return formatAmount(p); })
            + QLatin1Char(')');
    }
    return QStringLiteral("Error: could not find any data");
}

void ViewClient::fillClientTrans()
{
    QTableWidget* grid = m_window->gdClientTran;
    // Summed exactly rather than as doubles; balanceKnown turns false at the first amount that
    // could not be read and stays false.
    ExactMoney::Sum balance;
    bool balanceKnown = true;
    {
        const SuspendRedraw redraw(grid);
        clearListGrid(grid);
        for (const ClientTran::LedgerLine& t : ClientTran::getClientLedger(*m_db, m_key)) {
            if (t.Amount)
                balance += *t.Amount;
            balanceKnown = balanceKnown && t.Amount;
            appendListRow(grid,
                          {QString::number(t.BBClientTranID), cellOf(t.TranDate, shortDateText),
                           t.TranType, cellOf(t.TranNo, [](qint32 n) { return QString::number(n); }),
                           cellOf(t.Amount, [](double a) { return formatAmount(a); }), t.Reference},
                          tranAlign);
            m_unread.note(t.readInFull, grid, grid->rowCount() - 1);
        }
        widenToContents(grid);
        grid->setCurrentCell(-1, -1);
    }
    // Every row is listed even when their balance cannot be worked out; an
    // amount that could not be read leaves it empty, said with its row.
    m_balance = balanceKnown ? workedOut([&] { return balance.value(); }) : std::nullopt;
    m_window->lblAccountBalance->setText(m_balance ? formatAmount(*m_balance) : QString());
}

void ViewClient::accountDoubleClicked(int row)
{
    if (row < 0)
        return;
    // Column 0 holds the account ID. The list is refilled afterwards so it shows the account as
    // the form left it, and any unread rows it finds are told.
    clientHooks().accountForm(*m_main, cellText(m_window->gdAccounts, row, 0).toInt(), 0);
    fillAccounts();
    m_unread.tell();
}

void ViewClient::tranDoubleClicked(int row)
{
    if (row < 0)
        return;
    const QString type = cellText(m_window->gdClientTran, row, 2);
    const qint32 tranNo = cellText(m_window->gdClientTran, row, 3).toInt();
    const ClientHooks& hooks = clientHooks();
    // INV and CRN only open views; a PMT refills the ledger when the edit returns true; any other
    // type does nothing.
    if (type == QLatin1String("INV")) {
        hooks.invoiceView(*m_main, tranNo);
    } else if (type == QLatin1String("CRN")) {
        hooks.creditNoteView(*m_main, tranNo);
    } else if (type == QLatin1String("PMT")) {
        if (hooks.paymentTranEdit(*m_main, m_key, tranNo)) {
            fillClientTrans();
            m_unread.tell();
        }
    }
}

void ViewClient::addClientTran()
{
    // Before the client row exists there is no ledger to add to.
    if (m_key == 0)
        return;
    // The ledger is refilled only when the form returns true.
    if (clientHooks().clientTranForm(*m_main, m_key)) {
        fillClientTrans();
        m_unread.tell();
    }
}

void ViewClient::statement()
{
    // A client not yet saved has no statement.
    if (m_key == 0)
        return;
    clientHooks().clientStatement(*m_db, m_key);
}
