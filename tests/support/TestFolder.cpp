/*
 * Gives each test its own temporary program folder and puts the program's global state back when
 * the test ends. The constructor swaps in the temporary folder, fixes the clock and drops any
 * database key. The destructor undoes these in reverse order: it forgets kept settings, frees the
 * clock and restores the previous folder. The temporary directory itself is removed afterwards,
 * when the member is destroyed. The other helpers only build paths inside the folder, write or
 * read its qvconfig.ini, or create databases there.
 */
#include "support/TestFolder.h"

#include "DemoData.h"
#include "app/Config.h"
#include "platform/Clock.h"
#include "platform/DbKey.h"
#include "platform/ProgramFolder.h"
#include "records/Schema.h"

#include <QDir>
#include <QFile>

TestFolder::TestFolder()
{
    // Saved before the switch so the destructor can put it back.
    m_previousFolder = ProgramFolder::path();
    ProgramFolder::set(m_dir.path());
    Clock::setNow(QDateTime(QDate(2024, 1, 15), QTime(10, 0)));
    // No key from the environment or from an earlier test may reach this test's databases.
    qunsetenv("DESKVEL_DB_KEY");
    DbKey::forget();
}

TestFolder::~TestFolder()
{
    // What the folder's settings file did not take goes with it.
    forgetKeptConfig();
    // An invalid QDateTime frees the clock again.
    Clock::setNow(QDateTime());
    // Restored before m_dir is destroyed, so the program folder never points at a deleted
    // directory once this object is gone.
    ProgramFolder::set(m_previousFolder);
}

QString TestFolder::file(const QString& name) const
{
    return QDir(m_dir.path()).filePath(name);
}

void TestFolder::writeConfig(const QStringList& lines) const
{
    QFile f(file(QStringLiteral("qvconfig.ini")));
    // If the file cannot be opened, nothing is written and nothing is reported.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write((QStringLiteral("[Param]\n") + lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

QString TestFolder::readConfigFile() const
{
    QFile f(file(QStringLiteral("qvconfig.ini")));
    // A missing or unreadable file reads as an empty string.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

std::unique_ptr<Database> TestFolder::createDatabase(const QString& name) const
{
    return Schema::createDelivered(file(name), QByteArray());
}

std::unique_ptr<Database> TestFolder::createDemoDatabase(const QString& name, int rooms) const
{
    auto db = createDatabase(name);
    DemoOptions o;
    o.rooms = rooms;
    // The returned database already holds the demo rows for the given number of rooms.
    fillDemoDatabase(db, o);
    return db;
}
