#pragma once

#include "app/LanguageSubscription.h"
#include "app/RowAsRead.h"
#include "app/UnreadRows.h"
#include "records/Account.h"
#include "records/Invoice.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class AppContext;
class Database;
class dlgAccount;

// The account editor: the items charged to one account, its totals and
// balance, the invoice-to client, the pro forma and invoice numbers and the
// reference; issuing pro formas and invoices, closing and re-opening (with
// the credit note), moving items, the payments and the statement. Every
// action is stored at once, each as one transaction; callers re-read what
// they show after initialise returns. Every change of the account row runs
// write-locked and first finds, as this window showed them, the columns that
// decide it (an invoice also the items listed, a re-opening the invoice it
// reverses): one changed on another PC meanwhile (invoiced, re-opened,
// re-priced there) is refused with nothing stored and no number used, and
// the window shows the account afresh. What the action does not decide by
// (the online key the synchronisation stamps) is written back as stored.
class AccountForm
{
public:
    AccountForm();
    ~AccountForm();
    AccountForm(const AccountForm&) = delete;
    AccountForm& operator=(const AccountForm&) = delete;

    // callerGuestID: the booked room the booking editor showed (0 from
    // elsewhere); kept, not used.
    void initialise(AppContext& owner, qint32 BBAccountID, qint32 callerGuestID);

    // The account as the window shows it.
    const Account& account() const { return m_account; }

    // "B" for a line with an empty room column, "X" otherwise.
    static QString getItemKind(const QString& roomText);

private:
    // The window's controls run these, during initialise.
    void loadAccount(qint32 BBAccountID);
    void saveReference();
    void payments();
    void statement();
    void invoice();
    void openInvoice();
    void proforma();
    void openProforma();
    void openClose();
    void itemDoubleClicked(int row);
    void viewInvoiceTo();
    void changeInvoiceTo();
    void copyPaymentLink();

    // The generation itself: number, invoice, its lines, its ledger row and the
    // closed account in one transaction; the workbook after the commit.
    void generateInvoice(bool ask);
    // Credit note, its ledger row and the re-opened account in one transaction.
    void reopenAccount();

    Database& db() const;
    void setupGrid();
    void showAccountDetails();
    void fillItems();
    void getPaymentsTotal();
    // The balance as the three labels show it: their figures, each at the
    // cent, added up exactly; a balance of 0.004 shows 0.00 and is settled.
    // Nothing when one of them is empty (an amount could not be read).
    std::optional<double> shownBalance() const;
    void showBalance();
    void showStatus();
    void enableButtons();
    bool canMoveToNewAccount(int row, const QString& kind) const;
    bool confirmReprint();
    void printDocument(const QString& type);
    void openDocument(const QString& type);
    void offerSettledInvoice();
    void closeAccount();
    // Inside the write lock: throws a Refusal unless the account's columns in
    // shown (and, withItems, the items listed) are as the window showed them;
    // then the account as stored, for the action to change and write back.
    Account storedAsShown(const RowAsRead& shown, bool withItems = false);
    // write, on the account as stored, in one write-locked transaction after
    // storedAsShown; false when refused (the window then shows the stored account).
    bool storeAccount(const RowAsRead& shown, const std::function<void(Account&)>& write);
    // The invoice the account names, as read: what a re-opening reverses.
    void readInvoice();
    // The ledger rows of the account's payments go to invoiceTo.
    void movePaymentTrans(qint32 invoiceTo);

    AppContext* m_owner = nullptr;
    dlgAccount* m_window = nullptr;
    Account m_account;
    QList<RowAsRead> m_itemsAsRead;
    RowAsRead m_invoiceAsRead;
    std::optional<Invoice> m_invoice;
    qint32 m_callerGuestID = 0;
    std::optional<double> m_accommodationTotal = 0.0;
    std::optional<double> m_extrasTotal = 0.0;
    std::optional<double> m_paymentsTotal = 0.0;
    LanguageSubscription m_language;
    // The items not read in full, each told once while the window is open.
    UnreadRows m_unread;
};

// Entry points: the booking editor's account and guest-account buttons, the
// client editor's account list and the account list open the editor here.
void showAccountForm(AppContext& owner, qint32 accountID, qint32 callerGuestID = 0);
