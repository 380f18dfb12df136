/*
 * Runs the account editor window. initialise connects each button of a dlgAccount that lives on
 * its own stack to a handler, loads the account and runs the window modally; m_window points at
 * that dialog only for that time. loadAccount fetches the account again, notes its unreadable
 * values in m_unread, refills the items grid and the accommodation, extras and payments totals,
 * then shows the balance and the status. Each write made here (the reference, the invoice-to
 * client) goes through storeAccount with a RowAsRead of what the window showed, and a refusal
 * shows the account again as stored.
 */
#include "accounts/AccountForm.h"

#include "accounts/AccountAsRead.h"
#include "accounts/AccountItemMove.h"
#include "accounts/AccountLines.h"
#include "accounts/ClientStatement.h"
#include "accounts/Extras.h"
#include "accounts/PaymentLink.h"
#include "accounts/Payments.h"
#include "accounts/UnreadAccount.h"
#include "accounts/dlgAccount.h"
#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "app/SharedLookups.h"
#include "app/UnreadRows.h"
#include "app/WidgetHelpers.h"
#include "app/WorkedOut.h"
#include "clients/ViewClient.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Clipboard.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "records/ClientTran.h"
#include "records/ExtrasFromAccount.h"
#include "records/client.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QToolButton>

namespace
{

// Joins the paragraphs of the message boxes below.
const QString crlf = QStringLiteral("\r\n");

// Columns of the items list, counted from 0 (0 holds the item's key, hidden).
constexpr int colKey = 0;
// The room column is empty only on booking lines, so getItemKind reads the kind of a row from it.
constexpr int colRoom = 5;
// One alignment per column, six in all, matching the six headers set in setupGrid.
const QList<Qt::Alignment> itemAlign{Qt::AlignLeft,
                                     Qt::AlignLeft | Qt::AlignVCenter,
                                     Qt::AlignLeft | Qt::AlignVCenter,
                                     Qt::AlignRight | Qt::AlignVCenter,
                                     Qt::AlignCenter,
                                     Qt::AlignLeft | Qt::AlignVCenter};

} // namespace

AccountForm::AccountForm() : m_language([](int id, const QString& name) { changeLanguage(id, name); }) {}

AccountForm::~AccountForm() = default;

Database& AccountForm::db() const
{
    return m_owner->DB();
}

// Everything the window does happens inside this call: the dialog is a local, and Ui::runModal
// returns only when it is closed.
void AccountForm::initialise(AppContext& owner, qint32 BBAccountID, qint32 callerGuestID)
{
    m_owner = &owner;
    m_unread = UnreadRows();
    m_callerGuestID = callerGuestID;
    dlgAccount window;
    m_window = &window;
    // Declared after the dialog, so it is destroyed first: m_window is set back to null before the
    // dialog goes, whether initialise returns or throws, and no later call can reach a dialog that
    // no longer exists.
    struct Release {
        dlgAccount*& w;
        ~Release() { w = nullptr; }
    } release{m_window};

    connectGuarded(window.cmdInvoiceTo, &QToolButton::clicked, &window, [this] { viewInvoiceTo(); });
    connectGuarded(window.cmdInvoiceToChange, &QToolButton::clicked, &window, [this] { changeInvoiceTo(); });
    connectGuarded(window.cmdProforma, &QPushButton::clicked, &window, [this] { proforma(); });
    connectGuarded(window.cmdProformaOpen, &QToolButton::clicked, &window, [this] { openProforma(); });
    connectGuarded(window.cmdInvoice, &QPushButton::clicked, &window, [this] { invoice(); });
    connectGuarded(window.cmdInvoiceOpen, &QToolButton::clicked, &window, [this] { openInvoice(); });
    connectGuarded(window.cmdSaveReference, &QPushButton::clicked, &window, [this] { saveReference(); });
    connectGuarded(window.cmdPayments, &QPushButton::clicked, &window, [this] { payments(); });
    connectGuarded(window.cmdCreditCard, &QPushButton::clicked, &window, [this] { copyPaymentLink(); });
    connectGuarded(window.cmdOpenClose, &QPushButton::clicked, &window, [this] { openClose(); });
    connectGuarded(window.cmdStatement, &QPushButton::clicked, &window, [this] { statement(); });
    // Exit only accepts the dialog, so it needs no guarded handler.
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::accept);
    connectGuarded(window.gdItems, &QTableWidget::cellDoubleClicked, &window,
                   [this](int row, int) { itemDoubleClicked(row); });

    // Filled before the window is shown, so it never opens empty.
    loadAccount(BBAccountID);
    Ui::runModal(window);
}

