#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;
class JsonValue;

// The tables the synchronisation exchanges with the online service and the
// shape of their columns. Every table name that arrives from the service is
// checked against this list before it reaches a statement.
namespace SynchTables {

// The twelve journaled tables, lower case, in schema order.
const QStringList& journaled();
// The eleven the full re-send queues, in upload order (credit notes are not among them).
const QStringList& fullResend();
// The lower-case name when name (any letter case) is a journaled table; empty otherwise.
QString checkedName(const QString& name);

struct Column {
    QString name;   // as the database reports it
    QString lower;  // lower case, as the service names it
    enum Kind { Integer, Real, Text, Date, YesNo } kind = Text;
    QVariant fallback;  // the column's default; Null only where the column allows it
};

// The columns of a journaled table in table order.
QList<Column> columnsOf(Database& db, const QString& table);

// The value the service sent, converted to the column's own type (SQLite keeps
// what it is given): numbers with "." as the decimal point, yes/no as 0/1,
// dates in the stored form. Null or missing gives the column's default.
// False when the value cannot be held by the column.
bool convert(const Column& column, const JsonValue& value, QVariant& out);

} // namespace SynchTables
