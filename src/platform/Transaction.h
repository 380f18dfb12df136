#pragma once

#include <QString>
#include <cstddef>

class Database;

// One user action, one transaction: rolls back on destruction unless commit()
// ran. Guards nest (savepoints), so a record save may open its own guard inside
// the caller's and still land or vanish with it. What must be undone in memory
// when the work does not land is registered with Database::onRollback; it is
// undone on any failure up to and including the final COMMIT.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws DbError when the work cannot be committed; the guard then stays
    // open and rolls back when it goes.
    void commit();

protected:
    enum class Lock { Deferred, Write };
    Transaction(Database& db, Lock lock);

private:
    Database& m_db;
    QString m_savepoint;  // empty for the guard that began the database transaction
    bool m_open = true;
    std::size_t m_rollbackMark = 0;  // actions registered before this guard opened
};

// A transaction that takes the file's write lock as it begins (BEGIN IMMEDIATE).
// Two PCs may share the file: whatever it reads to decide a write (a room
// free, a counter, an account still open) stays true until it commits, and a
// second PC waits (up to the connection's busy time) instead of reading the
// same thing. Inside a write-locked transaction it is one more nested guard.
// Inside one that is not write-locked it throws DbError: that transaction may
// already have read, and could neither keep what it read nor wait for the lock.
class ImmediateTransaction : public Transaction {
public:
    explicit ImmediateTransaction(Database& db) : Transaction(db, Lock::Write) {}
};
