/*
 * Lists one account's payments in a grid with their total, and opens the payment editor to add or
 * change one, reading the list again afterwards. The dialog lives on initialise's stack, and
 * m_window points at it only while runModal runs. The free functions work out the figures other
 * windows show beside an account, its payments total and its balance, summed through ExactMoney.
 * They give nothing when any part cannot be read, while the UnreadRows passed in gathers the names
 * of what could not be read.
 */
#include "accounts/Payments.h"

#include "accounts/AccountLines.h"
#include "accounts/Extras.h"
#include "accounts/PaymentForm.h"
#include "accounts/dlgPayments.h"
#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "app/UnreadRows.h"
#include "app/WidgetHelpers.h"
#include "app/WorkedOut.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "records/ExtrasFromAccount.h"
#include "records/Payment.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace
{

// One alignment per column, in setupGrid's order: ID, date, type, reference, amount.
const QList<Qt::Alignment> paymentAlign{Qt::AlignLeft, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter,
                                        Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter};

} // namespace

Payments::Payments() : m_language([](int id, const QString& name) { changeLanguage(id, name); }) {}

void Payments::initialise(AppContext& owner, const Account& account)
{
    m_owner = &owner;
    // A fresh gatherer for each opening, so rows told in an earlier opening are told again.
    m_unread = UnreadRows();
    m_account = account;
    m_accountChanged = false;
    dlgPayments window;
    m_window = &window;
    // Clears m_window on any way out of initialise, an exception included, so no pointer to the
    // destroyed dialog is left behind.
    struct Release {
        dlgPayments*& w;
        ~Release() { w = nullptr; }
    } release{m_window};
    connectGuarded(window.cmdAddPayment, &QPushButton::clicked, &window, [this] { addPayment(); });
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::reject);
    connectGuarded(window.gdPayment, &QTableWidget::cellDoubleClicked, &window,
                   [this](int row, int) { paymentDoubleClicked(row); });
    setupGrid();
    fillGrid();
    Ui::runModal(window);
}

void Payments::setupGrid()
{
    // The ID column gets width 0, yet paymentDoubleClicked still reads the key back from its cell.
    setupListGrid(m_window->gdPayment,
                  {getString(1878, QStringLiteral("Payment ID")), getString(1827, QStringLiteral("Date")),
                   getString(1796, QStringLiteral("Type")), getString(1879, QStringLiteral("Reference")),
                   getString(1830, QStringLiteral("Amount"))},
                  {0, 1000, 1000, 2000, 1000});
}

void Payments::fillGrid()
{
    QTableWidget* grid = m_window->gdPayment;
    {
        // The block ends the redraw suspension before the unread rows are told and the total is
        // shown.
        const SuspendRedraw redraw(grid);
        clearListGrid(grid);
        for (const Payment::Listed& p : Payment::listOnAccount(m_owner->DB(), m_account.BBAccountID)) {
            appendListRow(grid,
                          {QString::number(p.BBPaymentID), cellOf(p.PaymentDate, shortDateText),
                           paymentTypeName(p.PaymentType), p.Reference,
                           cellOf(p.Amount, [](double a) { return formatAmount(a); })},
                          paymentAlign);
            // Named as the account and booking editors name it, so that a list
            // opened from them does not name it again.
            m_unread.note(p.readInFull, [&] { return listedPaymentName(p); });
        }
        // No row starts out current.
        grid->setCurrentCell(-1, -1);
        widenToContents(grid);
    }
    m_unread.tell();
    showTotal();
}

void Payments::showTotal()
{
    // Each payment counts as listed, at the cent; an amount that could not be
    // read leaves the total empty, said with its row.
    ExactMoney::Sum total;
    for (int row = 0; row < m_window->gdPayment->rowCount(); ++row) {
        // The total is added up from the amount column's text as the grid shows it. For example,
        // cells "10.00" and "5.50" give 15.50, and an empty grid shows the formatted 0.
        const QString amount = cellText(m_window->gdPayment, row, 4);
        if (amount.isEmpty()) {
            m_window->lblTotal->clear();
            return;
        }
        total += toDouble(amount);
    }
    m_window->lblTotal->setText(formatAmount(total.value()));
}

void Payments::addPayment()
{
    PaymentForm form;
    // Key 0 opens the editor on a new payment.
    form.initialise(*m_owner, m_account, 0);
    if (form.accountChanged()) {
        // Told so: the next payment goes onto the account as it is now.
        m_accountChanged = true;
        Account now;
        // If the account can no longer be fetched, the copy read earlier is kept.
        if (now.fetch(m_owner->DB(), m_account.BBAccountID))
            m_account = now;
    }
    fillGrid();
}

void Payments::paymentDoubleClicked(int row)
{
    // No current payment (the list was just filled, or is empty): nothing to open.
    if (row < 0 || row >= m_window->gdPayment->rowCount())
        return;
    PaymentForm form;
    // The payment's key comes from column 0 of the double-clicked row.
    form.initialise(*m_owner, m_account, cellText(m_window->gdPayment, row, 0).toInt());
    fillGrid();
}

std::optional<double> listedPaymentsTotal(Database& db, qint32 accountKey, UnreadRows& unread)
{
    ExactMoney::Sum total;
    bool known = true;
    for (const Payment::Listed& p : Payment::listOnAccount(db, accountKey)) {
        // Summing goes on past an unreadable amount so that every such payment is still noted.
        if (p.Amount)
            total += *p.Amount;
        known = known && p.Amount;
        unread.note(p.readInFull, [&] { return listedPaymentName(p); });
    }
    // A single unknown amount gives nothing, even though the readable ones were summed.
    return known ? workedOut([&] { return total.value(); }) : std::nullopt;
}

QString listedPaymentName(const Payment::Listed& p)
{
    QStringList cells{getString(1878, QStringLiteral("Payment ID")) + QLatin1Char(' ') + QString::number(p.BBPaymentID),
                      cellOf(p.PaymentDate, shortDateText), paymentTypeName(p.PaymentType), p.Reference};
    // Dropping empty parts means an unreadable date or an empty reference leaves no bare
    // separator, so the name shrinks to the parts that were read.
    cells.removeAll(QString());
    return cells.join(QStringLiteral(" / "));
}

QString listedNightsName(qint32 bookingKey)
{
    return getString(65950, QStringLiteral("The nightly rates of booking %1")).arg(bookingKey);
}

std::optional<double> listedBalanceOnAccount(Database& db, qint32 accountKey, UnreadRows& unread)
{
    ExactMoney::Sum balance;
    bool known = true;
    for (const AccountBookingLine& b : accountBookingLines(db, accountKey)) {
        if (b.RoomTotal)
            balance += *b.RoomTotal;
        known = known && b.RoomTotal;
        // A booking counts as read in full here just when its room total could be read.
        unread.note(b.RoomTotal.has_value(), [&] { return listedNightsName(b.BBBookingID); });
    }
    for (const ExtrasFromAccount::Listed& e : ExtrasFromAccount::listOnAccount(db, accountKey)) {
        const bool priced = e.Qty && e.Price;
        if (priced)
            balance += ExactMoney::times(*e.Qty, *e.Price);
        known = known && priced;
        unread.note(priced, [&] { return listedExtraName(e); });
    }
    const std::optional<double> paid = listedPaymentsTotal(db, accountKey, unread);
    // All three loops run before giving up, so every unreadable part is gathered. For example,
    // nights 300, extras 2 times 12.50 and 150 paid give 300 + 25 - 150 = 175.
    if (!known || !paid)
        return std::nullopt;
    balance -= *paid;
    return workedOut([&] { return balance.value(); });
}
