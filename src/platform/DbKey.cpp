#include "platform/DbKey.h"

#include "platform/ProgramFolder.h"

#include <QFile>
#include <optional>

namespace DbKey {

namespace
{

constexpr char kVariable[] = "DESKVEL_DB_KEY";

// The key the environment gave, once taken out of it.
std::optional<QByteArray>& fromEnvironment()
{
    static std::optional<QByteArray> key;
    return key;
}

} // namespace

void takeFromEnvironment()
{
    if (!qEnvironmentVariableIsSet(kVariable))
        return;
    fromEnvironment() = qgetenv(kVariable);
    qunsetenv(kVariable);
}

QByteArray get()
{
    takeFromEnvironment();
    if (fromEnvironment())
        return *fromEnvironment();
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

QProcessEnvironment ownRestartEnvironment()
{
    takeFromEnvironment();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (fromEnvironment())
        environment.insert(QString::fromLatin1(kVariable), QString::fromLocal8Bit(*fromEnvironment()));
    return environment;
}

void forget()
{
    fromEnvironment().reset();
}

} // namespace DbKey
