/*
 * Stores login users in qvuser with plain statements, outside the journal: remove clears the
 * table, update inserts one row with the password hashed, and fetch fills the members through
 * fillFields.
 */
#include "records/QVUser.h"

#include "platform/Database.h"
#include "platform/PasswordHash.h"
#include "records/FieldRange.h"

void QVUser::remove(Database& db)
{
    db.execute(QStringLiteral("delete from qvuser"));
}

void QVUser::update(Database& db) const
{
    // Only the stored value is hashed; the Password member itself keeps what the caller set.
    db.execute(QStringLiteral("insert into qvuser (userid, username, password, groupid) values (?, ?, ?, ?)"),
               {UserID, UserName, PasswordHash::hashForStorage(Password), GroupID});
}

bool QVUser::fetch(Database& db, qint32 userID)
{
    Recordset rs = db.query(QStringLiteral("select * from qvuser where userid = ?"), {userID});
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void QVUser::fillFields(const Recordset& rs)
{
    UserID = toInt32(rs, QStringLiteral("UserID"));
    UserName = rs.getText(QStringLiteral("UserName"));
    // This is read back exactly as stored, so it holds the hash (or an older plain value), not a
    // typed password.
    Password = rs.getText(QStringLiteral("Password"));
    GroupID = toInt32(rs, QStringLiteral("GroupID"));
}
