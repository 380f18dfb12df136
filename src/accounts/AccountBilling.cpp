// The account editor's billing: invoices and pro formas, closing and
// re-opening with the credit note.
#include "accounts/AccountForm.h"

#include "accounts/AccountAsRead.h"
#include "accounts/AccountIssue.h"
#include "accounts/DocumentNumbering.h"
#include "accounts/UnreadAccount.h"
#include "accounts/dlgAccount.h"
#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "documents/InvoicePrint.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/Invoice.h"
#include "records/RecordStore.h"

#include <QLineEdit>

namespace
{

const QString crlf = QStringLiteral("\r\n");
const QString generateTitle = QStringLiteral("Generate invoice?");

bool yes(const QString& text, const QString& title, MsgIcon icon = MsgIcon::Question)
{
    return Ui::msgBox(text, MsgButtons::YesNo, icon, title) == MsgAnswer::Yes;
}

QString accountChangedText()
{
    return getString(65502, QStringLiteral("This account was changed on another PC after this window read it, so "
                                           "nothing was stored and no number was used. The window now shows the "
                                           "account as it is."));
}

} // namespace

Account AccountForm::storedAsShown(const RowAsRead& shown, bool withItems)
{
    const QString text = accountChangedText();
    shown.require(db(), text);
    if (withItems)
        for (const RowAsRead& rows : m_itemsAsRead)
            rows.require(db(), text);
    Account stored;
    requireRow(stored.fetch(db(), m_account.BBAccountID), QStringLiteral("account"), m_account.BBAccountID);
    return stored;
}

bool AccountForm::storeAccount(const RowAsRead& shown, const std::function<void(Account&)>& write)
{
    const bool stored = storeOrRefuse(*m_owner, [&] {
        ImmediateTransaction t(db());
        Account account = storedAsShown(shown);
        write(account);
        t.commit();
    });
    if (!stored)
        loadAccount(m_account.BBAccountID);
    return stored;
}

void AccountForm::readInvoice()
{
    m_invoice.reset();
    m_invoiceAsRead = RowAsRead();
    if (m_account.InvoiceNo.value_or(0) <= 0)
        return;
    m_invoiceAsRead =
        RowAsRead::read(db(), QStringLiteral("invoice"), QStringLiteral("invoiceno"), *m_account.InvoiceNo,
                        {QStringLiteral("bbclientid"), QStringLiteral("amount"), QStringLiteral("vat")});
    // Read as shown: a value that cannot be read is named, and the credit note
    // reversing the invoice is refused until it can be.
    Invoice inv;
    if (inv.fetchShown(db(), *m_account.InvoiceNo)) {
        m_invoice = inv;
        noteUnreadInvoice(m_unread, inv);
    }
}

void AccountForm::invoice()
{
    if (!m_window->txtInvoiceNo->text().isEmpty()) {
        if (confirmReprint())
            printDocument(QStringLiteral("I"));
        return;
    }
    // An account closed by hand has no number and may still be invoiced.
    generateInvoice(true);
}

bool AccountForm::confirmReprint()
{
    if (yes(QStringLiteral("The account is closed and accounting entries have been generated.") + crlf + crlf +
                QStringLiteral("If underlying booking data has changed, then you should re-Open the account, which "
                               "generates a Credit Note.") +
                crlf +
                QStringLiteral("If you just added a payment and want the statement to reflect, then a re-print is "
                               "fine.") +
                crlf + crlf + QStringLiteral("Are you re-generating this invoice because a new invoice is required?"),
            QStringLiteral("New invoice is required?"), MsgIcon::Critical)) {
        Ui::msgBox(QStringLiteral("You have stated that booking/invoice data changed. Rather re-open the account and "
                                  "then press Generate"),
                   MsgButtons::OK, MsgIcon::Information, QStringLiteral("Please re-open account"));
        return false;
    }
    return yes(QStringLiteral("Are you happy to continue with just a re-print of invoice/statement, without updating "
                              "accounting entries?"),
               QStringLiteral("Re-print only?"));
}

void AccountForm::generateInvoice(bool ask)
{
    // The invoice goes to the client shown and writes the account back whole.
    m_account.requireReadInFull();
    if (ask && !yes(QStringLiteral("Are you sure you want to generate an invoice?"), generateTitle))
        return;
    // Number, invoice, lines, ledger row and closed account land together or
    // not at all; the editor's own record changes only after the commit.
    qint32 number = -1;
    const bool stored = storeOrRefuse(*m_owner, [&] {
        number = getDocumentNumber(db(), QStringLiteral("INV"), [&](qint32 n) {
            // Under the lock, before anything: the account not invoiced, to
            // the client shown, with the items and prices listed (an invoice
            // at a total nobody saw gives the number back with the rest).
            Account account = storedAsShown(
                accountAsShown(m_account).shown(QStringLiteral("invoiceno"), m_account.invoiceNo()), true);
            writeAccountInvoice(db(), account, n, Clock::now(), m_owner->getUser().UserName, m_owner->isVat(),
                                m_owner->getVATCodes(), m_owner->getDefaultVATCode());
        });
    });
    if (!stored) {
        loadAccount(m_account.BBAccountID);
        return;
    }
    if (number == -1)
        return;
    m_account.InvoiceNo = number;
    m_account.Status = QStringLiteral("C");
    readInvoice();
    m_window->txtInvoiceNo->setText(QString::number(number));
    showStatus();
    printDocument(QStringLiteral("I"));
}