void AccountForm::loadAccount(qint32 BBAccountID)
{
    // Fetched into a fresh record and then assigned whole, so no value of the account shown before
    // stays in m_account.
    Account fresh;
    fresh.fetch(db(), BBAccountID);
    m_account = fresh;
    // A value of the account that cannot be read is shown empty; every change
    // of the account writes it back, so each is refused while one cannot be read.
    noteUnreadAccount(m_unread, m_account);
    // Needs the InvoiceNo just fetched, so it must follow the fetch.
    readInvoice();
    // Reset before they are worked out again; fillItems and getPaymentsTotal then set them, to
    // nullopt where a value could not be read.
    m_accommodationTotal = 0.0;
    m_extrasTotal = 0.0;
    m_paymentsTotal = 0.0;
    // Numbers of the account shown before must not stay when this one has none.
    m_window->txtProformaNo->clear();
    m_window->txtInvoiceNo->clear();
    m_window->setWindowTitle(getString(1662, QStringLiteral("Invoice Account ID ")) +
                             QString::number(m_account.BBAccountID));
    // The order matters: showAccountDetails fills the items and so the accommodation and extras
    // totals, getPaymentsTotal adds the third, showBalance needs all three, and showStatus ends
    // with enableButtons, which reads the number boxes filled above.
    setupGrid();
    showAccountDetails();
    getPaymentsTotal();
    showBalance();
    showStatus();
    // With no invoice-to client the box is left empty.
    m_window->outInvoiceTo->setText(m_account.InvoiceTo ? getClientName(db(), *m_account.InvoiceTo) : QString());
    m_unread.tell();
}

void AccountForm::setupGrid()
{
    // The first width of 0 hides the key column, which the double-click handler still reads.
    setupListGrid(m_window->gdItems,
                  {QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Description"),
                   QStringLiteral("Amount"), QStringLiteral("BK ID"), QStringLiteral("Room")},
                  {0, 1100, 2500, 1300, 1000, 2500});
}

void AccountForm::showAccountDetails()
{
    fillItems();
    // A missing, zero or negative number leaves the box as loadAccount cleared it, so the Open
    // button beside it stays disabled.
    if (m_account.ProformaNo.value_or(0) > 0)
        m_window->txtProformaNo->setText(QString::number(*m_account.ProformaNo));
    if (m_account.InvoiceNo.value_or(0) > 0)
        m_window->txtInvoiceNo->setText(QString::number(*m_account.InvoiceNo));
    m_window->txtReference->setText(m_account.Reference);
}

