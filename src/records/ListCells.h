#pragma once

#include "platform/Recordset.h"
#include "records/FieldRange.h"
#include "records/RecordList.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <optional>

// A list shows every row it can. The cells of one row of a list are read
// through here, from the current row of its query: a value that cannot be
// read as its column's kind (a date that is no date, a whole number out of
// range, text or bytes where a number belongs, a number that is not finite,
// Null in a number or date column) is no value, shown as an empty cell, and
// the row counts as not read in full, for the window to say so once
// (app/UnreadRows). Null text is empty text and no fault. Only what a list
// shows is read so, and the numbers of the rows the start reads and cannot
// stop at (the setup row, the rooms and the room types, where such a value
// counts 0; a VAT code, whose rate is then held as none and no VAT worked out
// at it), an account's numbers and a client's creation date and rate sheet
// (held as none, the record then not written): a sum, a check or a save reads through the record classes, which
// refuse such a value.
class ListCells {
public:
    explicit ListCells(const Recordset& rs) : m_rs(rs) {}

    QString text(const QString& column);
    // A whole number that T holds; a stored fraction is rounded, as the record classes read it.
    template <typename T = qint32>
    std::optional<T> whole(const QString& column)
    {
        const std::optional<qint64> n = m_rs.whole(m_rs.columnIndex(column));
        const bool fits = n && *n >= std::numeric_limits<T>::min() && *n <= std::numeric_limits<T>::max();
        return kept(fits ? std::optional<T>(T(*n)) : std::nullopt);
    }
    std::optional<double> number(const QString& column);
    std::optional<QDateTime> dateTime(const QString& column);
    std::optional<QDate> day(const QString& column);

    // A quantity and its price read above, whose product is a line's amount:
    // where no number holds that amount, the larger of the two is no value,
    // as one that cannot be read.
    void keepProductHeld(std::optional<double>& qty, std::optional<double>& price);

    bool readInFull() const { return m_readInFull; }

private:
    template <typename T>
    std::optional<T> kept(std::optional<T> value)
    {
        if (!value)
            m_readInFull = false;
        return value;
    }

    const Recordset& m_rs;
    bool m_readInFull = true;
};

// The rows of a list, one per remaining row of rs, in the query's order: fill
// reads a row's cells from the current row of rs (its key as the record
// classes read it, the rest through cells), and each row is marked read in
// full or not. Row is a list's own struct with a bool readInFull.
template <typename Row, typename Fill>
QList<Row> readListed(Recordset rs, Fill fill)
{
    QList<Row> rows;
    for (; !rs.eof(); rs.moveNext()) {
        ListCells cells(rs);
        Row row;
        fill(rs, cells, row);
        row.readInFull = cells.readInFull();
        rows << row;
    }
    return rows;
}

// The records of the remaining rows of rs, each filled by its fillFields.
// Given leftOut (the start, which says which rows it goes without), a row
// whose key (keyColumn) its Key cannot hold, another program's, is left out
// and named by name in *leftOut, since nothing could address it; without,
// fillFields refuses it as every record read does.
template <typename T, typename Key = qint32>
RecordList<T> readAddressable(Recordset rs, const QString& keyColumn,
                              const std::function<QString(const Recordset&)>& name, QStringList* leftOut)
{
    RecordList<T> list;
    for (; !rs.eof(); rs.moveNext()) {
        if (leftOut && !ListCells(rs).whole<Key>(keyColumn)) {
            *leftOut << name(rs);
            continue;
        }
        T record;
        record.fillFields(rs);
        list.append(record);
    }
    return list;
}

// The booking and the leg the booking editor shows, and the invoice the
// account editor keeps for a credit note, which must open over a damaged
// value: read with unread, a number or date that cannot be read (as
// ListCells reads it) is left at the record's default and its column named
// in *unread, and the record then refuses to be written whole (a window that
// mends it writes the rest, leaving such a value as stored); read without, it is
// read as every record is, refusing such a value.
class ShownCells {
public:
    ShownCells(const Recordset& rs, QStringList* unread) : m_rs(rs), m_cells(rs), m_unread(unread) {}

    template <typename T>
    T whole(const QString& column, T byDefault)
    {
        if (!m_unread)
            return columnInRange<T>(m_rs, column);
        return kept(column, m_cells.whole<T>(column), byDefault);
    }
    double number(const QString& column, double byDefault);
    QDateTime dateTime(const QString& column, const QDateTime& byDefault);

private:
    template <typename T>
    T kept(const QString& column, const std::optional<T>& value, const T& byDefault)
    {
        if (value)
            return *value;
        *m_unread << column;
        return byDefault;
    }

    const Recordset& m_rs;
    ListCells m_cells;
    QStringList* m_unread;
};

// For a use of a record read with ShownCells that needs only some of its
// columns: refuses, as a value that cannot be read, when one of needed is
// among the columns the read named in unread; what names the record.
void requireRead(const QStringList& unread, const QStringList& needed, const QString& what);
// The same, the refusal naming the value by its table, column and row (the
// record's key column and key).
void requireRead(const QStringList& unread, const QStringList& needed, const QString& table,
                 const QString& keyColumn, qint32 key);

