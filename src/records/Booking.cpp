#include "records/Booking.h"

#include "platform/Database.h"
#include "platform/DbDate.h"
#include "records/FieldRange.h"
#include "records/RecordStore.h"

namespace {

const RecordTable& table()
{
    static const RecordTable t{
        QStringLiteral("booking"),
        QStringLiteral("bbbookingid"),
        {QStringLiteral("bookingid"), QStringLiteral("bookingtype"), QStringLiteral("bookingdate"),
         QStringLiteral("fromdate"), QStringLiteral("todate"), QStringLiteral("status"), QStringLiteral("madeby"),
         QStringLiteral("deposit"), QStringLiteral("bbratesheetid"), QStringLiteral("bbaccountid"),
         QStringLiteral("agentcomm"), QStringLiteral("extbookingid"), QStringLiteral("source"),
         QStringLiteral("notes"), QStringLiteral("reserveduntil"), QStringLiteral("currencycode"),
         QStringLiteral("exchangerate")},
    };
    return t;
}

} // namespace

Booking::Booking()
    : BookingDate(DbDate::zero()), FromDate(DbDate::zero()), ToDate(DbDate::zero()), ReservedUntil(DbDate::zero())
{
}

void Booking::update(Database& db)
{
    // Notes travel as one bound text of any length, so nothing is cut at 255.
    RecordStore::save(db, table(),
                      {BookingID, BookingType, BookingDate, FromDate, ToDate, Status, MadeBy, Deposit, BBRateSheetID,
                       BBAccountID, AgentComm, ExtBookingID, Source, Notes, ReservedUntil, CurrencyCode, ExchangeRate},
                      BBBookingID);
}

bool Booking::fetch(Database& db, qint32 key)
{
    Recordset rs = RecordStore::fetch(db, table(), key);
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void Booking::fillFields(const Recordset& rs)
{
    BBBookingID = toInt32(rs, QStringLiteral("BBBookingID"));
    BookingID = toInt32(rs, QStringLiteral("BookingID"));
    BookingType = rs.getText(QStringLiteral("BookingType"));
    BookingDate = rs.getDate(QStringLiteral("BookingDate"));
    FromDate = rs.getDate(QStringLiteral("FromDate"));
    ToDate = rs.getDate(QStringLiteral("ToDate"));
    Status = rs.getText(QStringLiteral("Status"));
    MadeBy = toInt32(rs, QStringLiteral("MadeBy"));
    Deposit = rs.getDouble(QStringLiteral("Deposit"));
    BBRateSheetID = toInt32(rs, QStringLiteral("BBRateSheetID"));
    BBAccountID = toInt32(rs, QStringLiteral("BBAccountID"));
    AgentComm = rs.getDouble(QStringLiteral("AgentComm"));
    // Most bookings have no external reference; the service leaves it null.
    ExtBookingID = rs.isNull(QStringLiteral("ExtBookingID")) ? QString() : rs.getText(QStringLiteral("ExtBookingID"));
    Source = rs.getText(QStringLiteral("Source"));
    Notes = rs.getText(QStringLiteral("Notes"));
    ReservedUntil = rs.getDate(QStringLiteral("ReservedUntil"));
    CurrencyCode = rs.getText(QStringLiteral("CurrencyCode"));
    ExchangeRate = rs.getDouble(QStringLiteral("ExchangeRate"));
}

void Booking::remove(Database& db, qint32 key)
{
    RecordStore::remove(db, table(), key);
}
