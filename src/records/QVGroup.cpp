/*
 * Stores user groups and their rights in qvgroup with plain statements, outside the journal:
 * remove clears the table, update inserts one row, and fetch reads the row for a group id into the
 * members through fillFields.
 */
#include "records/QVGroup.h"

#include "platform/Database.h"

void QVGroup::remove(Database& db)
{
    db.execute(QStringLiteral("delete from qvgroup"));
}

void QVGroup::update(Database& db) const
{
    // The values are bound by position, so their order must follow the column list in the
    // statement.
    db.execute(QStringLiteral("insert into qvgroup (groupid, groupname, cancelbooking, cancelroom, runreports, "
                              "extrasdelete, paymentsdelete) values (?, ?, ?, ?, ?, ?, ?)"),
               {GroupID, GroupName, CancelBooking, CancelRoom, RunReports, ExtrasDelete, PaymentsDelete});
}

bool QVGroup::fetch(Database& db, qint32 groupID)
{
    // select * lets fillFields find its columns by name, whatever order the table holds them in.
    Recordset rs = db.query(QStringLiteral("select * from qvgroup where groupid = ?"), {groupID});
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void QVGroup::fillFields(const Recordset& rs)
{
    GroupName = rs.getText(QStringLiteral("GroupName"));
    CancelBooking = rs.getBool(QStringLiteral("CancelBooking"));
    CancelRoom = rs.getBool(QStringLiteral("CancelRoom"));
    RunReports = rs.getBool(QStringLiteral("RunReports"));
    ExtrasDelete = rs.getBool(QStringLiteral("ExtrasDelete"));
    PaymentsDelete = rs.getBool(QStringLiteral("PaymentsDelete"));
}
