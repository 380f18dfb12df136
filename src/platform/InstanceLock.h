#pragma once

#include "platform/FileWrite.h"

#include <QLockFile>
#include <QString>
#include <memory>
#include <optional>

// One running copy per user on this PC. The lock lives in the user's own
// scratch folder, named after the PC; a lock left by a crashed copy is taken over.
class InstanceLock {
public:
    // name tells locks apart (tests use their own).
    explicit InstanceLock(const QString& name = QStringLiteral("deskvel"));
    // True when this process now holds the lock; false when another copy does,
    // or when the lock could not be made at all (failure() says why).
    bool acquire();
    void release();
    // Why the last acquire() could not make the lock (also: another account's
    // file, a folder or a link stands under its name in the temporary
    // folder); empty when another copy holds it.
    const std::optional<WriteFailure>& failure() const { return m_failure; }

private:
    std::optional<WriteFailure> m_failure; // before m_path, which sets it
    QString m_fallback;                    // likewise
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
