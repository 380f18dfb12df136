// The client editor's accounts and transactions tabs.
#include "clients/ViewClient.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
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

QString accountStatusText(const QString& status)
{
    return status == QLatin1String("O") ? QStringLiteral("Uninvoiced") : QStringLiteral("Closed");
}

const QList<Qt::Alignment> accountAlign{Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignHCenter};
const QList<Qt::Alignment> tranAlign{Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                     Qt::AlignHCenter, Qt::AlignRight,   Qt::AlignLeft};

} // namespace

void ViewClient::setupAccountGrids()
{
    setupListGrid(m_window->gdAccounts,
                  {QStringLiteral("A/C ID"), QStringLiteral("A/C ID"), QStringLiteral("Reference"),
                   QStringLiteral("Status ")},
                  {0, 1100, 3000, 1000});
    setupListGrid(m_window->gdClientTran,
                  {QStringLiteral("ID"), QStringLiteral("Tran Date"), QStringLiteral("Tran Type"),
                   QStringLiteral("Tran No."), QStringLiteral("Amount"), QStringLiteral("Reference")},
                  {0, 1200, 1000, 1000, 1500, 2000});
    m_window->lblAccountBalance->setText(formatAmount(0));
}

void ViewClient::fillAccounts()
{
    QTableWidget* grid = m_window->gdAccounts;
    const SuspendRedraw redraw(grid);
    clearListGrid(grid);
    for (const Account& a : Account::getClientAccounts(*m_db, m_key)) {
        const QString id = QString::number(a.BBAccountID);
        const QString shown =
            a.Status == QLatin1String("O") && a.Reference.isEmpty() ? describeAccount(a.BBAccountID) : a.Reference;
        appendListRow(grid, {id, id, shown, accountStatusText(a.Status)}, accountAlign);
    }
    // "Uninvoiced" is wider than the status column's designed width.
    widenToContents(grid);
    grid->setCurrentCell(-1, -1);
}

QString ViewClient::describeAccount(qint32 accountID)
{
    if (const auto booking = Account::getFirstBooking(*m_db, accountID))
        return QStringLiteral("BkID ") + QString::number(booking->BBBookingID) + QLatin1Char(' ')
            + shortDateText(booking->FromDate) + QLatin1Char(' ')
            + formatClientName(QString(), booking->FirstName, booking->Surname, booking->Company);
    if (const auto extra = Account::getFirstExtra(*m_db, accountID))
        return shortDateText(extra->ExtraDate) + QStringLiteral(" (") + QString::number(extra->Qty)
            + QStringLiteral(" x ") + extra->StockName + QStringLiteral(" @") + formatAmount(extra->Price)
            + QLatin1Char(')');
    return QStringLiteral("Error: could not find any data");
}

void ViewClient::fillClientTrans()
{
    QTableWidget* grid = m_window->gdClientTran;
    ExactMoney::Sum balance;
    {
        const SuspendRedraw redraw(grid);
        clearListGrid(grid);
        for (const ClientTran& t : ClientTran::getClientLedger(*m_db, m_key)) {
            balance += t.Amount;
            appendListRow(grid,
                          {QString::number(t.BBClientTranID), shortDateText(t.TranDate.date()), t.TranType,
                           QString::number(t.TranNo), formatAmount(t.Amount), t.Reference},
                          tranAlign);
        }
        widenToContents(grid);
        grid->setCurrentCell(-1, -1);
    }
    // Every row is listed even when their balance cannot be worked out.
    m_balance = workedOut([&] { return balance.value(); });
    m_window->lblAccountBalance->setText(m_balance ? formatAmount(*m_balance) : QString());
}

void ViewClient::accountDoubleClicked(int row)
{
    if (row < 0)
        return;
    clientHooks().accountForm(*m_main, cellText(m_window->gdAccounts, row, 0).toInt(), 0);
    fillAccounts();
}

void ViewClient::tranDoubleClicked(int row)
{
    if (row < 0)
        return;
    const QString type = cellText(m_window->gdClientTran, row, 2);
    const qint32 tranNo = cellText(m_window->gdClientTran, row, 3).toInt();
    const ClientHooks& hooks = clientHooks();
    if (type == QLatin1String("INV")) {
        hooks.invoiceView(*m_main, tranNo);
    } else if (type == QLatin1String("CRN")) {
        hooks.creditNoteView(*m_main, tranNo);
    } else if (type == QLatin1String("PMT")) {
        if (hooks.paymentTranEdit(*m_main, m_key, tranNo))
            fillClientTrans();
    }
}

void ViewClient::addClientTran()
{
    // Before the client row exists there is no ledger to add to.
    if (m_key == 0)
        return;
    if (clientHooks().clientTranForm(*m_main, m_key))
        fillClientTrans();
}

void ViewClient::statement()
{
    if (m_key == 0)
        return;
    clientHooks().clientStatement(*m_db, m_key);
}
