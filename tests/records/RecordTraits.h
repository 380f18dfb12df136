/*
 * Maps each journaled record class to a traits struct that the typed record tests take as
 * TypeParam. A trait names the class, its table and key column, and gives reference accessors for
 * its keys. It also gives a fill routine and an ordered members list, so save, read and delete
 * tests can run unchanged over every class. fill sets each member from a variant number, so two
 * variants differ in every column, and members lists the values in a fixed order for shown to turn
 * into comparable strings. mayBeNull names the columns a class may read as NULL;
 * AllColumnsRequired gives the empty list. Only some traits define serviceKey and remove, and only
 * the issued documents define number.
 */
#pragma once

#include "records/Account.h"
#include "records/Booking.h"
#include "records/ClientExtra.h"
#include "records/ClientTran.h"
#include "records/CreditNote.h"
#include "records/Extra.h"
#include "records/Guest.h"
#include "records/Invoice.h"
#include "records/InvoiceItem.h"
#include "records/Payment.h"
#include "records/client.h"
#include "platform/Database.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantList>

// What the shared record tests need to know of each journaled record class:
// its table, its keys, a way to give every member a value that differs by
// variant (so a value landing in the wrong column shows), and its members in
// order for comparison.
namespace traits {

// Builds a timestamp through DbDate::at on a fixed month. Callers feed the variant either into the
// day or into the hour (midnight by default), so different variants give different timestamps.
inline QDateTime day(int d, int hour = 0)
{
    return DbDate::at(QDate(2024, 3, d), QTime(hour, 0));
}

inline QString text(const char* field, int v)
{
    // Joins the field name and the variant with a dash: text("ref", 3) gives "ref-3". A value that
    // lands in the wrong column then shows which column it came from.
    return QStringLiteral("%1-%2").arg(QLatin1String(field)).arg(v);
}

// Turns each value into its string form so two member lists compare as QStringLists and a failing
// check prints readable values. An unheld optional, passed in as a null QVariant, shows as an
// empty string.
inline QStringList shown(const QVariantList& values)
{
    QStringList out;
    for (const QVariant& v : values)
        out << v.toString();
    return out;
}

// Every column must hold a value unless a class says otherwise.
struct AllColumnsRequired {
    // With the empty list, reading a NULL from any column of these classes must fail.
    static QStringList mayBeNull() { return {}; }
};

// Unlike most traits, BookingT gives its own mayBeNull instead of deriving from
// AllColumnsRequired.
struct BookingT {
    using Record = Booking;
    static constexpr const char* table = "booking";
    static constexpr const char* keyColumn = "bbbookingid";
    // The service leaves most bookings without an external reference.
    static QStringList mayBeNull() { return {QStringLiteral("ExtBookingID")}; }
    // Returns a reference, so tests can both read the local key and overwrite it, for example with
    // -7 for a record not yet stored.
    static qint32& key(Record& r) { return r.BBBookingID; }
    // The key the service knows the booking by. The delete test sets it to 0 for a row never
    // uploaded and to 5000 for an acknowledged one.
    static qint32& serviceKey(Record& r) { return r.BookingID; }
    static void remove(Database& db, qint32 key) { Record::remove(db, key); }
    // Each numeric member gets its own offset, so columns never share a value. With variant 2,
    // BookingID is 7002, MadeBy 12, BBRateSheetID 22 and BBAccountID 32.
    static void fill(Record& r, int v)
    {
        r.BookingID = 7000 + v;
        r.BookingType = text("type", v);
        // The booking date takes the variant as its hour, while the other dates take it as a day
        // offset.
        r.BookingDate = day(1, v);
        r.FromDate = day(2 + v);
        r.ToDate = day(6 + v);
        r.Status = text("status", v);
        r.MadeBy = 10 + v;
        r.Deposit = 100.25 * v;
        r.BBRateSheetID = 20 + v;
        r.BBAccountID = 30 + v;
        r.AgentComm = 1.5 * v;
        r.ExtBookingID = text("ext", v);
        r.Source = text("source", v);
        r.Notes = text("notes", v);
        r.ReservedUntil = day(20 + v);
        r.CurrencyCode = text("cur", v);
        r.ExchangeRate = 0.75 * v;
    }
    static QVariantList members(const Record& r)
    {
        // The local key comes first, so a comparison also catches a record read back under the
        // wrong key.
        return {r.BBBookingID, r.BookingID, r.BookingType, r.BookingDate, r.FromDate, r.ToDate,
                r.Status, r.MadeBy, r.Deposit, r.BBRateSheetID, r.BBAccountID, r.AgentComm,
                r.ExtBookingID, r.Source, r.Notes, r.ReservedUntil, r.CurrencyCode, r.ExchangeRate};
    }
};

// The guest's counts of adults and children are 16-bit members, so fill narrows them with a cast.
struct GuestT : AllColumnsRequired {
    using Record = Guest;
    static constexpr const char* table = "guest";
    static constexpr const char* keyColumn = "bbguestid";
    static qint32& key(Record& r) { return r.BBGuestID; }
    static qint32& serviceKey(Record& r) { return r.GuestID; }
    static void remove(Database& db, qint32 key) { Record::remove(db, key); }
    static void fill(Record& r, int v)
    {
        r.GuestID = 7100 + v;
        r.BBBookingID = 10 + v;
        r.BBRoomID = 20 + v;
        r.BBClientID = 30 + v;
        r.NoAdults = static_cast<qint16>(40 + v);
        r.Child1 = static_cast<qint16>(50 + v);
        r.Child2 = static_cast<qint16>(60 + v);
        r.BBRateID = 70 + v;
        r.BBClient2ID = 80 + v;
        r.BBAccountID = 90 + v;
        r.Reference = text("ref", v);
        r.CheckInOut = text("io", v);
    }
    static QVariantList members(const Record& r)
    {
        return {r.BBGuestID, r.GuestID, r.BBBookingID, r.BBRoomID, r.BBClientID, r.NoAdults, r.Child1,
                r.Child2, r.BBRateID, r.BBClient2ID, r.BBAccountID, r.Reference, r.CheckInOut};
    }
};

// ClientT defines neither serviceKey nor remove, so it can only take part in suites that do not
// call them.
struct ClientT {
    using Record = client;
    // An unreadable creation date or rate sheet is held as unknown; the client's save refuses it.
    // An unreadable online key is taken as none yet (0).
    static QStringList mayBeNull()
    {
        return {QStringLiteral("ClientID"), QStringLiteral("DateCreated"), QStringLiteral("BBRateSheetID")};
    }
    static constexpr const char* table = "client";
    static constexpr const char* keyColumn = "bbclientid";
    static qint32& key(Record& r) { return r.BBClientID; }
    static void fill(Record& r, int v)
    {
        r.ClientID = 7200 + v;
        r.DateCreated = day(1, v);
        r.CreatedOn = text("on", v);
        r.ClientType = text("type", v);
        r.Title = text("title", v);
        r.FirstName = text("first", v);
        r.Surname = text("surname", v);
        r.Company = text("company", v);
        r.PhoneNo = text("phone", v);
        r.Email = text("email", v);
        r.Notes = text("notes", v);
        // Variants 1 to 7 give 32761 to 32767, the top of the qint16 range. Values at the limit
        // are therefore written and read back as well.
        r.BBRateSheetID = static_cast<qint16>(32760 + v);
        r.Add1 = text("add1", v);
        r.Add2 = text("add2", v);
        r.VatNo = text("vat", v);
        r.Active = text("active", v);
    }
    static QVariantList members(const Record& r)
    {
        // DateCreated and BBRateSheetID are optionals. An unheld one becomes a null QVariant, so
        // it compares as empty text.
        return {r.BBClientID,
                r.ClientID,
                r.DateCreated ? QVariant(*r.DateCreated) : QVariant(),
                r.CreatedOn,
                r.ClientType,
                r.Title,
                r.FirstName,
                r.Surname,
                r.Company,
                r.PhoneNo,
                r.Email,
                r.Notes,
                r.BBRateSheetID ? QVariant(*r.BBRateSheetID) : QVariant(),
                r.Add1,
                r.Add2,
                r.VatNo,
                r.Active};
    }
};

// The smallest trait: a service key, an owning client key and two texts.
struct ClientExtraT : AllColumnsRequired {
    using Record = ClientExtra;
    static constexpr const char* table = "clientextra";
    static constexpr const char* keyColumn = "bbclientextraid";
    static qint32& key(Record& r) { return r.BBClientExtraID; }
    static qint32& serviceKey(Record& r) { return r.ClientExtraID; }
    static void remove(Database& db, qint32 key) { Record::remove(db, key); }
    static void fill(Record& r, int v)
    {
        r.ClientExtraID = 7300 + v;
        r.BBClientID = 10 + v;
        r.FieldType = text("type", v);
        r.FieldValue = text("value", v);
    }
    static QVariantList members(const Record& r)
    {
        return {r.BBClientExtraID, r.ClientExtraID, r.BBClientID, r.FieldType, r.FieldValue};
    }
};

struct ExtraT : AllColumnsRequired {
    using Record = Extra;
    static constexpr const char* table = "extra";
    static constexpr const char* keyColumn = "bbextraid";
    static qint32& key(Record& r) { return r.BBExtraID; }
    static qint32& serviceKey(Record& r) { return r.ExtraID; }
    static void remove(Database& db, qint32 key) { Record::remove(db, key); }
    static void fill(Record& r, int v)
    {
        r.ExtraID = 8000 + v;
        r.BBGuestID = 10 + v;
        r.ExtraDate = day(1 + v);
        // Multiplying by the variant makes Qty 0 for variant 0, so a zero quantity is also
        // round-tripped.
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

// Besides the local key and two texts, each Account member is an optional and is allowed to be
// NULL.
struct AccountT {
    using Record = Account;
    // An unreadable number is held as unknown; the account's save refuses it.
    static QStringList mayBeNull()
    {
        return {QStringLiteral("InvoiceTo"), QStringLiteral("ProformaNo"), QStringLiteral("InvoiceNo"),
                QStringLiteral("AccountID"), QStringLiteral("VatCode")};
    }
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
        // 32700 plus a small variant stays below 32767, near the upper qint16 limit.
        r.VatCode = static_cast<qint16>(32700 + v);
    }
    static QVariantList members(const Record& r)
    {
        // The same unwrapping as in ClientT, written once as a generic lambda for the five
        // optional members.
        const auto held = [](const auto& value) { return value ? QVariant(*value) : QVariant(); };
        return {r.BBAccountID,     held(r.InvoiceTo), held(r.ProformaNo), held(r.InvoiceNo),
                held(r.AccountID), r.Status,          r.Reference,        held(r.VatCode)};
    }
};

struct PaymentT : AllColumnsRequired {
    using Record = Payment;
    static constexpr const char* table = "payment";
    static constexpr const char* keyColumn = "bbpaymentid";
    static qint32& key(Record& r) { return r.BBPaymentID; }
    static void fill(Record& r, int v)
    {
        r.PaymentID = 8200 + v;
        r.BBAccountID = 10 + v;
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

struct InvoiceItemT : AllColumnsRequired {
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
        r.ItemDate = day(7 + v);
        r.Description = text("desc", v);
        r.Qty = 2.5 * v;
        r.Price = 99.75 + v;
        // The negative counterpart of the account VAT code: variant 1 gives -32701, near the lower
        // qint16 limit.
        r.VatCode = static_cast<qint16>(-32700 - v);
    }
    static QVariantList members(const Record& r)
    {
        return {r.BBInvoiceItemID, r.BBInvoiceID, r.InvoiceItemID, r.itemType, r.ItemID,
                r.ItemDate,        r.Description, r.Qty,           r.Price,    r.VatCode};
    }
};

struct ClientTranT : AllColumnsRequired {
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
        // Amount and VAT are negative, so the sign survives the round trip.
        r.Amount = -60.5 - v;
        r.VAT = -7.25 - v;
        // Alternates by variant: true for odd variants, false for even ones.
        r.Matched = v % 2 == 1;
    }
    static QVariantList members(const Record& r)
    {
        return {r.BBClientTranID, r.ClientTranID, r.BBClientID, r.TranDate, r.TranType,
                r.TranNo,         r.Reference,    r.Amount,     r.VAT,      r.Matched};
    }
};

// Issued documents: only ever inserted, read back by their number.
struct InvoiceT : AllColumnsRequired {
    using Record = Invoice;
    static constexpr const char* table = "invoice";
    static constexpr const char* keyColumn = "bbinvoiceid";
    static qint32& key(Record& r) { return r.BBInvoiceID; }
    // Issued documents are fetched by this number, not by the local key. The tests also overwrite
    // it to save a second row under the same number.
    static qint32& number(Record& r) { return r.InvoiceNo; }
    static void fill(Record& r, int v)
    {
        r.InvoiceID = 8500 + v;
        // Starts at 1000, the same offset that CreditNoteT uses for its InvoiceNo, so a credit
        // note of variant v names the invoice of variant v.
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

struct CreditNoteT : AllColumnsRequired {
    using Record = CreditNote;
    static constexpr const char* table = "creditnote";
    static constexpr const char* keyColumn = "bbcreditnoteid";
    static qint32& key(Record& r) { return r.BBCreditNoteID; }
    // The credit note's own number, on a separate offset from the invoice number it refers to.
    static qint32& number(Record& r) { return r.CreditNoteNo; }
    static void fill(Record& r, int v)
    {
        r.CreditNoteID = 8600 + v;
        r.CreditNoteNo = 2000 + v;
        r.CreateDate = day(6, 9 + v);
        r.CreateUser = text("user", v);
        r.InvoiceNo = 1000 + v;
    }
    static QVariantList members(const Record& r)
    {
        return {r.BBCreditNoteID, r.CreditNoteID, r.CreditNoteNo, r.CreateDate, r.CreateUser, r.InvoiceNo};
    }
};

} // namespace traits
