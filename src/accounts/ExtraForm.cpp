#include "accounts/ExtraForm.h"

#include "accounts/AccountAsRead.h"
#include "accounts/AccountValidator.h"
#include "accounts/Extras.h"
#include "accounts/UnreadAccount.h"
#include "accounts/dlgExtra.h"
#include "app/AppContext.h"
#include "app/AuditNotes.h"
#include "app/DiaryLib.h"
#include "app/FailureText.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/UnreadRows.h"
#include "app/WidgetHelpers.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/Booking.h"
#include "records/Extra.h"
#include "records/Guest.h"
#include "records/ListCells.h"
#include "records/RecordStore.h"
#include "records/client.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

bool isClosed(const Account& account)
{
    return account.Status == QLatin1String("C");
}

} // namespace

void ExtraForm::initialise(AppContext& owner, qint32 guestID, qint32 extraID)
{
    m_owner = &owner;
    m_db = &owner.DB();
    m_guestID = guestID;
    m_extraID = extraID;
    dlgExtra window;
    m_window = &window;
    m_audit.User(owner.getUser());
    connectGuarded(&window, &dlgExtra::focusIn, &window,
                   [this](QLineEdit* box, Qt::FocusReason reason) { boxFocusIn(box, reason); });
    connectGuarded(&window, &dlgExtra::focusOut, &window, [this](QLineEdit* box) { boxFocusOut(box); });
    connectGuarded(window.cmdSave, &QPushButton::clicked, &window, [this] { save(); });
    QObject::connect(window.cmdCancel, &QPushButton::clicked, &window, &QDialog::reject);
    if (fillStock() && loadAccounts()) {
        bool ok = true;
        if (extraID == 0) {
            m_startingAccount = m_guest.BBAccountID;
            window.dpExtraDate->setDate(Clock::today());
        } else {
            ok = showExtra();
        }
        if (ok) {
            checkAccounts();
            Ui::runModal(window);
        }
    }
    m_window = nullptr;
}

