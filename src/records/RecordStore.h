#pragma once

#include "platform/DbError.h"
#include "platform/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;
class KeyHandBack;

// The save rule shared by the journaled record classes: a record with a key
// below 1 is inserted and gets its new local key; a record whose key names an
// existing row updates it. A record whose row has gone (removed on another PC
// after it was read) is not written again: the save throws RecordGone, so the
// caller's transaction rolls back and nothing is brought back from the dead.
// The row and its "U" journal row are written in one transaction.
struct RecordTable {
    QString table;       // lower-case table name, also the journal's name
    QString keyColumn;   // e.g. "bbbookingid"
    QStringList columns; // every other column, in table order, lower case
};

// A save or a check found that the row it must change is no longer there.
class RecordGone : public DbError {
public:
    RecordGone(const QString& table, qint32 key);
    const QString table;
    const qint32 key;
};

// Throws RecordGone unless found: for the fetch in front of a save that must
// change a row that is still there (an empty record would be inserted anew).
void requireRow(bool found, const QString& table, qint32 key);

namespace RecordStore {

// "?,?,?": the markers of count bound values, for a row of values or an
// "in (...)" list.
QString parameterMarks(qsizetype count);
// Statement texts with one "?" per column; table and column names are the
// program's own, never typed text.
QString insertSql(const QString& table, const QStringList& columns);
QString updateSql(const QString& table, const QStringList& columns, const QString& whereColumn);

// values are in the order of def.columns; key is updated for an insert, and
// handBack sets it to 0 again if the caller's transaction then rolls back.
// Throws RecordGone when key names a row that is not there. The columns named
// in leftAsStored (in any letter case) are not written and keep their stored
// value; only a row that is there has one to keep.
void save(Database& db, const RecordTable& def, const QVariantList& values, qint32& key, KeyHandBack& handBack,
          const QStringList& leftAsStored = {});
// Writes only columns (values in their order) of the row with that key and
// journals it as save does, so a value another program damaged elsewhere in
// the row is neither read nor written over. Throws RecordGone when the row
// is not there.
void setColumns(Database& db, const RecordTable& def, qint32 key, const QStringList& columns,
                const QVariantList& values);
// Reads the row with that key; eof() when there is none.
Recordset fetch(Database& db, const RecordTable& def, qint32 key);
// Deletes the row and journals "D" with the online key it had, in one transaction.
void remove(Database& db, const RecordTable& def, qint32 key);
// Inserts that always take a new key (invoices, credit notes), journalled "U";
// the key lands in key as in save.
void insertNew(Database& db, const RecordTable& def, const QVariantList& values, qint32& key, KeyHandBack& handBack);

} // namespace RecordStore
