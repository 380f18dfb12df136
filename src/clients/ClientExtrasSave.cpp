/*
 * Loads and saves a client's extra-field rows. loadClientExtras reads them in display order for
 * the editor, which hands the rows and their loaded keys back to saveClientExtras. The save starts
 * from the loaded keys, writes each typed row, crosses off every key it rewrote and deletes the
 * keys still left.
 */
#include "clients/ClientExtrasSave.h"

#include "platform/Database.h"
#include "records/ClientExtra.h"

#include <QSet>

void saveClientExtras(Database& db, qint32 clientID, const QList<qint32>& loadedKeys,
                      const QList<ExtraFieldRow>& rows, bool asNewClient)
{
    // For a client saved as new, leftOver starts empty, so nothing of the source client is
    // deleted.
    QList<qint32> leftOver = asNewClient ? QList<qint32>() : loadedKeys;
    for (const ExtraFieldRow& row : rows) {
        if (row.type.isEmpty())
            continue;
        ClientExtra field;
        // Only a key loaded for this client is updated. Any other key, or a failed fetch, becomes
        // a new record under clientID. Example: loadedKeys {5,7} with rows keyed 5 and 0 updates
        // 5, adds one field and deletes 7.
        const bool known = !asNewClient && row.key > 0 && loadedKeys.contains(row.key);
        if (!known || !field.fetch(db, row.key)) {
            field = ClientExtra();
            field.BBClientID = clientID;
        }
        field.FieldType = row.type;
        field.FieldValue = row.value;
        field.update(db);
        if (known)
            leftOver.removeAll(row.key);
    }
    for (const qint32 key : leftOver)
        ClientExtra::remove(db, key);
}

QList<ExtraFieldRow> loadClientExtras(Database& db, qint32 clientID)
{
    QList<ExtraFieldRow> rows;
    // The inner join drops fields whose type has no clientxsort row. Ties sort by value and then
    // by key, so the order stays stable between loads.
    Recordset rs = db.query(QStringLiteral("select e.bbclientextraid, e.fieldtype, e.fieldvalue from clientextra e "
                                           "join clientxsort s on s.fieldtype = e.fieldtype "
                                           "where e.bbclientid = ? order by s.orderby, e.fieldvalue, "
                                           "e.bbclientextraid"),
                            {clientID});
    for (; !rs.eof(); rs.moveNext()) {
        ExtraFieldRow row;
        row.key = qint32(rs.getInt(QStringLiteral("BBClientExtraID")));
        row.type = rs.value(QStringLiteral("FieldType")).toString();
        row.value = rs.value(QStringLiteral("FieldValue")).toString();
        rows.append(row);
    }
    return rows;
}