void AccountForm::fillItems()
{
    QTableWidget* grid = m_window->gdItems;
    const SuspendRedraw redraw(grid);
    clearListGrid(grid);
    // These snapshots are what storedAsShown checks when asked to check the items as well, as the
    // invoice and the pro forma do.
    m_itemsAsRead = accountItemsAsRead(db(), m_account.BBAccountID);
    // A booking whose nights or an extra whose quantity or price cannot be
    // read leaves its amount and its total empty; the rows are listed all the same.
    const auto amountText = [](double a) { return formatAmount(a); };
    // Amounts are added up in an ExactMoney::Sum and turned into a single double only once, at the
    // end.
    ExactMoney::Sum accommodation;
    bool accommodationKnown = true;
    for (const AccountBookingLine& b : accountBookingLines(db(), m_account.BBAccountID)) {
        if (b.RoomTotal)
            accommodation += *b.RoomTotal;
        // A single unread booking total makes the whole total unknown: nights of 100.00 and one
        // unread booking show an empty total, not 100.00.
        accommodationKnown = accommodationKnown && b.RoomTotal;
        const QString key = QString::number(b.BBBookingID);
        // The booking key goes both into the hidden key column and into the BK ID column; the room
        // cell stays empty, which marks the row as a booking.
        appendListRow(grid,
                      {key, cellOf(b.FromDate, [](const QDateTime& d) { return shortDateText(d.date()); }),
                       QStringLiteral("* ") + bookerDisplayName(b), cellOf(b.RoomTotal, amountText), key, QString()},
                      itemAlign);
        // Nights that cannot be read are named as the booking editor and the
        // balances name them, so a window opened from here does not name them
        // again; an arrival that cannot be read by the line.
        m_unread.note(b.RoomTotal.has_value(), [&] { return listedNightsName(b.BBBookingID); });
        // rowCount() - 1 is the row just appended, so the unread arrival is tied to its own line.
        m_unread.note(b.FromDate.has_value(), grid, grid->rowCount() - 1);
    }
    m_accommodationTotal =
        accommodationKnown ? workedOut([&] { return accommodation.value(); }) : std::nullopt;
    ExactMoney::Sum extras;
    bool extrasKnown = true;
    const auto number = [](qint32 n) { return QString::number(n); };
    for (const ExtrasFromAccount::Listed& e : ExtrasFromAccount::listOnAccount(db(), m_account.BBAccountID)) {
        // An extra counts as priced only when its quantity and its price were both read; an
        // unpriced one adds 0 but makes the extras total unknown. For example, quantity 2 at 12.50
        // gives 25.00 through ExactMoney::times.
        const bool priced = e.Qty && e.Price;
        const double amount = priced ? ExactMoney::times(*e.Qty, *e.Price) : 0;
        extras += amount;
        extrasKnown = extrasKnown && priced;
        // The room column names the room of every extra: an empty one marks a booking line.
        appendListRow(grid,
                      {QString::number(e.BBExtraID), cellOf(e.ExtraDate, shortDateText),
                       cellOf(e.Qty, quantityText) + QStringLiteral(" x ") + e.StockName,
                       priced ? formatAmount(amount) : QString(), cellOf(e.RoomBookingID, number),
                       getGuestRoomName(db(), e.BBGuestID.value_or(0))},
                      itemAlign);
        // Named as the extras list and the balances name it, so that a window
        // opened from here does not name it again.
        m_unread.note(e.readInFull, [&] { return listedExtraName(e); });
    }
    m_extrasTotal = extrasKnown ? workedOut([&] { return extras.value(); }) : std::nullopt;
    // No row is left current after the refill, so nothing looks picked before a double-click.
    grid->setCurrentCell(-1, -1);
    widenToContents(grid);
    m_window->lblAccommodation->setText(cellOf(m_accommodationTotal, amountText));
    m_window->lblExtras->setText(cellOf(m_extrasTotal, amountText));
}

void AccountForm::getPaymentsTotal()
{
    // m_unread is passed in, so payments that cannot be read are noted alongside the account's own
    // values; the total may be nullopt.
    m_paymentsTotal = listedPaymentsTotal(db(), m_account.BBAccountID, m_unread);
    m_window->lblPayments->setText(cellOf(m_paymentsTotal, [](double t) { return formatAmount(t); }));
}

std::optional<double> AccountForm::shownBalance() const
{
    if (!m_accommodationTotal || !m_extrasTotal || !m_paymentsTotal)
        return std::nullopt;
    ExactMoney::Sum balance;
    balance += roundAmount(*m_accommodationTotal);
    balance += roundAmount(*m_extrasTotal);
    balance -= roundAmount(*m_paymentsTotal);
    return workedOut([&] { return balance.value(); });
}

void AccountForm::showBalance()
{
    m_window->outBalance->setText(cellOf(shownBalance(), [](double b) { return formatAmount(b); }));
}

void AccountForm::showStatus()
{
    // Only status "O" counts as open; any other value shows the closed label and shuts the client
    // change and the reference.
    const bool open = m_account.Status == QLatin1String("O");
    m_window->lblStatus->setText(open ? QString()
                                      : QStringLiteral("- Account is ") + accountStatusName(QStringLiteral("C")) +
                                            QStringLiteral(" -"));
    m_window->cmdInvoiceToChange->setEnabled(open);
    m_window->txtReference->setEnabled(open);
    m_window->cmdSaveReference->setEnabled(open);
    // The caption names the status the button leads to: C on an open account, O on a closed one.
    m_window->cmdOpenClose->setText(accountToggleCaption(open ? QStringLiteral("C") : QStringLiteral("O")) +
                                    QStringLiteral(" A/C"));
    enableButtons();
}

void AccountForm::enableButtons()
{
    // Reads the number boxes, so it has to run after they are filled or cleared.
    m_window->cmdProformaOpen->setEnabled(!m_window->txtProformaNo->text().isEmpty());
    m_window->cmdInvoiceOpen->setEnabled(!m_window->txtInvoiceNo->text().isEmpty());
}

