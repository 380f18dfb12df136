/*
 * Maps a client's extra field to its "clientextra" row through RecordStore. fetch and fillFields
 * read the row into a copy and assign it only when every column was read. deleteForClient first
 * collects all the client's field keys, then removes each one inside a single transaction.
 */
#include "records/ClientExtra.h"

#include "platform/Database.h"
#include "platform/Transaction.h"
#include "records/FieldRange.h"
#include "records/RecordStore.h"

#include <QList>

namespace {

const RecordTable& table()
{
    static const RecordTable t{
        QStringLiteral("clientextra"),
        QStringLiteral("bbclientextraid"),
        {QStringLiteral("clientextraid"), QStringLiteral("bbclientid"), QStringLiteral("fieldtype"),
         QStringLiteral("fieldvalue")},
    };
    return t;
}

} // namespace

void ClientExtra::update(Database& db)
{
    // The values follow the column order of table().
    RecordStore::save(db, table(), {ClientExtraID, BBClientID, FieldType, FieldValue}, BBClientExtraID, m_keyHandBack);
}

bool ClientExtra::fetch(Database& db, qint32 key)
{
    Recordset rs = RecordStore::fetch(db, table(), key);
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void ClientExtra::fillFields(const Recordset& rs)
{
    // Read into a copy first, so a failing column leaves the record as it was.
    ClientExtra e;
    e.BBClientExtraID = toInt32(rs, QStringLiteral("BBClientExtraID"));
    e.ClientExtraID = toInt32(rs, QStringLiteral("ClientExtraID"));
    e.BBClientID = toInt32(rs, QStringLiteral("BBClientID"));
    e.FieldType = rs.getText(QStringLiteral("FieldType"));
    e.FieldValue = rs.getText(QStringLiteral("FieldValue"));
    *this = e;
}

void ClientExtra::remove(Database& db, qint32 key)
{
    RecordStore::remove(db, table(), key);
}

void ClientExtra::deleteForClient(Database& db, qint32 clientKey)
{
    // The keys are read to the end first: the deletes then never run under an open cursor.
    QList<qint32> keys;
    // Key order fixes the order of the removes and of their journal rows.
    for (Recordset rs = db.query(QStringLiteral("select bbclientextraid from clientextra where bbclientid = ? "
                                                "order by bbclientextraid"),
                                 {clientKey});
         !rs.eof(); rs.moveNext())
        keys << toInt32(rs, QStringLiteral("bbclientextraid"));
    // All the removes belong to one transaction and are committed together at commit().
    Transaction t(db);
    for (qint32 key : keys)
        remove(db, key);
    t.commit();
}
