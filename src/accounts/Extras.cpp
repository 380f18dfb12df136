/*
 * Lists the extras charged to one booked room (by guest ID) in a modal window with their total,
 * and lets the user add, change or delete them. initialise builds a dialog on its own stack frame
 * and points m_window at it only while it runs; loadHeader reads the default account into
 * m_default, then setupGrid and fillGrid fill the list. fillGrid keeps each row as shown in
 * m_listed, so that deleteExtra can demand, under the write lock, that the extra is still as
 * listed. Adding and changing go through ExtraForm, and every action then reloads the header and
 * the list. Rows not read in full gather in m_unread and are told after each fill.
 */
#include "accounts/Extras.h"

#include "accounts/AccountLines.h"
#include "accounts/AccountValidator.h"
#include "accounts/AccountsWindows.h"
#include "accounts/ExtraForm.h"
#include "accounts/UnreadAccount.h"
#include "accounts/dlgExtras.h"
#include "app/AppContext.h"
#include "app/AuditNotes.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "app/Password.h"
#include "app/Refusal.h"
#include "app/SecurityAudit.h"
#include "app/SharedLookups.h"
#include "app/UnreadRows.h"
#include "app/WidgetHelpers.h"
#include "app/WorkedOut.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/Booking.h"
#include "records/Extra.h"
#include "records/ExtrasFromAccount.h"
#include "records/Guest.h"
#include "records/ListCells.h"
#include "records/RecordStore.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Grid column indexes, in the order setupGrid gives the headers; changeExtra and deleteExtra read
// colID and colAccount back from the cells to get the keys they act on.
enum Column { colID, colDate, colDescription, colQty, colAmount, colTotal, colAccount };

} // namespace

QString Extras::buildCaption(const Account& account)
{
    QString caption = QStringLiteral("Guest Extras. Default A/C ID: ") + QString::number(account.BBAccountID);
    if (!account.Reference.isEmpty())
        caption += QStringLiteral(" - ") + account.Reference;
    return caption;
}

Account Extras::getDefaultAccount(Database& db, qint32 guestID)
{
    // Only the accounts are needed: another value of the room or its booking
    // that cannot be read does not keep its extras from being shown.
    Guest guest;
    guest.fetchShown(db, guestID);
    const QString leg = QStringLiteral("guest");
    const QString legKey = QStringLiteral("BBGuestID");
    // The guest's account ID must have been read in every case, while the booking ID is demanded
    // only on the branch that needs it.
    requireRead(guest.Unread, {QStringLiteral("BBAccountID")}, leg, legKey, guestID);
    Account account;
    // An ID below 1 means the room has no account of its own, so the booking's account is fetched
    // instead.
    if (guest.BBAccountID >= 1) {
        account.fetch(db, guest.BBAccountID);
    } else {
        requireRead(guest.Unread, {QStringLiteral("BBBookingID")}, leg, legKey, guestID);
        Booking booking;
        booking.fetchShown(db, guest.BBBookingID);
        requireRead(booking.Unread, {QStringLiteral("BBAccountID")}, QStringLiteral("booking"),
                    QStringLiteral("BBBookingID"), guest.BBBookingID);
        account.fetch(db, booking.BBAccountID);
    }
    return account;
}

void Extras::initialise(AppContext& owner, qint32 guestID)
{
    m_owner = &owner;
    // Reset so that each opening of the window tells its unread rows afresh.
    m_unread = UnreadRows();
    m_db = &owner.DB();
    m_guestID = guestID;
    dlgExtras window;
    // window lives only on this stack frame, so m_window is valid only until runModal returns and
    // is cleared straight after.
    m_window = &window;
    connectGuarded(window.cmdAdd, &QPushButton::clicked, &window, [this] { addExtra(); });
    connectGuarded(window.cmdDelete, &QPushButton::clicked, &window, [this] { deleteExtra(); });
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::accept);
    connectGuarded(window.gdExtras, &QTableWidget::cellDoubleClicked, &window, [this] { changeExtra(); });
    // loadHeader must run before the client name is shown, because that name is read from
    // m_default.
    loadHeader();
    setupGrid();
    fillGrid();
    // A client the default account is invoiced to that cannot be read is
    // shown as none, said once.
    window.outGuest->setText(m_default.InvoiceTo ? getClientName(*m_db, *m_default.InvoiceTo) : QString());
    noteUnreadAccount(m_unread, m_default, {QStringLiteral("InvoiceTo")});
    m_unread.tell();
    window.outRoom->setText(getGuestRoomName(*m_db, guestID));
    Ui::runModal(window);
    // Cleared so that no later call reaches the destroyed dialog.
    m_window = nullptr;
}

void Extras::loadHeader()
{
    // Read again on each call, since an add, change or delete can alter which account is the
    // default, or its reference.
    m_default = getDefaultAccount(*m_db, m_guestID);
    m_window->setWindowTitle(buildCaption(m_default));
}

