#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// One running copy per user on this PC. The lock lives in the user's own
// scratch folder, named after the PC; a lock left by a crashed copy is taken over.
class InstanceLock {
public:
    // name tells locks apart (tests use their own).
    explicit InstanceLock(const QString& name = QStringLiteral("deskvel"));
    // True when this process now holds the lock; false when another copy does.
    bool acquire();
    void release();

private:
    std::unique_ptr<QLockFile> m_lock;
};
