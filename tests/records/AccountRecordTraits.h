/*
 * Traits for seven account record classes, each giving the generic tests a table name, a key
 * column, a reference to the key field, a fill routine and an ordered member list. fill(r, v) sets
 * every non-key member from the variant number v, so records filled with different v differ in
 * their members, Matched only by parity. members lists the key first and then the rest, and shown
 * turns that list into strings for comparison. Only ExtraT has remove, and only InvoiceT and
 * CreditNoteT have number, which lets a test reach a record by its document number.
 */
#pragma once

#include "records/Account.h"
#include "records/ClientTran.h"
#include "records/CreditNote.h"
#include "records/Extra.h"
#include "records/Invoice.h"
#include "records/InvoiceItem.h"
#include "records/Payment.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantList>

// What the tests of the extra and account records need to know of each class:
// its table and key, a way to give every member a value that differs by
// variant (so a value landing in the wrong column shows), and its members in
// order for a readable comparison.
namespace acctraits {

inline QDateTime day(int d, int hour = 0)
{
    return QDateTime(QDate(2024, 4, d), QTime(hour, 0));
}

// Tags a text with its field, e.g. text("ref", 3) gives "ref-3", so a text that lands in the wrong
// member names the field it came from.
inline QString text(const char* field, int v)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(field)).arg(v);
}

// Each value becomes its string form, so two member lists compare as QStringLists and a mismatch
// prints value by value.
inline QStringList shown(const QVariantList& values)
{
    QStringList out;
    for (const QVariant& v : values)
        out << v.toString();
    return out;
}

struct ExtraT {
    using Record = Extra;
    static constexpr const char* table = "extra";
    static constexpr const char* keyColumn = "bbextraid";
    // Returned by reference, so a test can read the key an update assigns and compare it across
    // steps.
    static qint32& key(Record& r) { return r.BBExtraID; }
    // The only remove among these traits; the save test checks for it and skips the delete steps
    // for traits without one.
    static void remove(Database& db, qint32 key) { Record::remove(db, key); }
    static void fill(Record& r, int v)
    {
        r.ExtraID = 8000 + v;
        r.BBGuestID = 10 + v;
        r.ExtraDate = day(1 + v);
        r.Qty = 1.5 * v;
        r.Price = 20.25 + v;
        r.BBStockID = 30 + v;
        r.BBAccountID = 40 + v;
    }
    static QVariantList members(const Record& r)
    {
        return {r.BBExtraID, r.ExtraID, r.BBGuestID, r.ExtraDate, r.Qty, r.Price, r.BBStockID, r.BBAccountID};
    }
};

struct AccountT {
    using Record = Account;
    static constexpr const char* table = "account";
    static constexpr const char* keyColumn = "bbaccountid";
    static qint32& key(Record& r) { return r.BBAccountID; }
    static void fill(Record& r, int v)
    {
        r.InvoiceTo = 10 + v;
        r.ProformaNo = 20 + v;
        r.InvoiceNo = 30 + v;
        r.AccountID = 8100 + v;
        r.Status = text("status", v);
        r.Reference = text("ref", v);
        // 32700 + v fits qint16 only while v is at most 67; v = 7 gives 32707.
        r.VatCode = static_cast<qint16>(32700 + v);
    }
    static QVariantList members(const Record& r)
    {
        return {r.BBAccountID, r.InvoiceTo, r.ProformaNo, r.InvoiceNo, r.AccountID, r.Status, r.Reference, r.VatCode};
    }
};

struct PaymentT {
    using Record = Payment;
    static constexpr const char* table = "payment";
    static constexpr const char* keyColumn = "bbpaymentid";
    static qint32& key(Record& r) { return r.BBPaymentID; }
    static void fill(Record& r, int v)
    {
        r.PaymentID = 8200 + v;
        r.BBAccountID = 10 + v;
        // Same day each time, hour 8 + v, so only the time of day carries the variant; v must stay
        // at most 15.
        r.CreateDate = day(1, 8 + v);
        r.CreateUser = text("user", v);
        r.PaymentDate = day(10 + v);
        r.PaymentType = text("type", v);
        r.Reference = text("ref", v);
        r.Amount = 150.5 + v;
    }
    static QVariantList members(const Record& r)
    {
        return {r.BBPaymentID, r.PaymentID,   r.BBAccountID, r.CreateDate, r.CreateUser,
                r.PaymentDate, r.PaymentType, r.Reference,   r.Amount};
    }
};