void Extras::setupGrid()
{
    QTableWidget* grid = m_window->gdExtras;
    // The Extra ID column gets width 0, but cellText still reads its text as the row's key.
    setupListGrid(grid,
                  {getString(1826, QStringLiteral("Extra ID")), getString(1827, QStringLiteral("Date")),
                   getString(1828, QStringLiteral("Description")), getString(1829, QStringLiteral("Qty")),
                   getString(1830, QStringLiteral("Amount")), getString(1750, QStringLiteral("Total")),
                   QStringLiteral("Account ID")},
                  {0, 1000, 2200, 500, 1000, 1000, 1000});
    // Several rows may be selected so that Delete can refuse them.
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void Extras::fillGrid()
{
    QTableWidget* grid = m_window->gdExtras;
    QList<ExtrasFromAccount::Listed> extras;
    {
        // Redraw stays off only while the rows are built; the unread rows are told and the total
        // is shown after this scope has ended.
        const SuspendRedraw redraw(grid);
        clearListGrid(grid);
        m_listed.clear();
        // Every extra of the room, whichever account it sits on, so a row's account can differ
        // from m_default.
        extras = ExtrasFromAccount::listByRoom(*m_db, m_guestID);
        for (const ExtrasFromAccount::Listed& extra : extras) {
            // Kept as shown: a value that could not be read was not shown and decides nothing.
            RowAsRead listed(QStringLiteral("extra"), QStringLiteral("bbextraid"), extra.BBExtraID);
            if (extra.ExtraDate)
                listed.shown(QStringLiteral("extradate"), *extra.ExtraDate);
            if (extra.BBStockID)
                listed.shown(QStringLiteral("bbstockid"), *extra.BBStockID);
            if (extra.Qty)
                listed.shown(QStringLiteral("qty"), *extra.Qty);
            if (extra.Price)
                listed.shown(QStringLiteral("price"), *extra.Price);
            if (extra.BBAccountID)
                listed.shown(QStringLiteral("bbaccountid"), *extra.BBAccountID);
            // Keyed by extra ID, so deleteExtra finds the row it later requires to be unchanged.
            m_listed.insert(extra.BBExtraID, listed);
            appendListRow(grid, listedExtraCells(extra),
                          {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight,
                           Qt::AlignHCenter});
            // The name is built only when the row was not read in full and is told.
            m_unread.note(extra.readInFull, [&] { return listedExtraName(extra); });
        }
        widenToContents(grid);
        // No current row is left after a fill, so Delete asks the user to click an extra until one
        // is picked.
        grid->setCurrentCell(-1, -1);
        grid->clearSelection();
        m_window->cmdDelete->setEnabled(grid->rowCount() > 0);
    }
    m_unread.tell();
    showTotal(extras);
}

void Extras::showTotal(const QList<ExtrasFromAccount::Listed>& extras)
{
    // From the stored values, each unit price in cents as its cell shows it; a
    // quantity or price that could not be read, or a line of a sum no number
    // holds (ExactMoney::keepSumHeld), leaves it empty, said with its row.
    for (const ExtrasFromAccount::Listed& e : extras)
        if (!e.Qty || !e.Price) {
            // A single extra without a readable quantity or price blanks the whole total, not just
            // its own line.
            m_window->lblTotalAmount->clear();
            return;
        }
    const std::optional<double> total = workedOut([&] {
        ExactMoney::Sum sum;
        for (const ExtrasFromAccount::Listed& e : extras)
            sum += ExactMoney::times(*e.Qty, roundAmount(*e.Price));
        return sum.value();
    });
    m_window->lblTotalAmount->setText(total ? formatAmount(*total) : QString());
}

// Empty parts are dropped, so an extra with an unreadable date is named "Extra ID 12 / " followed
// by its item, with no blank part in between.
QString listedExtraName(const ExtrasFromAccount::Listed& extra)
{
    QStringList cells{getString(1826, QStringLiteral("Extra ID")) + QLatin1Char(' ') + QString::number(extra.BBExtraID),
                      cellOf(extra.ExtraDate, shortDateText), extra.StockName};
    cells.removeAll(QString());
    return cells.join(QStringLiteral(" / "));
}

bool Extras::isAccountClosed(qint32 accountID)
{
    // Fetched afresh on every call, so the status is the stored one and not what the window
    // showed.
    Account account;
    account.fetch(*m_db, accountID);
    return account.Status == QLatin1String("C");
}

void Extras::addExtra()
{
    ExtraForm editor;
    // ID 0 opens the editor for a new extra; the header and list are reloaded whatever the editor
    // did.
    editor.initialise(*m_owner, m_guestID, 0);
    loadHeader();
    fillGrid();
}

void Extras::changeExtra()
{
    QTableWidget* grid = m_window->gdExtras;
    const int row = grid->currentRow();
    // -1 when no row is current, as after each fill, so a double-click that leaves no current row
    // does nothing.
    if (row < 0)
        return;
    // The account is taken from the row's own cell, because an extra may sit on an account other
    // than the default.
    if (isAccountClosed(cellText(grid, row, colAccount).toInt())) {
        Ui::msgBox(QStringLiteral("Account is closed. Extra can't be edited. Re-open the account if this is what you "
                                  "intended."),
                   MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Account closed. Cannot edit extras"));
        return;
    }
    ExtraForm editor;
    editor.initialise(*m_owner, m_guestID, cellText(grid, row, colID).toInt());
    loadHeader();
    fillGrid();
}

void Extras::deleteExtra()
{
    // The checks run in a fixed order: right 4, then an empty list, several rows, no row, a closed
    // account, the confirmation and finally the audit reason; any one of them stops the delete.
    if (permissionDenied(*m_owner, 4))
        return;
    QTableWidget* grid = m_window->gdExtras;
    if (grid->rowCount() == 0) {
        Ui::msgBox(getString(1813, QStringLiteral("There are no Extras to delete.")), MsgButtons::OK,
                   MsgIcon::Information, getString(1814, QStringLiteral("No Extras to delete")));
        return;
    }
    const QModelIndexList selected = grid->selectionModel()->selectedRows();
    if (selected.size() > 1) {
        Ui::msgBox(getString(1815, QStringLiteral("Please select only one extra to delete.")), MsgButtons::OK,
                   MsgIcon::Information, getString(1818, QStringLiteral("Select one extra to delete.")));
        return;
    }
    const int row = grid->currentRow();
    // A current row alone is not enough: the selection must also hold a row.
    if (row < 0 || selected.isEmpty()) {
        Ui::msgBox(getString(1816, QStringLiteral("Click on an extra and then delete.")), MsgButtons::OK,
                   MsgIcon::Information, getString(1817, QStringLiteral("No extra selected for delete.")));
        return;
    }
    const qint32 extraID = cellText(grid, row, colID).toInt();
    const qint32 accountID = cellText(grid, row, colAccount).toInt();
    const QString closedText = QStringLiteral("The parent account is closed for this extra. Re-open the account if you "
                                              "want to make changes.");
    const QString closedTitle = QStringLiteral("Account closed for extra");
    if (isAccountClosed(accountID)) {
        Ui::msgBox(closedText, MsgButtons::OK, MsgIcon::Critical, closedTitle);
        return;
    }
    if (Ui::msgBox(getString(1819, QStringLiteral("Are you sure you want to delete this Extra?")), MsgButtons::YesNo,
                   MsgIcon::None, getString(1820, QStringLiteral("Delete Extra?")))
        != MsgAnswer::Yes)
        return;
    SecurityAudit audit;
    audit.User(m_owner->getUser());
    if (!audit.enterReason())
        return;
    // The note is built from the cells as shown, before the transaction; the amount cell holds the
    // unit price as formatted text.
    audit.AuditNote = AuditNotes::extraDeleted(m_default.BBAccountID, cellText(grid, row, colQty),
                                               cellText(grid, row, colDescription),
                                               toDouble(cellText(grid, row, colAmount)));
    // Checked again under the write lock: while the question and the reason
    // were asked, another PC may have removed or moved the extra, or invoiced
    // its account.
    storeOrRefuse(*m_owner, [&] {
        // Takes the write lock first, so the checks below and the delete see no change made by
        // another PC in between.
        ImmediateTransaction tx(*m_db);
        // Refuses unless the extra is still as it was listed.
        m_listed.value(extraID).require(*m_db);
        if (isAccountClosed(accountID))
            throw Refusal(closedText, closedTitle);
        audit.addAudit(*m_db);
        Extra::remove(*m_db, extraID);
        // Run inside the same transaction, so its writes are committed or rolled back together
        // with the delete.
        AccountValidator().validateGuestAccount(*m_db, m_guestID);
        // Any throw before this point leaves tx uncommitted, and its destructor rolls the delete
        // back.
        tx.commit();
    });
    // The list is rebuilt whether the delete was stored or refused.
    fillGrid();
    // Once the last extra has gone, the header is read again.
    if (grid->rowCount() == 0)
        loadHeader();
}

QStringList listedExtraCells(const ExtrasFromAccount::Listed& extra)
{
    const auto amount = [](double a) { return formatAmount(a); };
    // Worked out from the stored quantity and price; it stays empty when either of them could not
    // be read.
    const QString total =
        extra.Qty && extra.Price ? formatAmount(ExactMoney::times(*extra.Qty, *extra.Price)) : QString();
    return {QString::number(extra.BBExtraID), cellOf(extra.ExtraDate, listDate), extra.StockName,
            cellOf(extra.Qty, quantityText), cellOf(extra.Price, amount), total,
            cellOf(extra.BBAccountID, [](qint32 n) { return QString::number(n); })};
}