void AccountForm::proforma()
{
    if (!m_window->txtProformaNo->text().isEmpty()) {
        if (yes(QStringLiteral("Are you sure you want to re-generate the Pro-forma?"), generateTitle))
            printDocument(QStringLiteral("P"));
        return;
    }
    // The pro forma goes to the client shown and writes the account back whole.
    m_account.requireReadInFull();
    // No number is taken for a pro forma that cannot be made: its folder and
    // template first, then its lines, read under the lock that takes the
    // number, so a value they cannot read gives the number back.
    InvoicePrint print;
    print.initialise(*m_owner, m_account, QStringLiteral("P"));
    if (!print.canMake())
        return;
    qint32 number = -1;
    const bool stored = storeOrRefuse(*m_owner, [&] {
        number = getDocumentNumber(db(), QStringLiteral("PRO"), [&](qint32 n) {
            // No pro forma yet, for the client and the items listed.
            Account account = storedAsShown(
                accountAsShown(m_account).shown(QStringLiteral("proformano"), m_account.proformaNo()), true);
            account.ProformaNo = n;
            print.readLines(account);
            account.update(db());
        });
    });
    if (!stored) {
        loadAccount(m_account.BBAccountID);
        return;
    }
    if (number == -1)
        return;
    m_account.ProformaNo = number;
    m_window->txtProformaNo->setText(QString::number(number));
    enableButtons();
    printDocument(QStringLiteral("P"));
}

void AccountForm::printDocument(const QString& type)
{
    InvoicePrint print;
    print.initialise(*m_owner, m_account, type);
    print.makeInvoice();
    if (print.docExists())
        return;
    // The numbers are stored by now; say so rather than show nothing.
    const qint32 number = type == QLatin1String("I") ? m_account.invoiceNo() : m_account.proformaNo();
    Ui::msgBox(
        (type == QLatin1String("I") ? getString(65410, QStringLiteral("The invoice is stored under number "))
                                    : getString(65411, QStringLiteral("The pro forma is stored under number "))) +
            QString::number(number) + getString(65412, QStringLiteral(", but its workbook could not be produced.")) +
            crlf + getString(65413, QStringLiteral("The Open button beside the number produces it again.")),
        MsgButtons::OK, MsgIcon::Exclamation, getString(65414, QStringLiteral("Workbook not produced")));
}

void AccountForm::openDocument(const QString& type)
{
    InvoicePrint print;
    print.initialise(*m_owner, m_account, type);
    if (type == QLatin1String("I") && !m_window->txtInvoiceNo->text().isEmpty() && !print.docExists()) {
        if (confirmReprint())
            print.openInvoice();
        return;
    }
    print.openInvoice();
}

void AccountForm::openInvoice()
{
    openDocument(QStringLiteral("I"));
}

void AccountForm::openProforma()
{
    openDocument(QStringLiteral("P"));
}

void AccountForm::offerSettledInvoice()
{
    const std::optional<double> balance = shownBalance();
    if (balance && roundAmount(*m_paymentsTotal) > 0 && *balance == 0 && m_account.InvoiceNo == 0 &&
        m_account.unread().isEmpty() &&
        yes(QStringLiteral("This account is settled in full. Would you like to generate the invoice?"), generateTitle))
        generateInvoice(false);
}

void AccountForm::openClose()
{
    const bool closed = m_account.Status == QLatin1String("C");
    // Either writes the account back whole, and a re-opening reverses the
    // invoice as read: nothing of them is made up, nor asked about in vain.
    m_account.requireReadInFull();
    if (closed && m_invoice)
        m_invoice->requireReadInFull();
    if (!yes(closed ? QStringLiteral("Are you sure you wish to re-open this account?")
                    : QStringLiteral("Closing an account manually means you do not want to invoice this customer. "
                                     "Are you sure you want to close this account?"),
             QStringLiteral("Open/Close Account?")))
        return;
    if (m_account.Status == QLatin1String("O"))
        closeAccount();
    else
        reopenAccount();
}

void AccountForm::closeAccount()
{
    // Still open, for the client shown: "do not invoice this customer".
    if (!storeAccount(accountAsShown(m_account), [&](Account& account) {
            account.Status = QStringLiteral("C");
            account.update(db());
        }))
        return;
    m_account.Status = QStringLiteral("C");
    showStatus();
}

void AccountForm::reopenAccount()
{
    // The invoice reversed is the one read with the account: its number, as
    // the window shows it, and its client, amount and VAT, as checked under
    // the lock (both read in full, see openClose).
    if (m_account.invoiceNo() > 0 && !m_invoice)
        // Told before anything is stored, so no lock waits on the answer.
        Ui::msgBox(QStringLiteral("The original invoice data could not be found, so a credit note to this client "
                                  "could not be automatically generated.") +
                       crlf + crlf +
                       QStringLiteral("By generating a new invoice you will be altering this client's "
                                      "outstanding balance to you. The system cannot automatically correct "
                                      "this.") +
                       crlf + crlf +
                       QStringLiteral("Please check the client's outstanding balance after you have generated "
                                      "this invoice and manually enter a credit note to correct any imbalance."),
                   MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Invoice data could not be found"));
    const bool stored =
        storeAccount(accountStatusAsShown(m_account).shown(QStringLiteral("invoiceno"), m_account.invoiceNo()),
                     [&](Account& account) {
                         m_invoiceAsRead.require(db(), accountChangedText());
                         if (m_invoice)
                             writeCreditNote(db(), *m_invoice, Clock::now(), m_owner->getUser().UserName);
                         account.Status = QStringLiteral("O");
                         account.InvoiceNo = 0;
                         account.update(db());
                     });
    if (!stored)
        return;
    m_account.Status = QStringLiteral("O");
    m_account.InvoiceNo = 0;
    readInvoice();
    m_window->txtInvoiceNo->clear();
    showStatus();
}
