#pragma once

#include "records/Booking.h"
#include "records/ClientExtra.h"
#include "records/Guest.h"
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

inline QDateTime day(int d, int hour = 0)
{
    return QDateTime(QDate(2024, 3, d), QTime(hour, 0));
}

inline QString text(const char* field, int v)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(field)).arg(v);
}

inline QStringList shown(const QVariantList& values)
{
    QStringList out;
    for (const QVariant& v : values)
        out << v.toString();
    return out;
}

struct BookingT {
    using Record = Booking;
    static constexpr const char* table = "booking";
    static constexpr const char* keyColumn = "bbbookingid";
    // The service leaves most bookings without an external reference.
    static QStringList mayBeNull() { return {QStringLiteral("ExtBookingID")}; }
    static qint32& key(Record& r) { return r.BBBookingID; }
    static qint32& serviceKey(Record& r) { return r.BookingID; }
    static void remove(Database& db, qint32 key) { Record::remove(db, key); }
    static void fill(Record& r, int v)
    {
        r.BookingID = 7000 + v;
        r.BookingType = text("type", v);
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
        return {r.BBBookingID, r.BookingID, r.BookingType, r.BookingDate, r.FromDate, r.ToDate,
                r.Status, r.MadeBy, r.Deposit, r.BBRateSheetID, r.BBAccountID, r.AgentComm,
                r.ExtBookingID, r.Source, r.Notes, r.ReservedUntil, r.CurrencyCode, r.ExchangeRate};
    }
};

struct GuestT {
    using Record = Guest;
    static constexpr const char* table = "guest";
    static constexpr const char* keyColumn = "bbguestid";
    static QStringList mayBeNull() { return {}; }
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

struct ClientT {
    using Record = client;
    static constexpr const char* table = "client";
    static constexpr const char* keyColumn = "bbclientid";
    static QStringList mayBeNull() { return {}; }
    static qint32& key(Record& r) { return r.BBClientID; }
    static qint32& serviceKey(Record& r) { return r.ClientID; }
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
        r.BBRateSheetID = static_cast<qint16>(32760 + v);
        r.Add1 = text("add1", v);
        r.Add2 = text("add2", v);
        r.VatNo = text("vat", v);
        r.Active = text("active", v);
    }
    static QVariantList members(const Record& r)
    {
        return {r.BBClientID, r.ClientID, r.DateCreated, r.CreatedOn, r.ClientType, r.Title,
                r.FirstName, r.Surname, r.Company, r.PhoneNo, r.Email, r.Notes,
                r.BBRateSheetID, r.Add1, r.Add2, r.VatNo, r.Active};
    }
};

struct ClientExtraT {
    using Record = ClientExtra;
    static constexpr const char* table = "clientextra";
    static constexpr const char* keyColumn = "bbclientextraid";
    static QStringList mayBeNull() { return {}; }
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

} // namespace traits
