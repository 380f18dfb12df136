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
#include "platform/Database.h"
#include "platform/DbDate.h"

#include <QLabel>
#include <QLocale>
#include <QTableWidget>

namespace {

QString text(const Recordset& rs, const char* column)
{
    const QVariant v = rs.value(QLatin1String(column));
    return v.isNull() ? QString() : v.toString();
}

QString shortDate(const Recordset& rs, const char* column)
{
    const QVariant v = rs.value(QLatin1String(column));
    if (v.isNull())
        return QString();
    return shortDateText(DbDate::fromValue(v).date());
}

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
    Recordset rs = m_db->query(QStringLiteral("select bbaccountid, status, reference from account "
                                              "where invoiceto = ? order by status desc, bbaccountid desc"),
                               {m_key});
    for (; !rs.eof(); rs.moveNext()) {
        const qint32 id = qint32(rs.getInt(QStringLiteral("BBAccountID")));
        const QString status = text(rs, "Status");
        const QString reference = text(rs, "Reference");
        const QString shown = status == QLatin1String("O") && reference.isEmpty() ? describeAccount(id) : reference;
        appendListRow(grid, {QString::number(id), QString::number(id), shown, accountStatusText(status)},
                      accountAlign);
    }
    // "Uninvoiced" is wider than the status column's designed width.
    widenToContents(grid);
    grid->setCurrentCell(-1, -1);
}

QString ViewClient::describeAccount(qint32 accountID)
{
    Recordset booking = m_db->query(
        QStringLiteral("select b.bbbookingid, b.fromdate, c.firstname, c.surname, c.company from booking b "
                       "join account a on a.bbaccountid = b.bbaccountid "
                       "join client c on c.bbclientid = a.invoiceto "
                       "where b.bbaccountid = ? order by b.fromdate, b.bbbookingid limit 1"),
        {accountID});
    if (!booking.eof())
        return QStringLiteral("BkID ") + QString::number(booking.getInt(QStringLiteral("BBBookingID")))
            + QLatin1Char(' ') + shortDate(booking, "FromDate") + QLatin1Char(' ')
            + formatClientName(QString(), text(booking, "FirstName"), text(booking, "Surname"),
                               text(booking, "Company"));
    Recordset extra = m_db->query(
        QStringLiteral("select e.extradate, e.qty, e.price, s.stockname from extra e "
                       "join account a on a.bbaccountid = e.bbaccountid "
                       "join client c on c.bbclientid = a.invoiceto "
                       "join stock s on s.bbstockid = e.bbstockid "
                       "where e.bbaccountid = ? order by e.extradate, e.bbextraid limit 1"),
        {accountID});
    if (!extra.eof())
        return shortDate(extra, "ExtraDate") + QStringLiteral(" (")
            + QString::number(extra.value(QStringLiteral("Qty")).toDouble()) + QStringLiteral(" x ")
            + text(extra, "StockName") + QStringLiteral(" @") + formatAmount(extra.value(QStringLiteral("Price")).toDouble())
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
        Recordset rs = m_db->query(QStringLiteral("select bbclienttranid, trandate, trantype, tranno, amount, "
                                                  "reference from clienttran where bbclientid = ? "
                                                  "order by trandate desc, bbclienttranid desc"),
                                   {m_key});
        for (; !rs.eof(); rs.moveNext()) {
            const double amount = rs.value(QStringLiteral("Amount")).toDouble();
            balance += amount;
            appendListRow(grid,
                          {text(rs, "BBClientTranID"), shortDate(rs, "TranDate"), text(rs, "TranType"),
                           text(rs, "TranNo"), formatAmount(amount), text(rs, "Reference")},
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
