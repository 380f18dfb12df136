#pragma once

#include "platform/Transaction.h"

#include <optional>

class Database;

// A transaction that takes the database's write lock as it starts, so that a
// counter read inside it cannot be read by another PC on the same file until
// it ends: a second PC waits (up to the connection's busy time) instead of
// reading the same value. Inside a transaction already open it is one more
// nested guard, and the first write takes the lock.
class ImmediateTransaction {
public:
    explicit ImmediateTransaction(Database& db);
    ~ImmediateTransaction();
    ImmediateTransaction(const ImmediateTransaction&) = delete;
    ImmediateTransaction& operator=(const ImmediateTransaction&) = delete;

    void commit();

private:
    Database& m_db;
    bool m_began = false;  // this guard began the database transaction
    bool m_open = true;
    std::optional<Transaction> m_inner;
};
