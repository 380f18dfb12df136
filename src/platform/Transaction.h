#pragma once

#include <QString>
#include <cstddef>

class Database;

// One user action, one transaction: rolls back on destruction unless commit()
// ran. Guards nest (savepoints), so a record save may open its own guard inside
// the caller's and still land or vanish with it. What must be undone in memory
// when the work does not land is registered with Database::onRollback.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& m_db;
    QString m_name;
    bool m_open = true;
    std::size_t m_rollbackMark = 0;  // actions registered before this guard opened
};
