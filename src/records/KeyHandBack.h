#pragma once

#include <QtGlobal>
#include <memory>

class Database;

// A new key handed out inside a caller's transaction is only borrowed until
// that transaction commits. If it rolls back, SQLite hands the same key to the
// next new row, so a record still holding it would later overwrite that row.
// Each record class that takes new keys holds one of these: it sets the key
// back to 0 on a rollback, so a retried save inserts afresh. A copy of the
// record starts with nothing pending, and a record already gone is skipped.
class KeyHandBack {
public:
    KeyHandBack() = default;
    KeyHandBack(const KeyHandBack&) {}
    KeyHandBack& operator=(const KeyHandBack&) { return *this; }
    // Bookkeeping, not part of a record's value.
    friend bool operator==(const KeyHandBack&, const KeyHandBack&) { return true; }

    // key (a member of the record that holds this) was just given newKey.
    void handedOut(Database& db, qint32& key);

private:
    std::shared_ptr<char> m_alive;  // made on first use; expires with the record
};
