#pragma once

#include <QDateTime>

class Database;

// Keeps two PCs that share one database file from synchronising at once: a
// row in synchlock while one of them runs. A row older than five minutes is
// left by a run that ended without releasing it and is taken over.
class SynchLock {
public:
    static constexpr int staleMinutes = 5;

    // True when this object now holds the lock. Testing and taking are one
    // statement, so two PCs cannot both get it.
    bool acquireLock(Database& db);
    // Moves the held lock's time to now, so a long run is not taken for a
    // stale one; false when another PC has taken it over. A lock written less
    // than keptSeconds ago is left as it is (no write, no disk flush). A run
    // refreshes it before every exchange with the service (an exchange may
    // take as long as the lock lasts), and again inside the transaction that
    // applies the reply, which then applies nothing when the lock was lost.
    // A refresh that a rollback undoes is undone here too.
    bool refresh(Database& db, int keptSeconds = 0);
    // Releases the lock this object holds (nothing when it holds none).
    void releaseLock(Database& db);
    bool held() const { return m_held.isValid(); }

    // Removes every lock row, whoever holds it.
    static void clearLock(Database& db);

private:
    QDateTime m_held;
};
