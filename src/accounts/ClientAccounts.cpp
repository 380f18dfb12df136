/*
 * Runs the modal window that moves one booking or extra off its account. initialise keeps the
 * item, its account and that account's client, lists the client's other open accounts and wires
 * three ways out: another account of the same client, a new account for it, or another client.
 * Each way ends in moveItemToAccount, which checks that the accounts and the item are still as
 * listed, moves the item and validates the accounts in one write-locked transaction. Once
 * initialise returns, newAccountID and refused tell the caller what happened.
 */
#include "accounts/ClientAccounts.h"

#include "accounts/AccountAsRead.h"
#include "accounts/AccountValidator.h"
#include "accounts/AccountsWindows.h"
#include "accounts/dlgClientAccounts.h"
#include "accounts/dlgClientAccounts2.h"
#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "app/Refusal.h"
#include "app/SharedLookups.h"
#include "app/UnreadRows.h"
#include "clients/ViewClient.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/Booking.h"
#include "records/Extra.h"
#include "records/ListCells.h"
#include "records/RecordStore.h"
#include "records/client.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

QString shortDate(const QDateTime& d)
{
    return listDate(d.date());
}

// Negative, so it is never taken for a real key: newAccountChosen counts only keys of 1 or more.
constexpr qint32 createAccount = -1;  // chosen: a new account of the target client

} // namespace

void ClientAccounts::initialise(AppContext& owner, const QString& itemKind, qint32 itemID, const Account& account,
                                bool allowNewAccount)
{
    m_owner = &owner;
    m_db = &owner.DB();
    m_itemKind = itemKind;
    m_itemID = itemID;
    m_account = account;
    // The item's client; the same-client buttons move the item among its accounts.
    m_invoiceTo = account.invoiceTo();
    // The item's own account is left out, so it is never offered as a target.
    m_otherAccounts = fetchOtherOpenAccounts(*m_db, m_invoiceTo, account.BBAccountID);
    // The window lives on this stack frame; m_window points at it only while runModal runs.
    dlgClientAccounts window;
    m_window = &window;
    showItem();
    window.cmdNewAccount->setVisible(allowNewAccount);
    // Reset before the window runs, so a window closed with Exit reports no new account and no
    // refusal.
    m_newAccountID = 0;
    m_refused = false;
    // The chosen key, left in m_newAccountID by chooseAccount, is the target; the window closes
    // even when the move is refused, and refused() tells of that.
    connectGuarded(window.cmdAccountChange, &QPushButton::clicked, &window, [this] {
        if (chooseAccount(m_otherAccounts, false)) {
            m_targetClient = m_invoiceTo;
            moveItemToAccount(m_newAccountID);
            m_window->accept();
        }
    });
    // A "No" to the question leaves the window open with nothing moved.
    connectGuarded(window.cmdNewAccount, &QPushButton::clicked, &window, [this] {
        if (!confirmNewAccount())
            return;
        m_targetClient = m_invoiceTo;
        moveItemToAccount(createAccount);
        m_window->accept();
    });
    // changeInvoiceTo closes the window only when a move went ahead.
    connectGuarded(window.cmdInvoiceToChange, &QPushButton::clicked, &window, [this] { changeInvoiceTo(); });
    // Exit closes the window without moving anything.
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::reject);
    Ui::runModal(window);
    m_window = nullptr;
}

// moveToClient passes 0 for exceptAccount to list the open accounts of the client it moves to.
QList<qint32> ClientAccounts::fetchOtherOpenAccounts(Database& db, qint32 clientID, qint32 exceptAccount)
{
    QList<qint32> keys;
    for (Recordset rs = db.query(QStringLiteral("select bbaccountid from account where invoiceto = ? and bbaccountid <> ?"
                                                " and status = 'O' order by bbaccountid"),
                                 {clientID, exceptAccount});
         !rs.eof(); rs.moveNext())
        keys.append(qint32(rs.getInt(QStringLiteral("bbaccountid"))));
    return keys;
}

QString ClientAccounts::bookingDescription(Database& db, qint32 bookingID)
{
    // The booking is joined to the client who made it: with either row missing the query is empty
    // and the error text is answered.
    Recordset rs = db.query(QStringLiteral("select booking.bbbookingid, booking.fromdate, booking.todate, client.* "
                                           "from booking, client where booking.madeby = client.bbclientid "
                                           "and booking.bbbookingid = ?"),
                            {bookingID});
    if (rs.eof())
        return QStringLiteral("Error - for BK ID ") + QString::number(bookingID);
    // A value another program damaged is left out, as the lists leave its cell empty.
    ListCells cells(rs);
    // The result has the form "BkID 12 arriving <from> - <to> <client name>", dates as listDate
    // shows them.
    return QStringLiteral("BkID ") + QString::number(bookingID) + QStringLiteral(" arriving ")
        + cellOf(cells.dateTime(QStringLiteral("fromdate")), shortDate) + QStringLiteral(" - ")
        + cellOf(cells.dateTime(QStringLiteral("todate")), shortDate) + QLatin1Char(' ')
        + formatClientName(fieldText(rs, QStringLiteral("title")), fieldText(rs, QStringLiteral("firstname")),
                           fieldText(rs, QStringLiteral("surname")), fieldText(rs, QStringLiteral("company")));
}