bool ExtraForm::fillStock()
{
    const QList<Stock::Listed> items = Stock::listActive(*m_db);
    if (items.isEmpty()) {
        Ui::msgBox(QStringLiteral("You need to create stock codes on the Setup before you can add extras."),
                   MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Please add Stock on Setup"));
        return false;
    }
    for (const Stock::Listed& item : items) {
        m_window->cboStock->addItem(item.StockName, item.BBStockID);
        m_stock.insert(item.BBStockID, item);
        m_unread.note(item.readInFull, [&] { return item.StockName; });
    }
    m_unread.tell();
    m_window->cboStock->setCurrentIndex(0);
    return true;
}

void ExtraForm::readAccounts()
{
    // Which accounts the room and its booking are on, kept as read: the
    // choice the window offers is made from them.
    m_legAsRead = RowAsRead::read(*m_db, QStringLiteral("guest"), QStringLiteral("bbguestid"), m_guestID,
                                  {QStringLiteral("bbbookingid"), QStringLiteral("bbaccountid")});
    // Only the accounts are needed: another value of the room or its booking
    // that cannot be read does not keep its extras from being added or changed.
    Guest guest;
    guest.fetchShown(*m_db, m_guestID);
    requireRead(guest.Unread, {QStringLiteral("BBBookingID"), QStringLiteral("BBAccountID")},
                QStringLiteral("leg %1").arg(m_guestID));
    m_bookingAsRead = RowAsRead::read(*m_db, QStringLiteral("booking"), QStringLiteral("bbbookingid"),
                                      guest.BBBookingID, {QStringLiteral("bbaccountid")});
    Booking booking;
    booking.fetchShown(*m_db, guest.BBBookingID);
    requireRead(booking.Unread, {QStringLiteral("BBAccountID")}, QStringLiteral("booking %1").arg(guest.BBBookingID));
    m_main = Account();
    m_main.fetch(*m_db, booking.BBAccountID);
    m_guestIsMain = guest.BBAccountID < 1;
    m_guest = m_main;
    if (!m_guestIsMain)
        m_guest.fetch(*m_db, guest.BBAccountID);
}

bool ExtraForm::needsGuestAccount() const
{
    return isClosed(m_main) && (isClosed(m_guest) || m_guestIsMain);
}

bool ExtraForm::loadAccounts()
{
    readAccounts();
    if (!needsGuestAccount())
        return true;
    // The extra needs an open account to go to; the link stays even if the
    // editor is cancelled. Decided again under the write lock, so two PCs
    // opening the editor at once link one account, not two.
    try {
        return linkAtOpening();
    } catch (const DbError& e) {
        if (e.cause() != DbError::Cause::Unreadable)
            throw;
        // The room's guest, whom its own account would be invoiced to, cannot
        // be read: the window opens to show the extra, and Save is off.
        m_window->cmdSave->setEnabled(false);
        Ui::msgBox(dbFailureText(e, getString(66014, QStringLiteral("The booking's account is closed and no account "
                                                                    "of its own could be opened for this room, so "
                                                                    "no extra can be saved here."))),
                   MsgButtons::OK, MsgIcon::Critical, m_window->windowTitle());
        return true;
    }
}

bool ExtraForm::linkAtOpening()
{
    return storeOrRefuse(*m_owner, [this] {
        ImmediateTransaction tx(*m_db);
        readAccounts();
        RowAsRead linked = m_legAsRead;
        if (needsGuestAccount()) {
            const qint32 key = linkGuestAccount();
            m_guest = Account();
            m_guest.fetch(*m_db, key);
            m_guestIsMain = false;
            linked = m_legAsRead.reread(*m_db);
        }
        tx.commit();
        m_legAsRead = linked;
    });
}

qint32 ExtraForm::linkGuestAccount()
{
    // The new account is invoiced to the room's guest, and only the room's
    // account column is written: a count, rate or other value of the room
    // another program damaged is left as it is. A guest that cannot be read
    // gets no account made up for it.
    Guest guest;
    requireRow(guest.fetchShown(*m_db, m_guestID), QStringLiteral("guest"), m_guestID);
    requireRead(guest.Unread, {QStringLiteral("BBClientID")}, QStringLiteral("leg %1").arg(m_guestID));
    const qint32 account = openNewAccount(*m_owner, guest.BBClientID);
    Guest::setAccount(*m_db, m_guestID, account);
    return account;
}

bool ExtraForm::showExtra()
{
    // Every column a save writes back, as the window reads it.
    m_extraAsRead = RowAsRead::read(*m_db, QStringLiteral("extra"), QStringLiteral("bbextraid"), m_extraID,
                                    {QStringLiteral("bbguestid"), QStringLiteral("extradate"),
                                     QStringLiteral("bbstockid"), QStringLiteral("qty"), QStringLiteral("price"),
                                     QStringLiteral("bbaccountid")});
    // Read as its list shows it: a value another program damaged is shown
    // empty and named; what the person gives in its place mends it.
    const std::optional<ExtrasFromAccount::Listed> extra = ExtrasFromAccount::listed(*m_db, m_extraID);
    // Listed a moment ago: removed on another PC since.
    if (!extra) {
        showChangedElsewhere();
        return false;
    }
    showDate(m_window->dpExtraDate, extra->ExtraDate);
    QComboBox* combo = m_window->cboStock;
    int index = extra->BBStockID ? combo->findData(*extra->BBStockID) : -1;
    if (index < 0 && extra->BBStockID) {
        // An item taken off sale stays the extra's item unless the person picks another.
        const qint32 stockID = *extra->BBStockID;
        Stock::Listed old = Stock::listed(*m_db, stockID).value_or(Stock::Listed());
        const QString name =
            old.BBStockID == stockID ? old.StockName : QStringLiteral("Item ") + QString::number(stockID);
        old.BBStockID = stockID;
        old.StockName = name;
        m_stock.insert(stockID, old);
        combo->addItem(name + QStringLiteral(" (inactive)"), stockID);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
    if (extra->Qty)
        showTypedAmount(m_window->txtQty, *extra->Qty);
    if (extra->Price)
        showTypedAmount(m_window->txtPrice, *extra->Price);
    m_oldStockID = cellOf(extra->BBStockID, [](qint32 k) { return QString::number(k); });
    m_oldQty = extra->Qty;
    m_oldPrice = extra->Price;
    m_startingAccount = extra->BBAccountID.value_or(0);
    m_starting = Account();
    m_starting.fetch(*m_db, m_startingAccount);
    if (!extra->readInFull)
        tellNotReadInFull(*extra);
    return true;
}

void ExtraForm::tellNotReadInFull(const ExtrasFromAccount::Listed& extra)
{
    QStringList values;
    if (!extra.ExtraDate)
        values << getString(1827, QStringLiteral("Date"));
    if (!extra.BBStockID)
        values << getString(1828, QStringLiteral("Description"));
    if (!extra.Qty)
        values << getString(1829, QStringLiteral("Qty"));
    if (!extra.Price)
        values << getString(1830, QStringLiteral("Amount"));
    if (!extra.BBAccountID)
        values << getString(1585, QStringLiteral("Account"));
    if (!extra.BBGuestID)
        values << getString(1711, QStringLiteral("Room"));
    // A save writes the day, item, quantity and price from the window, which
    // refuses any of them left empty: those are filled in to save it. The
    // account and the room decide where it is, and are not given here.
    const bool placeRead = extra.BBAccountID && extra.BBGuestID;
    // The extras list it was opened from has named it: not told again.
    if (UnreadRows::toldInOpenWindow(listedExtraName(extra))) {
        if (!placeRead)
            m_window->cmdSave->setEnabled(false);
        return;
    }
    tellShownWithout(placeRead ? nullptr : m_window->cmdSave,
                     placeRead ? getString(66078, QStringLiteral("Some values of this extra cannot be read (they were "
                                                                 "damaged, or written by another program), so they "
                                                                 "are shown empty; fill them in to save it:"))
                               : getString(65993, QStringLiteral("Some values of this extra cannot be read (they were "
                                                                 "damaged, or written by another program), so it is "
                                                                 "shown without them and cannot be saved here:")),
                     values, getString(65994, QStringLiteral("Extra not read in full")));
}

void ExtraForm::checkAccounts()
{
    dlgExtra& w = *m_window;
    if (m_startingAccount == m_main.BBAccountID || m_startingAccount == m_guest.BBAccountID) {
        w.frmGuestAccount->setVisible(true);
        w.frmSpecialAccount->setVisible(false);
        w.opMainAccount->setEnabled(true);
        w.opGuestAccount->setEnabled(true);
        if (!isClosed(m_main) && (m_guestIsMain || !isClosed(m_guest))) {
            if (m_startingAccount == m_main.BBAccountID)
                w.opMainAccount->setChecked(true);
            else
                w.opGuestAccount->setChecked(true);
        } else if (!isClosed(m_main)) {
            w.opGuestAccount->setEnabled(false);
            w.opMainAccount->setChecked(true);
        } else {
            w.opMainAccount->setEnabled(false);
            w.opGuestAccount->setChecked(true);
        }
    } else {
        w.lblSpecialAccount->setText(describeAccount(*m_db, m_startingAccount));
        noteUnreadAccount(m_unread, m_starting, {QStringLiteral("InvoiceTo")});
        m_unread.tell();
        w.frmSpecialAccount->setVisible(true);
        w.frmGuestAccount->setVisible(false);
    }
}

QString ExtraForm::describeAccount(Database& db, qint32 accountID)
{
    Account account;
    account.fetch(db, accountID);
    // A client that cannot be read is left out.
    if (!account.InvoiceTo)
        return QStringLiteral("account: ID ") + QString::number(account.BBAccountID);
    client c;
    c.fetch(db, *account.InvoiceTo);
    return formatClientName(c.Title, c.FirstName, c.Surname, c.Company) + QStringLiteral(" (")
        + QString::number(c.BBClientID) + QStringLiteral(") account: ID ") + QString::number(account.BBAccountID);
}

qint32 ExtraForm::selectedStockID() const
{
    return m_window->cboStock->currentData().toInt();
}

QString ExtraForm::selectedStockName() const
{
    const auto found = m_stock.constFind(selectedStockID());
    return found == m_stock.constEnd() ? m_window->cboStock->currentText() : found->StockName;
}

void ExtraForm::boxFocusIn(QLineEdit* box, Qt::FocusReason reason)
{
    if (box == m_window->txtPrice && typedAmountOf(box) == 0.0) {
        const auto found = m_stock.constFind(selectedStockID());
        // The price put forward is selected, so a price typed replaces it,
        // however the focus came, a click into the empty box too.
        if (found != m_stock.constEnd() && found->Price) {
            showWorkedOutAmount(box, *found->Price);
            SelectAllOnFocus::selectPutForward(box, reason);
        }
    }
}

void ExtraForm::boxFocusOut(QLineEdit* box)
{
    rewriteTypedAmount(box);
}

void ExtraForm::save()
{
    dlgExtra& w = *m_window;
    // A day that could not be read, shown empty, is no day to store.
    if (!showsDate(w.dpExtraDate)) {
        Ui::msgBox(getString(66079, QStringLiteral("Please choose the day of the extra.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(1827, QStringLiteral("Date")));
        w.dpExtraDate->setFocus();
        return;
    }
    if (w.cboStock->currentText().isEmpty() || w.cboStock->currentIndex() < 0) {
        Ui::msgBox(getString(1807, QStringLiteral("Please type in a description.")), MsgButtons::OK, MsgIcon::Critical,
                   getString(1808, QStringLiteral("No description entered.")));
        w.cboStock->setFocus();
        return;
    }
    if (w.txtQty->text().isEmpty()) {
        Ui::msgBox(getString(1809, QStringLiteral("Please type in the quantity.")), MsgButtons::OK, MsgIcon::Critical,
                   getString(1810, QStringLiteral("No quantity entered.")));
        w.txtQty->setFocus();
        return;
    }
    if (w.txtPrice->text().isEmpty()) {
        Ui::msgBox(getString(1811, QStringLiteral("Please type in the item amount.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(1812, QStringLiteral("No item amount entered.")));
        w.txtPrice->setFocus();
        return;
    }
    // saveExtra reads the two boxes once they pass.
    if (!typedAmountOrRefuse(w.txtQty) || !typedAmountOrRefuse(w.txtPrice))
        return;
    // A room or an extra removed or changed on another PC meanwhile is not
    // brought back nor written over: the message, nothing saved, and the
    // window keeps what was typed.
    if (storeOrRefuse(*m_owner, [this] { saveExtra(); }))
        w.accept();
}

void ExtraForm::saveExtra()
{
    dlgExtra& w = *m_window;
    ImmediateTransaction tx(*m_db);
    m_extraAsRead.require(*m_db);
    // An extra there is found by m_extraAsRead; only what the window gives it
    // is written, so its online key, if another program damaged it, is left
    // as it is.
    Extra extra;
    extra.BBExtraID = m_extraID;
    extra.BBGuestID = m_guestID;
    // The account it stays on unless moved below, as read (and compared).
    if (m_extraID != 0)
        extra.BBAccountID = m_startingAccount;
    // The room still booked, and the accounts the window offered still its
    // booking's and its own.
    RowAsRead(QStringLiteral("guest"), QStringLiteral("bbguestid"), m_guestID).require(*m_db);
    m_legAsRead.require(*m_db, chargeRefusedText());
    m_bookingAsRead.require(*m_db, chargeRefusedText());
    // An extra that stays on, or leaves, an account invoiced meanwhile would
    // change what that invoice charged; who the account is invoiced to does
    // not decide the charge.
    if (m_extraID != 0 && m_starting.BBAccountID > 0)
        accountStatusAsShown(m_starting).require(*m_db, chargeRefusedText());
    extra.ExtraDate = DbDate::at(w.dpExtraDate->date());
    extra.BBStockID = selectedStockID();
    extra.Qty = typedAmountOf(w.txtQty).value_or(0);
    extra.Price = typedAmountOf(w.txtPrice).value_or(0);
    if (m_startingAccount == m_main.BBAccountID || m_startingAccount == m_guest.BBAccountID) {
        if (w.opMainAccount->isChecked()) {
            accountStatusAsShown(m_main).require(*m_db, chargeRefusedText());
            extra.BBAccountID = m_main.BBAccountID;
        } else if (!m_guestIsMain) {
            accountStatusAsShown(m_guest).require(*m_db, chargeRefusedText());
            extra.BBAccountID = m_guest.BBAccountID;
        } else {
            extra.BBAccountID = linkGuestAccount();
        }
    }
    if (m_extraID != 0)
        extra.updateCharge(*m_db);
    else
        extra.update(*m_db);
    if (m_extraID != 0
        && (extra.BBStockID != qint32(leadingNumber(m_oldStockID)) || extra.Qty != m_oldQty
            || extra.Price != m_oldPrice)) {
        m_audit.addAudit(*m_db, AuditNotes::extraChanged(m_guest.BBAccountID, m_oldQty, m_oldStockID, m_oldPrice,
                                                         w.txtQty->text(), selectedStockName(),
                                                         extra.Price));
    }
    if (extra.BBAccountID != m_startingAccount) {
        AccountValidator validator;
        validator.validateAccount(*m_db, m_startingAccount, extra.BBAccountID);
        validator.validateGuestAccount(*m_db, m_guestID);
    }
    tx.commit();
}
