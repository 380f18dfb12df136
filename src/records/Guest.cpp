#include "records/Guest.h"

#include "platform/Database.h"
#include "records/FieldRange.h"
#include "records/RecordStore.h"

namespace {

const RecordTable& table()
{
    static const RecordTable t{
        QStringLiteral("guest"),
        QStringLiteral("bbguestid"),
        {QStringLiteral("guestid"), QStringLiteral("bbbookingid"), QStringLiteral("bbroomid"),
         QStringLiteral("bbclientid"), QStringLiteral("noadults"), QStringLiteral("child1"), QStringLiteral("child2"),
         QStringLiteral("bbrateid"), QStringLiteral("bbclient2id"), QStringLiteral("bbaccountid"),
         QStringLiteral("reference"), QStringLiteral("checkinout")},
    };
    return t;
}

} // namespace

void Guest::update(Database& db)
{
    RecordStore::save(db, table(),
                      {GuestID, BBBookingID, BBRoomID, BBClientID, NoAdults, Child1, Child2, BBRateID, BBClient2ID,
                       BBAccountID, Reference, CheckInOut},
                      BBGuestID, m_keyHandBack);
}

bool Guest::fetch(Database& db, qint32 key)
{
    Recordset rs = RecordStore::fetch(db, table(), key);
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void Guest::fillFields(const Recordset& rs)
{
    // Read into a copy first, so a failing column leaves the record as it was.
    Guest g;
    g.BBGuestID = toInt32(rs, QStringLiteral("BBGuestID"));
    g.GuestID = toInt32(rs, QStringLiteral("GuestID"));
    g.BBBookingID = toInt32(rs, QStringLiteral("BBBookingID"));
    g.BBRoomID = toInt32(rs, QStringLiteral("BBRoomID"));
    g.BBClientID = toInt32(rs, QStringLiteral("BBClientID"));
    g.NoAdults = toInt16(rs, QStringLiteral("NoAdults"));
    g.Child1 = toInt16(rs, QStringLiteral("Child1"));
    g.Child2 = toInt16(rs, QStringLiteral("Child2"));
    g.BBRateID = toInt32(rs, QStringLiteral("BBRateID"));
    g.BBClient2ID = toInt32(rs, QStringLiteral("BBClient2ID"));
    g.BBAccountID = toInt32(rs, QStringLiteral("BBAccountID"));
    g.Reference = rs.getText(QStringLiteral("Reference"));
    g.CheckInOut = rs.getText(QStringLiteral("CheckInOut"));
    *this = g;
}

void Guest::remove(Database& db, qint32 key)
{
    RecordStore::remove(db, table(), key);
}
