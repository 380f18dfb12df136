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
                      BBBookingID, m_keyHandBack);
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
    // Read into a copy first, so a failing column leaves the record as it was.
    Booking b;
    b.BBBookingID = toInt32(rs, QStringLiteral("BBBookingID"));
    b.BookingID = toInt32(rs, QStringLiteral("BookingID"));
    b.BookingType = rs.getText(QStringLiteral("BookingType"));
    b.BookingDate = rs.getDate(QStringLiteral("BookingDate"));
    b.FromDate = rs.getDate(QStringLiteral("FromDate"));
    b.ToDate = rs.getDate(QStringLiteral("ToDate"));
    b.Status = rs.getText(QStringLiteral("Status"));
    b.MadeBy = toInt32(rs, QStringLiteral("MadeBy"));
    b.Deposit = rs.getDouble(QStringLiteral("Deposit"));
    b.BBRateSheetID = toInt32(rs, QStringLiteral("BBRateSheetID"));
    b.BBAccountID = toInt32(rs, QStringLiteral("BBAccountID"));
    b.AgentComm = rs.getDouble(QStringLiteral("AgentComm"));
    // Most bookings have no external reference; the service leaves it null.
    b.ExtBookingID =
        rs.isNull(QStringLiteral("ExtBookingID")) ? QString() : rs.getText(QStringLiteral("ExtBookingID"));
    b.Source = rs.getText(QStringLiteral("Source"));
    b.Notes = rs.getText(QStringLiteral("Notes"));
    b.ReservedUntil = rs.getDate(QStringLiteral("ReservedUntil"));
    b.CurrencyCode = rs.getText(QStringLiteral("CurrencyCode"));
    b.ExchangeRate = rs.getDouble(QStringLiteral("ExchangeRate"));
    *this = b;
}

void Booking::remove(Database& db, qint32 key)
{
    RecordStore::remove(db, table(), key);
}

std::optional<QVariant> Booking::newestAgentComm(Database& db, const QString& source)
{
    Recordset rs = db.query(
        QStringLiteral("select agentcomm from booking where source = ? order by bbbookingid desc limit 1"), {source});
    if (rs.eof())
        return std::nullopt;
    return rs.value(QStringLiteral("agentcomm"));
}
