#pragma once

#include "documents/AccountLineItem.h"
#include "records/Account.h"
#include "records/client.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <stdexcept>

class AppContext;
class Booking;
class Database;
class Invoice;

// initialise could not find the invoice-to client (error number 100).
class AccountsDocumentError : public std::runtime_error
{
public:
    AccountsDocumentError(int number, const QString& source)
        : std::runtime_error(source.toStdString()), number(number), source(source)
    {
    }
    int number;
    QString source;
};

// The content of one account document, without any of its layout: the
// invoice-to client, number and date, the account's reference and the
// accommodation, extras and payment lines. "P" pro forma from the live
// account, "I" invoice from the stored invoice, "C" credit note as the invoice
// it reverses with its charges negated.
class AccountsDocument
{
public:
    // Throws AccountsDocumentError when the invoice-to client does not exist.
    // A credit note sets account.InvoiceNo to the number of the reversed invoice.
    void initialise(AppContext& owner, const QString& docType, Account& account);

    const client& getClient() const;
    // Loads the client on the first call only; later calls answer true.
    bool fetchClient(Database& db, qint32 BBClientID);

    QList<AccountLineItem>& getAccommodation() { return m_accommodation; }
    QList<AccountLineItem>& getExtras() { return m_extras; }
    QList<AccountLineItem>& getPayments() { return m_payments; }
    qint32 getDocumentNo() const { return m_documentNo; }
    // Invalid (the zero date) until a list was built.
    QDate getDocumentDate() const { return m_documentDate; }
    QString getAccountReference() const;

private:
    void buildFromInvoice();
    void buildFromAccount();
    void buildCreditNote();
    void buildPayments();

    void appendAccommodation(const Booking& booking);
    void appendRooms(const Booking& booking);
    AccountLineItem extraLine(qint32 extraID, const QString& roomName, qint32 bookingID, const QDate& date, double qty,
                              double price, const QString& stockName) const;
    bool buildFromIssuedItems(const Invoice& invoice);

    AppContext* m_owner = nullptr;
    Database* m_db = nullptr;
    Account* m_account = nullptr;
    std::unique_ptr<client> m_client;
    qint32 m_documentNo = 0;
    QDate m_documentDate;
    QList<AccountLineItem> m_accommodation;
    QList<AccountLineItem> m_extras;
    QList<AccountLineItem> m_payments;
};
