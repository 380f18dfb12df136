#include "platform/DbKey.h"

#include "platform/PlainFile.h"
#include "platform/ProgramFolder.h"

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
    // Never through a link put under its name in a shared program folder, and
    // others must not read the key: a file left open to them is tightened.
    return PlainFile::readSecret(ProgramFolder::file(QStringLiteral("qvdbkey"))).value_or(QByteArray()).trimmed();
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
