#include "accounts/AccountForm.h"

#include "accounts/AccountItemMove.h"
#include "accounts/AccountLines.h"
#include "accounts/ClientStatement.h"
#include "accounts/PaymentLink.h"
#include "accounts/Payments.h"
#include "accounts/dlgAccount.h"
#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "app/SharedLookups.h"
#include "app/WidgetHelpers.h"
#include "clients/ViewClient.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Clipboard.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "records/AccommodationTotal.h"
#include "records/ClientTran.h"
#include "records/ExtrasFromAccount.h"
#include "records/Guest.h"
#include "records/Stock.h"
#include "records/client.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QToolButton>

namespace
{

const QString crlf = QStringLiteral("\r\n");

// Columns of the items list, counted from 0 (0 holds the item's key, hidden).
constexpr int colKey = 0;
constexpr int colRoom = 5;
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

void AccountForm::initialise(AppContext& owner, qint32 BBAccountID, qint32 callerGuestID)
{
    m_owner = &owner;
    m_callerGuestID = callerGuestID;
    dlgAccount window;
    m_window = &window;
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
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::accept);
    connectGuarded(window.gdItems, &QTableWidget::cellDoubleClicked, &window,
                   [this](int row, int) { itemDoubleClicked(row); });

    loadAccount(BBAccountID);
    Ui::runModal(window);
}

void AccountForm::loadAccount(qint32 BBAccountID)
{
    Account fresh;
    fresh.fetch(db(), BBAccountID);
    m_account = fresh;
    m_accommodationTotal = 0;
    m_extrasTotal = 0;
    m_paymentsTotal = 0;
    // Numbers of the account shown before must not stay when this one has none.
    m_window->txtProformaNo->clear();
    m_window->txtInvoiceNo->clear();
    m_window->setWindowTitle(getString(1662, QStringLiteral("Invoice Account ID ")) +
                             QString::number(m_account.BBAccountID));
    setupGrid();
    showAccountDetails();
    getPaymentsTotal();
    showBalance();
    showStatus();
    m_window->outInvoiceTo->setText(getClientName(db(), m_account.InvoiceTo));
}

void AccountForm::setupGrid()
{
    setupListGrid(m_window->gdItems,
                  {QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Description"),
                   QStringLiteral("Amount"), QStringLiteral("BK ID"), QStringLiteral("Room")},
                  {0, 1100, 2500, 1300, 1000, 2500});
}

void AccountForm::showAccountDetails()
{
    fillItems();
    if (m_account.ProformaNo > 0)
        m_window->txtProformaNo->setText(QString::number(m_account.ProformaNo));
    if (m_account.InvoiceNo > 0)
        m_window->txtInvoiceNo->setText(QString::number(m_account.InvoiceNo));
    m_window->txtReference->setText(m_account.Reference);
}

void AccountForm::fillItems()
{
    QTableWidget* grid = m_window->gdItems;
    const SuspendRedraw redraw(grid);
    clearListGrid(grid);
    ExactMoney::Sum accommodation;
    for (const AccountBookingLine& b : accountBookingLines(db(), m_account.BBAccountID)) {
        const double amount = getBookingRoomTotal(db(), b.BBBookingID);
        accommodation += amount;
        const QString key = QString::number(b.BBBookingID);
        appendListRow(grid,
                      {key, shortDateText(b.FromDate.date()), QStringLiteral("* ") + bookerDisplayName(b),
                       formatAmount(amount), key, QString()},
                      itemAlign);
    }
    m_accommodationTotal = accommodation.value();
    ExactMoney::Sum extras;
    for (const Extra& e : ExtrasFromAccount::getExtras(db(), m_account.BBAccountID)) {
        Guest room;
        room.fetch(db(), e.BBGuestID);
        Stock stock;
        stock.fetch(db(), e.BBStockID);
        const double amount = ExactMoney::times(e.Qty, e.Price);
        extras += amount;
        appendListRow(grid,
                      {QString::number(e.BBExtraID), shortDateText(e.ExtraDate.date()),
                       quantityText(e.Qty) + QStringLiteral(" x ") + stock.StockName, formatAmount(amount),
                       QString::number(room.BBBookingID), getGuestRoomName(db(), e.BBGuestID)},
                      itemAlign);
    }
    m_extrasTotal = extras.value();
    grid->setCurrentCell(-1, -1);
    widenToContents(grid);
    m_window->lblAccommodation->setText(formatAmount(m_accommodationTotal));
    m_window->lblExtras->setText(formatAmount(m_extrasTotal));
}

void AccountForm::getPaymentsTotal()
{
    m_paymentsTotal = db().scalar(QStringLiteral("select exact_sum(amount) from payment where bbaccountid = ?"),
                                  {m_account.BBAccountID})
                          .toDouble();
    m_window->lblPayments->setText(formatAmount(m_paymentsTotal));
}

double AccountForm::shownBalance() const
{
    ExactMoney::Sum balance;
    balance += roundAmount(m_accommodationTotal);
    balance += roundAmount(m_extrasTotal);
    balance -= roundAmount(m_paymentsTotal);
    return balance.value();
}

void AccountForm::showBalance()
{
    m_window->outBalance->setText(formatAmount(shownBalance()));
}

