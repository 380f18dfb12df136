#include "platform/DbKey.h"

#include "platform/ProgramFolder.h"

#include <QFile>

namespace DbKey {

QByteArray get()
{
    if (qEnvironmentVariableIsSet("DESKVEL_DB_KEY"))
        return qgetenv("DESKVEL_DB_KEY");
    QFile f(ProgramFolder::file(QStringLiteral("qvdbkey")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Others must not read the key: tighten a file that was left open to them.
    const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                        QFileDevice::WriteOther;
    if (f.permissions() & others)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return f.readAll().trimmed();
}

} // namespace DbKey
