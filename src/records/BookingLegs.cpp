/*
 * Reads a booking's guest rows (its legs) and the booking, extra and client rows tied to them,
 * using parameterised queries that write nothing. Party counts and room and rate keys are read
 * through ListCells. An unreadable value then becomes an empty optional instead of stopping the
 * read, and legParty also names its column in unread. Lists of keys come from keys(), which walks
 * a recordset to its end in the query's order.
 */
#include "records/BookingLegs.h"

#include "fields/qvLib.h"
#include "platform/Database.h"
#include "records/ListCells.h"

namespace
{

// A null result, as when no row matches, becomes 0.
qint32 keyOrZero(const QVariant& key)
{
    return key.isNull() ? 0 : key.toInt();
}

// Takes the recordset by value, walks it to its end and collects the column as 32-bit keys in row
// order.
QList<qint32> keys(Recordset rs, const QString& column)
{
    QList<qint32> found;
    for (; !rs.eof(); rs.moveNext())
        found << qint32(rs.getInt(column));
    return found;
}

} // namespace

qint32 legOnRoom(Database& db, qint32 bookingID, qint32 roomID)
{
    // Ordering by guest key puts the lowest leg key in the first row, which is the value scalar
    // returns.
    return keyOrZero(db.scalar(QStringLiteral("select g.bbguestid from booking b join guest g on "
                                              "g.bbbookingid = b.bbbookingid where b.bbbookingid = ? and "
                                              "g.bbroomid = ? order by g.bbguestid"),
                               {bookingID, roomID}));
}

std::optional<LegSummary> legSummary(Database& db, qint32 bookingID, qint32 roomID)
{
    // The inner join on guest requires a leg on the room. The left join on client keeps a leg that
    // has no client, whose client columns then come back null. Only the first row, the lowest leg
    // key, is used.
    const Recordset rs = db.query(
        QStringLiteral("select client.title, client.firstname, client.surname, client.company, client.phoneno, "
                       "guest.noadults, guest.child1, guest.child2, booking.notes, booking.source "
                       "from booking inner join guest on booking.bbbookingid = guest.bbbookingid "
                       "left join client on guest.bbclientid = client.bbclientid "
                       "where booking.bbbookingid = ? and guest.bbroomid = ? order by guest.bbguestid"),
        {bookingID, roomID});
    if (rs.eof())
        return std::nullopt;
    // fieldText turns each column into display text, so a leg with no client gets blank fields.
    const auto text = [&rs](const char* column) { return fieldText(rs, QLatin1String(column)); };
    LegSummary leg;
    leg.title = text("title");
    leg.firstName = text("firstname");
    leg.surname = text("surname");
    leg.company = text("company");
    leg.phone = text("phoneno");
    // Read as a list reads its cells: a count another program damaged leaves
    // the summary without the counts, and selecting the booking goes on.
    ListCells cells(rs);
    leg.adults = cells.whole<qint16>(QStringLiteral("noadults"));
    const std::optional<qint16> child1 = cells.whole<qint16>(QStringLiteral("child1"));
    const std::optional<qint16> child2 = cells.whole<qint16>(QStringLiteral("child2"));
    // Children are summed only when both counts were read. For example, 1 and 2 give 3, but an
    // unreadable child2 leaves children empty even though child1 was read.
    if (child1 && child2)
        leg.children = *child1 + *child2;
    leg.notes = text("notes");
    leg.source = text("source");
    return leg;
}

Recordset bookingRow(Database& db, qint32 bookingID)
{
    return db.query(QStringLiteral("select * from booking where bbbookingid = ?"), {bookingID});
}

Recordset legRows(Database& db, qint32 bookingID)
{
    return db.query(QStringLiteral("select * from guest where bbbookingid = ? order by bbguestid"), {bookingID});
}

Recordset legRow(Database& db, qint32 guestID)
{
    return db.query(QStringLiteral("select * from guest where bbguestid = ?"), {guestID});
}