void AccountForm::showStatus()
{
    const bool open = m_account.Status == QLatin1String("O");
    m_window->lblStatus->setText(open ? QString()
                                      : QStringLiteral("- Account is ") + accountStatusName(QStringLiteral("C")) +
                                            QStringLiteral(" -"));
    m_window->cmdInvoiceToChange->setEnabled(open);
    m_window->txtReference->setEnabled(open);
    m_window->cmdSaveReference->setEnabled(open);
    m_window->cmdOpenClose->setText(accountToggleCaption(open ? QStringLiteral("C") : QStringLiteral("O")) +
                                    QStringLiteral(" A/C"));
    enableButtons();
}

void AccountForm::enableButtons()
{
    m_window->cmdProformaOpen->setEnabled(!m_window->txtProformaNo->text().isEmpty());
    m_window->cmdInvoiceOpen->setEnabled(!m_window->txtInvoiceNo->text().isEmpty());
}

void AccountForm::saveReference()
{
    Account changed = m_account;
    changed.Reference = m_window->txtReference->text();
    if (!storeAccount([&] { changed.update(db()); }))
        return;
    m_account = changed;
    Ui::msgBox(QStringLiteral("Account reference was saved."), MsgButtons::OK, MsgIcon::Information,
               QStringLiteral("Reference saved"));
}

void AccountForm::payments()
{
    Payments list;
    list.initialise(*m_owner, m_account.BBAccountID);
    getPaymentsTotal();
    showBalance();
    offerSettledInvoice();
}

void AccountForm::statement()
{
    ClientStatement statement;
    statement.initialise(db(), m_account.InvoiceTo);
}

void AccountForm::itemDoubleClicked(int row)
{
    QTableWidget* grid = m_window->gdItems;
    if (grid->rowCount() == 0 || row < 0 || row >= grid->rowCount())
        return;
    if (m_account.Status == QLatin1String("C")) {
        Ui::msgBox(QStringLiteral("Cannot move item. This account is closed."), MsgButtons::OK, MsgIcon::Critical,
                   QStringLiteral("Move account item"));
        return;
    }
    const QString kind = getItemKind(cellText(grid, row, colRoom));
    const qint32 itemID = cellText(grid, row, colKey).toInt();
    const AccountItemMove moved = moveAccountItem(*m_owner, kind, itemID, m_account, canMoveToNewAccount(row, kind));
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
    if (grid->rowCount() == 1)
        return false;
    if (kind == QLatin1String("X"))
        return true;
    // Booking lines come first: the first one stays with the account, any later
    // one may start a new account.
    int bookings = 0;
    for (int r = 0; r <= row; ++r)
        if (getItemKind(cellText(grid, r, colRoom)) == QLatin1String("B"))
            ++bookings;
    return bookings >= 2;
}

void AccountForm::viewInvoiceTo()
{
    ViewClient view;
    view.initialise(*m_owner, m_account.InvoiceTo);
    if (!view.ChangesMade)
        return;
    m_window->outInvoiceTo->setText(view.FullName);
    fillItems();
}

void AccountForm::changeInvoiceTo()
{
    const qint32 id = selectClient(*m_owner);
    if (id == -1 || id == m_account.InvoiceTo)
        return;
    ViewClient view;
    view.initialise(*m_owner, id);
    if (!view.ChangesMade)
        return;

    Account changed = m_account;
    changed.InvoiceTo = view.NewClientID;
    const bool stored = storeAccount([&] {
        changed.update(db());
        movePaymentTrans(changed.InvoiceTo);
    });
    if (!stored)
        return;
    m_account = changed;
    m_window->outInvoiceTo->setText(view.FullName);
}

void AccountForm::movePaymentTrans(qint32 invoiceTo)
{
    // The payments' ledger rows follow the account to its new client; both
    // ledgers are matched again, or each would keep runs that no longer net.
    QSet<qint32> clients{invoiceTo};
    Recordset rs = db().query(QStringLiteral("select clienttran.* from payment, clienttran"
                                             " where payment.bbpaymentid = clienttran.tranno"
                                             " and clienttran.trantype = 'PMT' and payment.bbaccountid = ?"
                                             " order by clienttran.bbclienttranid"),
                              {m_account.BBAccountID});
    QList<ClientTran> rows;
    for (; !rs.eof(); rs.moveNext()) {
        ClientTran tran;
        tran.fillFields(rs);
        rows << tran;
    }
    for (ClientTran& tran : rows) {
        clients.insert(tran.BBClientID);
        tran.BBClientID = invoiceTo;
        tran.update(db());
    }
    QList<qint32> sorted(clients.begin(), clients.end());
    std::sort(sorted.begin(), sorted.end());
    for (qint32 client : sorted)
        ClientTran::matchTransactions(db(), client);
}

void AccountForm::copyPaymentLink()
{
    client c;
    c.fetch(db(), m_account.InvoiceTo);
    if ((c.Surname.isEmpty() && c.Company.isEmpty()) || c.Email.isEmpty() || c.PhoneNo.isEmpty()) {
        Ui::msgBox(getString(2055, QStringLiteral("Please enter a surname/company name, phone number and email for "
                                                  "this client.")) +
                       crlf + crlf +
                       getString(2056, QStringLiteral("Click the green man next to the 'Made By' field and fill out "
                                                      "the client's details.")),
                   MsgButtons::OK, MsgIcon::Critical,
                   getString(2057, QStringLiteral("Client details required for Tendrix.")));
        m_window->cmdInvoiceTo->setFocus();
        return;
    }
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
    AccountForm form;
    form.initialise(owner, accountID, callerGuestID);
}
