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
    return f.readAll().trimmed();
}

} // namespace DbKey