QList<qint32> legRooms(Database& db, qint32 bookingID)
{
    return keys(
        db.query(QStringLiteral("select bbroomid from guest where bbbookingid = ? order by bbguestid"), {bookingID}),
        QStringLiteral("bbroomid"));
}

bool hasLegOnOtherRoom(Database& db, qint32 bookingID, qint32 roomID)
{
    // SQL's <> never matches a null bbroomid, so a leg with no room does not count as being on
    // another room.
    return db.scalar(QStringLiteral("select count(*) from guest where bbbookingid = ? and bbroomid <> ?"),
                     {bookingID, roomID})
               .toLongLong() != 0;
}

bool hasOtherLeg(Database& db, qint32 bookingID, qint32 guestID)
{
    // A null result means no row was found, so there is no other leg.
    return !db.scalar(QStringLiteral("select 1 from guest where bbbookingid = ? and bbguestid <> ? limit 1"),
                      {bookingID, guestID})
                .isNull();
}

bool legHasExtras(Database& db, qint32 guestID)
{
    // The same null test as hasOtherLeg: one extra row is enough.
    return !db.scalar(QStringLiteral("select 1 from extra where bbguestid = ? limit 1"), {guestID}).isNull();
}

bool bookingHasExtras(Database& db, qint32 bookingID)
{
    // Runs one extra query per leg in key order and stops at the first leg that has an extra.
    Recordset rs =
        db.query(QStringLiteral("select bbguestid from guest where bbbookingid = ? order by bbguestid"), {bookingID});
    for (; !rs.eof(); rs.moveNext())
        if (legHasExtras(db, qint32(rs.getInt(QStringLiteral("bbguestid")))))
            return true;
    return false;
}

LegParty legParty(const Recordset& rs)
{
    ListCells cells(rs);
    LegParty leg;
    // The guest key is read directly, not through cells, so it is never named in unread.
    leg.guestID = qint32(rs.getInt(QStringLiteral("bbguestid")));
    // Generic over the optional's type. An empty value appends the column's name, written as here
    // (for example "NoAdults"), to unread and is still returned. An unreadable child1 therefore
    // gives unread {"Child1"} and an empty children().
    const auto kept = [&leg](const char* column, auto value) {
        if (!value)
            leg.unread << QLatin1String(column);
        return value;
    };
    leg.roomID = kept("BBRoomID", cells.whole(QStringLiteral("bbroomid")));
    leg.adults = kept("NoAdults", cells.whole<qint16>(QStringLiteral("noadults")));
    leg.child1 = kept("Child1", cells.whole<qint16>(QStringLiteral("child1")));
    leg.child2 = kept("Child2", cells.whole<qint16>(QStringLiteral("child2")));
    leg.rateID = kept("BBRateID", cells.whole(QStringLiteral("bbrateid")));
    return leg;
}

QList<LegParty> legParties(Database& db, qint32 bookingID)
{
    QList<LegParty> legs;
    // The query selects exactly the six columns legParty reads.
    for (Recordset rs = db.query(QStringLiteral("select bbguestid, bbroomid, noadults, child1, child2, bbrateid "
                                                "from guest where bbbookingid = ? order by bbguestid"),
                                 {bookingID});
         !rs.eof(); rs.moveNext())
        legs << legParty(rs);
    return legs;
}

qint32 bookingAccountID(Database& db, qint32 bookingID)
{
    // A null bbaccountid, or no booking row, gives a null QVariant, which toInt turns into 0.
    return qint32(
        db.scalar(QStringLiteral("select bbaccountid from booking where bbbookingid = ?"), {bookingID}).toInt());
}

QList<qint32> otherBookingsOnAccount(Database& db, qint32 accountID, qint32 bookingID)
{
    // The booking itself is left out, and the rest come in ascending key order.
    return keys(db.query(QStringLiteral("select bbbookingid from booking where bbaccountid = ? and bbbookingid <> ? "
                                        "order by bbbookingid"),
                         {accountID, bookingID}),
                QStringLiteral("bbbookingid"));
}