void AccountForm::saveReference()
{
    // The reference as shown, on an account still open (the box is shut on a closed one).
    const QString reference = m_window->txtReference->text();
    // What is compared is the reference as loaded, not the text typed, so a reference changed on
    // another PC since loading refuses the save.
    if (!storeAccount(accountStatusAsShown(m_account).shown(QStringLiteral("reference"), m_account.Reference),
                      [&](Account& stored) {
                          stored.Reference = reference;
                          stored.update(db());
                      })) {
        // The account is shown afresh; the reference typed stays, for a retry.
        m_window->txtReference->setText(reference);
        return;
    }
    // Updated only after the commit, so a refused save leaves m_account as it was reloaded.
    m_account.Reference = reference;
    Ui::msgBox(QStringLiteral("Account reference was saved."), MsgButtons::OK, MsgIcon::Information,
               QStringLiteral("Reference saved"));
}

void AccountForm::payments()
{
    // Runs the payments window; once it returns, the payments total and the balance are read again
    // whether or not anything changed.
    Payments list;
    list.initialise(*m_owner, m_account);
    // A payment refused for an account changed on another PC: shown as it is.
    if (list.accountChanged())
        loadAccount(m_account.BBAccountID);
    getPaymentsTotal();
    showBalance();
    m_unread.tell();
    // Comes last, after the new balance is shown, so the offer to invoice works from the payments
    // total just read.
    offerSettledInvoice();
}

void AccountForm::statement()
{
    ClientStatement statement;
    // The statement is for the account's invoice-to client.
    statement.initialise(db(), m_account.invoiceTo());
}

void AccountForm::itemDoubleClicked(int row)
{
    QTableWidget* grid = m_window->gdItems;
    // A row outside the grid is ignored before any of its cells is read.
    if (grid->rowCount() == 0 || row < 0 || row >= grid->rowCount())
        return;
    if (m_account.Status == QLatin1String("C")) {
        Ui::msgBox(QStringLiteral("Cannot move item. This account is closed."), MsgButtons::OK, MsgIcon::Critical,
                   QStringLiteral("Move account item"));
        return;
    }
    // The kind comes from the room cell: empty gives "B" (a booking), anything else gives "X" (an
    // extra).
    const QString kind = getItemKind(cellText(grid, row, colRoom));
    const qint32 itemID = cellText(grid, row, colKey).toInt();
    const AccountItemMove moved = moveAccountItem(*m_owner, kind, itemID, m_account, canMoveToNewAccount(row, kind));
    // A move to a new account switches the window to that account; a refused move shows this
    // account again as stored; any other outcome leaves the window as it is.
    if (moved.newAccountChosen)
        loadAccount(moved.newAccountID);
    else if (moved.refused)
        loadAccount(m_account.BBAccountID);
}

QString AccountForm::getItemKind(const QString& roomText)
{
    return roomText.isEmpty() ? QStringLiteral("B") : QStringLiteral("X");
}

bool AccountForm::canMoveToNewAccount(int row, const QString& kind) const
{
    const QTableWidget* grid = m_window->gdItems;
    // The only item listed may not start a new account; any extra may when there are other rows.
    if (grid->rowCount() == 1)
        return false;
    if (kind == QLatin1String("X"))
        return true;
    // Booking lines come first: the first one stays with the account, any later
    // one may start a new account.
    int bookings = 0;
    // Counts booking rows up to and including this one, which relies on fillItems listing bookings
    // before extras. For rows B, B, X: row 1 counts 2 and may move to a new account, while row 0
    // counts 1 and may not.
    for (int r = 0; r <= row; ++r)
        if (getItemKind(cellText(grid, r, colRoom)) == QLatin1String("B"))
            ++bookings;
    return bookings >= 2;
}

void AccountForm::viewInvoiceTo()
{
    ViewClient view;
    view.initialise(*m_owner, m_account.invoiceTo());
    // Nothing is refreshed unless the client was changed; then the name and the items list are
    // shown again.
    if (!view.ChangesMade)
        return;
    m_window->outInvoiceTo->setText(view.FullName);
    fillItems();
    m_unread.tell();
}

