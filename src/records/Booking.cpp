/*
 * Maps a booking to its "booking" row through RecordStore. The table() list names the key and the
 * other columns, and values() hands the members over in that same order. fill reads a row into a
 * copy through ShownCells. fetch refuses a number or date it cannot read, while fetchShown names
 * such columns in Unread. update will not save while Unread names any column, and updateReadValues
 * hands Unread to the save instead. setStatus and setPricing write a few named columns by key
 * without reading the row.
 */
#include "records/Booking.h"

#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"
#include "records/RecordStore.h"

namespace {

// Built once on first call. The column list must stay in the same order as values(), because the
// save pairs each value with the column at its position.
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

// The four dates start at DbDate::zero(), not a null QDateTime. fill starts its copy from these,
// so a date that fetchShown cannot read keeps this value.
Booking::Booking()
    : BookingDate(DbDate::zero()), FromDate(DbDate::zero()), ToDate(DbDate::zero()), ReservedUntil(DbDate::zero())
{
}

void Booking::update(Database& db)
{
    // With Unread = {"Deposit", "FromDate"}, the message names "Deposit, FromDate", while the
    // error details carry only the first, Deposit.
    if (!Unread.isEmpty())
        throw DbError::unreadable(
            QStringLiteral("The %1 of booking %2 cannot be read")
                .arg(Unread.join(QStringLiteral(", ")))
                .arg(BBBookingID),
            {QStringLiteral("booking"), Unread.first(), QStringLiteral("BBBookingID"), BBBookingID});
    // Notes travel as one bound text of any length, so nothing is cut at 255.
    RecordStore::save(db, table(), values(), BBBookingID, m_keyHandBack);
}

void Booking::updateReadValues(Database& db)
{
    // This has no Unread guard, unlike update. Unread goes to the save so the columns it names
    // keep their stored value.
    RecordStore::save(db, table(), values(), BBBookingID, m_keyHandBack, Unread);
}

QVariantList Booking::values() const
{
    return {BookingID, BookingType, BookingDate,   FromDate,     ToDate,      Status,
            MadeBy,    Deposit,     BBRateSheetID, BBAccountID,  AgentComm,   ExtBookingID,
            Source,    Notes,       ReservedUntil, CurrencyCode, ExchangeRate};
}

bool Booking::fetch(Database& db, qint32 key)
{
    // A recordset already at its end means there is no such row; fill is then skipped and the
    // members stay as they were.
    Recordset rs = RecordStore::fetch(db, table(), key);
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void Booking::fillFields(const Recordset& rs)
{
    // With no list, a number or date that cannot be read is refused rather than recorded.
    fill(rs, nullptr);
}

bool Booking::fetchShown(Database& db, qint32 key)
{
    Recordset rs = RecordStore::fetch(db, table(), key);
    if (rs.eof())
        return false;
    // Unread is replaced only after fill has finished, so a fill that does not finish leaves both
    // the members and Unread unchanged.
    QStringList unread;
    fill(rs, &unread);
    Unread = unread;
    return true;
}

void Booking::fill(const Recordset& rs, QStringList* unread)
{
    // Read into a copy first, so a failing column leaves the record as it was.
    Booking b;
    // Each cells call passes the copy's current value as the fallback for an unreadable cell. Text
    // columns go straight to rs.getText, so they are never named in unread.
    ShownCells cells(rs, unread);
    // The key is read outside cells, so it is never named in unread.
    b.BBBookingID = toInt32(rs, QStringLiteral("BBBookingID"));
    b.BookingID = cells.whole(QStringLiteral("BookingID"), b.BookingID);
    b.BookingType = rs.getText(QStringLiteral("BookingType"));
    b.BookingDate = cells.dateTime(QStringLiteral("BookingDate"), b.BookingDate);
    b.FromDate = cells.dateTime(QStringLiteral("FromDate"), b.FromDate);
    b.ToDate = cells.dateTime(QStringLiteral("ToDate"), b.ToDate);
    b.Status = rs.getText(QStringLiteral("Status"));
    b.MadeBy = cells.whole(QStringLiteral("MadeBy"), b.MadeBy);
    b.Deposit = cells.number(QStringLiteral("Deposit"), b.Deposit);
    b.BBRateSheetID = cells.whole(QStringLiteral("BBRateSheetID"), b.BBRateSheetID);
    b.BBAccountID = cells.whole(QStringLiteral("BBAccountID"), b.BBAccountID);
    b.AgentComm = cells.number(QStringLiteral("AgentComm"), b.AgentComm);
    // Most bookings have no external reference; the service leaves it null.
    b.ExtBookingID =
        rs.isNull(QStringLiteral("ExtBookingID")) ? QString() : rs.getText(QStringLiteral("ExtBookingID"));
    b.Source = rs.getText(QStringLiteral("Source"));
    b.Notes = rs.getText(QStringLiteral("Notes"));
    b.ReservedUntil = cells.dateTime(QStringLiteral("ReservedUntil"), b.ReservedUntil);
    b.CurrencyCode = rs.getText(QStringLiteral("CurrencyCode"));
    b.ExchangeRate = cells.number(QStringLiteral("ExchangeRate"), b.ExchangeRate);
    *this = b;
}

void Booking::remove(Database& db, qint32 key)
{
    RecordStore::remove(db, table(), key);
}

void Booking::setStatus(Database& db, qint32 key, const QString& status, const QDateTime& reservedUntil)
{
    // Only these two columns are written; the rest of the row is neither read nor changed.
    RecordStore::setColumns(db, table(), key, {QStringLiteral("status"), QStringLiteral("reserveduntil")},
                            {status, reservedUntil});
}

void Booking::setPricing(Database& db, qint32 key, std::optional<qint32> rateSheet, const QString& currencyCode,
                         double exchangeRate)
{
    QStringList columns = {QStringLiteral("currencycode"), QStringLiteral("exchangerate")};
    QVariantList values = {currencyCode, exchangeRate};
    // The rate sheet column is appended only when one is given. For example, setPricing(db, 7,
    // std::nullopt, "EUR", 1.1) writes two columns and leaves bbratesheetid as stored.
    if (rateSheet) {
        columns << QStringLiteral("bbratesheetid");
        values << *rateSheet;
    }
    RecordStore::setColumns(db, table(), key, columns, values);
}

std::optional<QVariant> Booking::newestAgentComm(Database& db, const QString& source)
{
    // Descending key order with limit 1 picks the booking with the highest key for that source.
    Recordset rs = db.query(
        QStringLiteral("select agentcomm from booking where source = ? order by bbbookingid desc limit 1"), {source});
    if (rs.eof())
        return std::nullopt;
    // The value comes back as stored. A null agentcomm gives an engaged optional holding a null
    // QVariant, which is distinct from nullopt (no booking has the source).
    return rs.value(QStringLiteral("agentcomm"));
}
