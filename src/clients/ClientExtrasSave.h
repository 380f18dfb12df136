#pragma once

#include <QList>
#include <QString>

class Database;

// One row of the client editor's extra-field grid: the stored field's key
// (0 for a row added in the editor), its type code and its value.
struct ExtraFieldRow {
    qint32 key = 0;
    QString type;
    QString value;
};

// Writes the extra fields shown for a client, within the caller's transaction.
// Rows without a type are skipped. For the client as loaded, a row with a
// key updates that field and a row without one adds a field; every loaded key
// no longer shown (or shown without a type) is deleted. For a client saved
// as new, every typed row becomes a new field of the new client and the
// fields of the client it was loaded from are left alone.
void saveClientExtras(Database& db, qint32 clientID, const QList<qint32>& loadedKeys,
                      const QList<ExtraFieldRow>& rows, bool asNewClient);

// The fields of a client whose type has a display order, in that order and
// then by value; fields of other types are not listed.
QList<ExtraFieldRow> loadClientExtras(Database& db, qint32 clientID);