void AccountForm::changeInvoiceTo()
{
    const qint32 id = selectClient(*m_owner);
    // -1 means no client was chosen, and choosing the current client changes nothing.
    if (id == -1 || m_account.InvoiceTo == id)
        return;
    ViewClient view;
    view.initialise(*m_owner, id);
    // Only a client confirmed in the view is stored, and the id written is view.NewClientID, not
    // the id selected.
    if (!view.ChangesMade)
        return;

    // The client shown, on an account still open; its payments' ledger rows
    // are read under the lock, as they are then. A client that could not be
    // read is what the person replaces here: the status alone is compared.
    const RowAsRead shown = m_account.InvoiceTo ? accountAsShown(m_account) : accountStatusAsShown(m_account);
    // The client and the payments' ledger rows are written in the one transaction that
    // storeAccount opens, so both land or neither does.
    const bool stored = storeAccount(shown, [&](Account& account) {
        account.InvoiceTo = view.NewClientID;
        account.update(db());
        movePaymentTrans(view.NewClientID);
    });
    if (!stored)
        return;
    // The record and the name shown change only once the write is stored.
    m_account.InvoiceTo = view.NewClientID;
    m_window->outInvoiceTo->setText(view.FullName);
}

void AccountForm::movePaymentTrans(qint32 invoiceTo)
{
    // The payments' ledger rows follow the account to its new client; both
    // ledgers are matched again, or each would keep runs that no longer net.
    QSet<qint32> clients{invoiceTo};
    // Selects the payment ledger rows (type PMT) whose transaction number is a payment on this
    // account, in key order.
    Recordset rs = db().query(QStringLiteral("select clienttran.* from payment, clienttran"
                                             " where payment.bbpaymentid = clienttran.tranno"
                                             " and clienttran.trantype = 'PMT' and payment.bbaccountid = ?"
                                             " order by clienttran.bbclienttranid"),
                              {m_account.BBAccountID});
    // All rows are read before any is written, so the recordset is read to the end before the rows
    // it returns are updated.
    QList<ClientTran> rows;
    for (; !rs.eof(); rs.moveNext()) {
        ClientTran tran;
        tran.fillFields(rs);
        rows << tran;
    }
    for (ClientTran& tran : rows) {
        // Collects every old client along with the new one, each only once: three rows of client 7
        // moving to client 9 give {7, 9}.
        clients.insert(tran.BBClientID);
        tran.BBClientID = invoiceTo;
        tran.update(db());
    }
    QList<qint32> sorted(clients.begin(), clients.end());
    // Sorted, so the ledgers are matched in a fixed, ascending order of client.
    std::sort(sorted.begin(), sorted.end());
    for (qint32 client : sorted)
        ClientTran::matchTransactions(db(), client);
}

void AccountForm::copyPaymentLink()
{
    client c;
    c.fetch(db(), m_account.invoiceTo());
    // The payment link needs a surname or a company name, an email and a phone number for the
    // invoice-to client.
    if ((c.Surname.isEmpty() && c.Company.isEmpty()) || c.Email.isEmpty() || c.PhoneNo.isEmpty()) {
        Ui::msgBox(getString(2055, QStringLiteral("Please enter a surname/company name, phone number and email for "
                                                  "this client.")) +
                       crlf + crlf +
                       getString(2056, QStringLiteral("Click the green man next to the 'Made By' field and fill out "
                                                      "the client's details.")),
                   MsgButtons::OK, MsgIcon::Critical,
                   getString(2057, QStringLiteral("Client details required for Tendrix.")));
        // Focus goes to the button that opens the client, where the missing details are entered.
        m_window->cmdInvoiceTo->setFocus();
        return;
    }
    // -1 means no booking is linked to this account and 0 means none has been synchronised yet;
    // any other value is used to build the link.
    const qint32 number = PaymentLink::serverBookingID(db(), m_account.BBAccountID);
    if (number == -1) {
        Ui::msgBox(QStringLiteral("You do not have any bookings linked to this account. Cannot generate a tendrix "
                                  "link."),
                   MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Cannot generate link"));
        return;
    }
    if (number == 0) {
        Ui::msgBox(QStringLiteral("Your bookings must first be synchronised with the server before a link can be "
                                  "generated."),
                   MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Cannot generate link"));
        return;
    }
    const QString link = PaymentLink::build(PaymentLink::host(), m_owner->BBID(), number);
    Clipboard::setText(link);
    Ui::msgBox(link + crlf + crlf +
                   getString(2059, QStringLiteral("This link is now on your Windows clipboard. Paste the link into "
                                                  "an email or open your Internet browser and press F6, then "
                                                  "Control-V.")),
               MsgButtons::OK, MsgIcon::Information,
               getString(2060, QStringLiteral("Tendrix link copied to Clipboard.")));
}

void showAccountForm(AppContext& owner, qint32 accountID, qint32 callerGuestID)
{
    // The form lives on this stack only: initialise returns when the window is closed, and the
    // form is destroyed then.
    AccountForm form;
    form.initialise(owner, accountID, callerGuestID);
}