QString ClientAccounts::extraDescription(Database& db, qint32 extraID)
{
    // An extra whose stock row is missing matches no row and gives the error text.
    Recordset rs = db.query(QStringLiteral("select extra.*, stock.stockname from extra, stock "
                                           "where extra.bbstockid = stock.bbstockid and extra.bbextraid = ?"),
                            {extraID});
    if (rs.eof())
        return QStringLiteral("Error - for Extra ID - ") + QString::number(extraID);
    ListCells cells(rs);
    // The result has the form "Extra - <date> (2 x <stock name> @3.50)": the quantity as a plain
    // number, the price rounded by roundAmount to two decimals.
    return QStringLiteral("Extra - ") + cellOf(cells.dateTime(QStringLiteral("extradate")), shortDate)
        + QStringLiteral(" (") + cellOf(cells.number(QStringLiteral("qty")), [](double q) { return QString::number(q); })
        + QStringLiteral(" x ") + fieldText(rs, QStringLiteral("stockname")) + QStringLiteral(" @")
        + cellOf(cells.number(QStringLiteral("price")),
                 [](double p) { return QString::number(roundAmount(p), 'f', 2); })
        + QLatin1Char(')');
}

QString ClientAccounts::accountDescription(Database& db, qint32 accountID)
{
    // An account's first booking by arrival, departure and key describes it; without a booking,
    // its first extra does; with neither, the text is empty and the chooser shows only "A/C ID n -
    // ".
    const QVariant booking = db.scalar(
        QStringLiteral("select bbbookingid from booking where bbaccountid = ? order by fromdate, todate, bbbookingid"),
        {accountID});
    if (!booking.isNull())
        return bookingDescription(db, booking.toInt());
    // Only the first extra's key, in the order of the account's extras: a
    // value of another extra that cannot be read does not stop the choice.
    const QVariant extra = db.scalar(
        QStringLiteral("select bbextraid from extra where bbaccountid = ? order by extradate, bbextraid"), {accountID});
    if (!extra.isNull())
        return extraDescription(db, extra.toInt());
    return QString();
}

QString ClientAccounts::itemDescription() const
{
    // Any kind other than "B" is described as an extra.
    return m_itemKind == QLatin1String("B") ? bookingDescription(*m_db, m_itemID) : extraDescription(*m_db, m_itemID);
}

void ClientAccounts::showItem()
{
    m_window->lblItem->setText(itemDescription());
    // The account is named by key and, when it has one, its reference, as "ID 7 / <reference>".
    QString text = QStringLiteral("ID ") + QString::number(m_account.BBAccountID);
    if (!m_account.Reference.isEmpty())
        text += QStringLiteral(" / ") + m_account.Reference;
    m_window->lblInvoiceMessage->setText(QStringLiteral("On account ") + text + QStringLiteral(" will be invoiced to:"));
    client c;
    c.fetch(*m_db, m_invoiceTo);
    m_window->lblInvoiceTo->setText(formatClientName(c.Title, c.FirstName, c.Surname, c.Company));
    // The button to pick another account shows only when the client has another open account.
    m_window->cmdAccountChange->setVisible(!m_otherAccounts.isEmpty());
}

bool ClientAccounts::chooseAccount(const QList<qint32>& keys, bool withCreate)
{
    dlgClientAccounts2 window;
    window.cmdCreateAccount->setVisible(withCreate);
    for (const qint32 key : keys)
        window.cboAccounts->addItem(QStringLiteral("A/C ID ") + QString::number(key) + QStringLiteral(" - ")
                                    + accountDescription(*m_db, key));
    window.cboAccounts->setCurrentIndex(0);
    // chosenIndex is the combo index plus 1, so 0 means nothing was chosen; with an empty combo,
    // index -1 gives 0 too.
    int chosenIndex = 0;
    bool create = false;
    // The lambdas hold references to locals, which is sound only because runModal blocks until the
    // window closes.
    connectGuarded(window.cmdSelect, &QPushButton::clicked, &window, [&] {
        chosenIndex = window.cboAccounts->currentIndex() + 1;
        window.accept();
    });
    QObject::connect(window.cmdCancel, &QPushButton::clicked, &window, &QDialog::reject);
    connectGuarded(window.cmdCreateAccount, &QPushButton::clicked, &window, [&] {
        if (confirmNewAccount()) {
            create = true;
            window.accept();
        }
    });
    Ui::runModal(window);
    // A confirmed create wins over any selection and leaves createAccount in m_newAccountID for
    // moveItemToAccount to replace.
    if (create) {
        m_newAccountID = createAccount;
        return true;
    }
    // Selecting combo index 2 gives chosenIndex 3 and so keys.at(2); the range test also turns
    // away an index past the list.
    if (chosenIndex > 0 && chosenIndex <= keys.size()) {
        m_newAccountID = keys.at(chosenIndex - 1);
        return true;
    }
    return false;
}

