/*
 * Opens the database transaction with BEGIN IMMEDIATE only when none is open, and nests a
 * Transaction inside it. commit commits the inner one, then the outer one if this guard began it.
 * A guard destroyed before commit rolls back what it began.
 */
#include "accounts/ImmediateTransaction.h"

#include "platform/Database.h"

ImmediateTransaction::ImmediateTransaction(Database& db) : m_db(db)
{
    if (!db.inTransaction()) {
        db.execute(QStringLiteral("BEGIN IMMEDIATE"));
        m_began = true;
    }
    try {
        m_inner.emplace(db);
    } catch (...) {
        if (m_began)
            db.execute(QStringLiteral("ROLLBACK"));
        throw;
    }
}

ImmediateTransaction::~ImmediateTransaction()
{
    if (!m_open)
        return;
    m_inner.reset();
    if (m_began) {
        // Must not throw from a destructor; a failed rollback leaves SQLite's own.
        try {
            m_db.execute(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
}

void ImmediateTransaction::commit()
{
    if (!m_open)
        return;
    m_inner->commit();
    if (m_began)
        m_db.execute(QStringLiteral("COMMIT"));
    m_open = false;
}