struct InvoiceItemT {
    using Record = InvoiceItem;
    static constexpr const char* table = "invoiceitem";
    static constexpr const char* keyColumn = "bbinvoiceitemid";
    static qint32& key(Record& r) { return r.BBInvoiceItemID; }
    static void fill(Record& r, int v)
    {
        r.BBInvoiceID = 10 + v;
        r.InvoiceItemID = 8300 + v;
        r.itemType = text("type", v);
        r.ItemID = 20 + v;
        r.ItemDate = text("date", v);
        r.Description = text("desc", v);
        r.Qty = 2.5 * v;
        r.Price = 99.75 + v;
        // The negative end of qint16: -32700 - v fits while v is at most 68.
        r.VatCode = static_cast<qint16>(-32700 - v);
    }
    static QVariantList members(const Record& r)
    {
        return {r.BBInvoiceItemID, r.BBInvoiceID, r.InvoiceItemID, r.itemType, r.ItemID,
                r.ItemDate,        r.Description, r.Qty,           r.Price,    r.VatCode};
    }
};

struct ClientTranT {
    using Record = ClientTran;
    static constexpr const char* table = "clienttran";
    static constexpr const char* keyColumn = "bbclienttranid";
    static qint32& key(Record& r) { return r.BBClientTranID; }
    static void fill(Record& r, int v)
    {
        r.ClientTranID = 8400 + v;
        r.BBClientID = 10 + v;
        r.TranDate = day(3 + v);
        r.TranType = text("type", v);
        r.TranNo = 20 + v;
        r.Reference = text("ref", v);
        r.Amount = -60.5 - v;
        r.VAT = -7.25 - v;
        // Alternates with v: 1 gives true and 2 gives false, so two successive fills also change
        // this flag.
        r.Matched = v % 2 == 1;
    }
    static QVariantList members(const Record& r)
    {
        return {r.BBClientTranID, r.ClientTranID, r.BBClientID, r.TranDate, r.TranType,
                r.TranNo,         r.Reference,    r.Amount,     r.VAT,      r.Matched};
    }
};

// Issued documents: only ever inserted, read back by their number.
struct InvoiceT {
    using Record = Invoice;
    static constexpr const char* table = "invoice";
    static constexpr const char* keyColumn = "bbinvoiceid";
    static qint32& key(Record& r) { return r.BBInvoiceID; }
    // Writable, so a test can give a second document the number of the first.
    static qint32& number(Record& r) { return r.InvoiceNo; }
    static void fill(Record& r, int v)
    {
        r.InvoiceID = 8500 + v;
        r.InvoiceNo = 1000 + v;
        r.BBClientID = 10 + v;
        r.CreateDate = day(5, 17 + v);
        r.CreateUser = text("user", v);
        r.Amount = 350.5 + v;
        r.VAT = 39.13 + v;
        r.BBAccountID = 20 + v;
    }
    static QVariantList members(const Record& r)
    {
        return {r.BBInvoiceID, r.InvoiceID, r.InvoiceNo, r.BBClientID, r.CreateDate,
                r.CreateUser,  r.Amount,    r.VAT,       r.BBAccountID};
    }
};

struct CreditNoteT {
    using Record = CreditNote;
    static constexpr const char* table = "creditnote";
    static constexpr const char* keyColumn = "bbcreditnoteid";
    static qint32& key(Record& r) { return r.BBCreditNoteID; }
    static qint32& number(Record& r) { return r.CreditNoteNo; }
    static void fill(Record& r, int v)
    {
        r.CreditNoteID = 8600 + v;
        r.CreditNoteNo = 2000 + v;
        r.CreateDate = day(6, 9 + v);
        r.CreateUser = text("user", v);
        // The same 1000 + v that an InvoiceT fill with this v gives as its invoice number.
        r.InvoiceNo = 1000 + v;
    }
    static QVariantList members(const Record& r)
    {
        return {r.BBCreditNoteID, r.CreditNoteID, r.CreditNoteNo, r.CreateDate, r.CreateUser, r.InvoiceNo};
    }
};

} // namespace acctraits