bool ClientAccounts::confirmNewAccount()
{
    return Ui::msgBox(QStringLiteral("Are you sure you want to move this item to a new account for this client?"),
                      MsgButtons::YesNoDefaultNo, MsgIcon::None, QStringLiteral("Move this item to new account?"))
        == MsgAnswer::Yes;
}

void ClientAccounts::changeInvoiceTo()
{
    qint32 chosen = selectClient(*m_owner);
    // -1, or the client the item is already invoiced to, ends with nothing done and the window
    // still open.
    if (chosen == -1 || chosen == m_invoiceTo)
        return;
    // 0 opens the client editor for a new client; only a saved one, read from NewClientID, goes
    // on.
    if (chosen == 0) {
        ViewClient editor;
        editor.initialise(*m_owner, 0);
        if (!editor.ChangesMade)
            return;
        chosen = editor.NewClientID;
    }
    if (moveToClient(chosen))
        m_window->accept();
}

bool ClientAccounts::moveToClient(qint32 clientID)
{
    // 0 leaves out no account: every open account of that client is counted.
    const QList<qint32> open = fetchOtherOpenAccounts(*m_db, clientID, 0);
    m_targetClient = clientID;
    // The search lists active clients only; a new client is active too.
    m_targetClientAsShown = activeClientAsShown(clientID);
    // No open account means a new one; exactly one is taken without a question; with several, the
    // chooser also offers to create one, and a cancel there returns false and keeps the window
    // open.
    if (open.isEmpty()) {
        moveItemToAccount(createAccount);
    } else if (open.size() == 1) {
        moveItemToAccount(open.first());
    } else {
        if (!chooseAccount(open, true))
            return false;
        moveItemToAccount(m_newAccountID);
    }
    return true;
}

void ClientAccounts::moveItemToAccount(qint32 target)
{
    // The new account, the move and the validations land together or not at
    // all, write-locked from the start: an item removed, or moved to another
    // account, on another PC since the list was read is refused, never
    // brought back as an empty row; so is a move off or onto an account
    // invoiced (or handed to another client) there meanwhile.
    const bool moved = storeOrRefuse(*m_owner, [&] {
        ImmediateTransaction tx(*m_db);
        // The source account must still be as it was read when the window opened.
        accountAsShown(m_account).require(*m_db, itemMoveRefusedText());
        // An existing target must still be an open account of the target client; a new account for
        // another client needs that client still active as shown; a new account for the item's own
        // client has no further check here.
        if (target != createAccount)
            listedOpenAccount(target, m_targetClient).require(*m_db, itemMoveRefusedText());
        else if (m_targetClient != m_invoiceTo)
            // A new account is not opened for a client retired or removed meanwhile.
            m_targetClientAsShown.require(*m_db);
        const bool isBooking = m_itemKind == QLatin1String("B");
        // The item still on the account the window listed it on.
        RowAsRead(isBooking ? QStringLiteral("booking") : QStringLiteral("extra"),
                  isBooking ? QStringLiteral("bbbookingid") : QStringLiteral("bbextraid"), m_itemID)
            .shown(QStringLiteral("bbaccountid"), m_account.BBAccountID)
            .require(*m_db);
        AccountValidator validator;
        if (isBooking) {
            Booking booking;
            requireRow(booking.fetch(*m_db, m_itemID), QStringLiteral("booking"), m_itemID);
            // The new account is opened only after the item row is found, inside the same
            // transaction, so a refusal rolls it back with the rest.
            if (target == createAccount)
                target = openNewAccount(*m_owner, m_targetClient);
            // The old key is taken before it is overwritten, so validateBooking can move the
            // booking's extras still on it and check their rooms again.
            const qint32 oldAccount = booking.BBAccountID;
            booking.BBAccountID = target;
            booking.update(*m_db);
            validator.validateBooking(*m_db, booking, oldAccount);
        } else {
            Extra extra;
            requireRow(extra.fetch(*m_db, m_itemID), QStringLiteral("extra"), m_itemID);
            if (target == createAccount)
                target = openNewAccount(*m_owner, m_targetClient);
            extra.BBAccountID = target;
            extra.update(*m_db);
            // An extra moved off an account may change which account its room should point at, so
            // the room is checked again.
            validator.validateGuestAccount(*m_db, extra.BBGuestID);
        }
        // Closes the source account, its payments going to the target, once it holds nothing; for
        // a booking validateBooking has already done this for the same pair of accounts.
        validator.validateAccount(*m_db, m_account.BBAccountID, target);
        tx.commit();
    });
    // target is captured by reference, so after a move that created an account it holds the new
    // account's key.
    m_newAccountID = moved ? target : 0;
    m_refused = !moved;
}
