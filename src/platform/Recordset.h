#pragma once

#include "platform/DbError.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// Registers listed_whole(value, lowest, highest) on a connection: the whole
// number Recordset::whole reads from value where it lies from lowest to
// highest, else Null, so that a query orders by a number as the program
// reads it.
void registerListedWhole(sqlite3* db);

// Forward-only reader over the rows of one query. Columns are found by name
// without regard to letter case. The getX readers refuse, with a DbError of
// the Unreadable cause, a value that is not of the kind asked for: a Null, a
// date that is no date, and where a number is asked, bytes or a text that is
// no number (a record that expects a value must not silently get 0). A
// number stored as text reads as SQLite itself stores a number column's
// text ("12.50" is 12.5). value() gives a null QVariant instead for the few
// columns that may be Null.
class Recordset {
public:
    Recordset() = default;
    Recordset(std::shared_ptr<sqlite3_stmt> stmt, QString sql);

    bool eof() const { return m_eof; }
    void moveNext();

    int fieldCount() const;
    QString fieldName(int index) const;
    bool hasField(const QString& name) const;
    // The position of a column, found by name; a DbError when there is none.
    int columnIndex(const QString& name) const { return column(name); }

    QVariant value(int index) const;
    // The value as stored, without a copy: bytes stay valid until the next
    // moveNext. For readers that write thousands of values straight out.
    struct Field {
        enum class Kind { Null, Integer, Float, Text, Blob };
        Kind kind = Kind::Null;
        qint64 integer = 0;
        double real = 0;
        QByteArrayView bytes;
    };
    Field field(int index) const;
    QVariant value(const QString& name) const;
    bool isNull(const QString& name) const;

    qint64 getInt(const QString& name) const;
    qint64 getInt(int col) const;
    double getDouble(const QString& name) const;
    double getDouble(int col) const;
    // The number getDouble and getInt read (getDouble also refuses an
    // infinite one), or nothing where they refuse.
    std::optional<double> number(int col) const;
    std::optional<qint64> whole(int col) const;
    QString getText(const QString& name) const;
    QDateTime getDate(const QString& name) const;
    bool getBool(const QString& name) const;

    // The error for a value of column col of the current row that cannot be
    // read, with detail as its text: it names the value's table and column
    // and, when the query read the table's key beside it, its row.
    DbError unreadable(int col, const QString& detail) const;

private:
    int column(const QString& name) const;
    const QHash<QString, int>& columns() const;
    void requireValue(int col) const;
    [[noreturn]] void refuse(int col, const char* kind) const;

    std::shared_ptr<sqlite3_stmt> m_stmt;
    QString m_sql;
    int m_fieldCount = 0;
    mutable QHash<QString, int> m_columns;  // lower-case name -> index
    bool m_eof = true;
};
