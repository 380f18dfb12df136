#include "records/KeyHandBack.h"

#include "platform/Database.h"

void KeyHandBack::handedOut(Database& db, qint32& key)
{
    if (!m_alive)
        m_alive = std::make_shared<char>();
    const std::weak_ptr<char> alive = m_alive;
    const qint32 given = key;
    qint32* const target = &key;
    db.onRollback([alive, given, target] {
        // A record since re-read holds some other row's key: leave it.
        if (!alive.expired() && *target == given)
            *target = 0;
    });
}
