/*
 * Turns the values of an account or an invoice that could not be read into one line each for an
 * UnreadRows gatherer. Each value is named by the words the windows give it. A row read in full
 * adds nothing. tellAccountsLeftOpen gathers and tells such lines for the accounts a closing
 * leaves open, and noteAccountsLeftOpen only gathers them into the caller's UnreadRows.
 */
#include "accounts/UnreadAccount.h"

#include "app/MlStringModule.h"
#include "app/UnreadRows.h"
#include "platform/Ui.h"
#include "records/Account.h"
#include "records/Invoice.h"

#include <QStringList>

namespace
{

// The words of the windows for a column of an account, an invoice or a line.
QString valueNames(const QStringList& columns)
{
    // Several columns share one string and so read alike: the three online keys read as "Online
    // number", and both dates read as "Date".
    static const ValueName names[] = {
        {"InvoiceTo", 2180, "Invoice To"},
        {"ProformaNo", 1599, "Proforma No:"},
        {"InvoiceNo", 2203, "Invoice No"},
        {"AccountID", 66023, "Online number"},
        {"VatCode", 66024, "VAT code"},
        {"InvoiceID", 66023, "Online number"},
        {"BBClientID", 1712, "Client"},
        {"CreateDate", 1827, "Date"},
        {"Amount", 1830, "Amount"},
        {"VAT", 66025, "VAT"},
        {"BBAccountID", 1585, "Account"},
        {"InvoiceItemID", 66023, "Online number"},
        {"ItemID", 1622, "Item:"},
        {"ItemDate", 1827, "Date"},
        {"Qty", 1829, "Qty"},
        {"Price", 66026, "Price"},
    };
    // The :: reaches the two-argument overload, which this local one would otherwise hide.
    return ::valueNames(columns, names);
}

} // namespace

void noteUnreadAccount(UnreadRows& unread, const Account& account, const QStringList& shown)
{
    QStringList columns = account.unread();
    // An empty shown keeps every unread column. Otherwise only the shown ones are named: unread
    // {InvoiceTo, VatCode} with shown {InvoiceTo} names just InvoiceTo.
    if (!shown.isEmpty())
        columns.removeIf([&](const QString& column) { return !shown.contains(column); });
    unread.note(columns.isEmpty(), [&] {
        return getString(66022, QStringLiteral("Account %1: %2 (nothing that changes the account can be saved while "
                                               "they cannot be read)"))
            .arg(account.BBAccountID)
            .arg(valueNames(columns));
    });
}

void noteUnreadInvoice(UnreadRows& unread, const Invoice& invoice)
{
    QStringList values;
    if (!invoice.Unread.isEmpty())
        values << valueNames(invoice.Unread);
    // Lines are numbered from 1, and that number is the one named in the message.
    for (qint16 line = 1; line <= invoice.getItemCount(); ++line) {
        const InvoiceItem& item = invoice.getItem(line);
        if (!item.Unread.isEmpty())
            values << getString(66028, QStringLiteral("line %1")).arg(line) + QStringLiteral(": ") +
                          valueNames(item.Unread);
    }
    unread.note(values.isEmpty(), [&] {
        return getString(66027, QStringLiteral("Invoice %1: %2 (the account cannot be re-opened here while they "
                                               "cannot be read)"))
            .arg(invoice.InvoiceNo)
            .arg(values.join(QStringLiteral(", ")));
    });
}

void tellAccountsLeftOpen(Database& db, const QList<qint32>& accountKeys)
{
    if (accountKeys.isEmpty())
        return;
    // Told over the hourglass of the closing.
    Ui::setHourglass(false);
    UnreadRows unread(UnreadRows::Shown::NotUsed);
    noteAccountsLeftOpen(db, accountKeys, unread);
    unread.tell();
}

void noteAccountsLeftOpen(Database& db, const QList<qint32>& accountKeys, UnreadRows& unread)
{
    for (const qint32 key : accountKeys) {
        Account account;
        // An account that can no longer be fetched is passed over without a word.
        if (account.fetch(db, key))
            noteUnreadAccount(unread, account);
    }
}
