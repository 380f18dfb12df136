#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class Database;

// Two PCs may share the file. A save compares, under its write lock and
// through this one helper, the columns it writes, the columns it showed that
// decide what it writes, and whether the row is still there and still live
// (a row gone, or one come in, is a change too; the same rows written again,
// in whatever order, are not). It never compares what the
// synchronisation stamps (online keys, counters) unless it writes them.
// require() refuses with the one "changed on another PC" message; the window
// then keeps what was typed and refreshes what it was built from, so that a
// retry or a reopening can succeed. After its own write it keeps reread(), so
// that what it stored itself never refuses its next save. What each window
// compares: docs/ARCHITECTURE.md, "What each saving window compares".
class RowAsRead
{
public:
    // Nothing kept: require() passes (a row the window adds, or never showed).
    RowAsRead() = default;
    // The one row whose keyColumn holds key, no column kept yet: alone, it
    // asks only that the row is still there; shown() adds what it showed.
    RowAsRead(const QString& table, const QString& keyColumn, const QVariant& key);

    // The value the window showed in column, in every row kept, as the
    // program holds it: a QDate stands for the stored day whatever its time,
    // a QDateTime for the stored date and time, a number for the same number.
    // A column read already takes the value shown instead.
    RowAsRead& shown(const QString& column, const QVariant& value);

    // The rows as stored now. Read before the window reads what it shows, a
    // change landing between the two reads refuses the save rather than
    // being written over. also, when given, narrows them to the rows that
    // meet it too (the program's own SQL, never typed text).
    static RowAsRead read(Database& db, const QString& table, const QString& where, const QVariant& value,
                          const QStringList& columns, const QString& also = {});

    // Inside the caller's write-locked transaction: throws a Refusal with the
    // one message (or text, under the same title) unless the rows are as kept.
    void require(Database& db, const QString& text = {}) const;
    // The same rows as stored now: taken inside the transaction of the
    // window's own write, and kept once that has committed.
    RowAsRead reread(Database& db) const;
    // The same rows looked for where `where` holds value: the copy that the
    // window's own action made of them under a new key.
    RowAsRead forKey(const QVariant& value) const;

private:
    bool isKept() const { return !m_table.isEmpty(); }
    QList<QVariantList> storedRows(Database& db) const;

    QString m_table;
    QString m_where;
    QVariant m_value;
    QString m_also;
    QStringList m_columns;
    QList<QVariantList> m_rows;
};

// The client still there and active, as the lists and searches offer them:
// one retired on another PC meanwhile has handed its bookings and ledger to
// its replacement, and a booking, a room or an account naming it would be lost
// to them.
RowAsRead activeClientAsShown(qint32 clientKey);
