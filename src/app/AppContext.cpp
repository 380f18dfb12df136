#include "app/AppContext.h"

#include "app/Config.h"
#include "app/DatabaseOpen.h"

void AppContext::setDB(std::unique_ptr<Database> db)
{
    m_db = std::move(db);
    m_setup = BBSetup();
    refreshBBSetup();
    if (DBNumber > 0)
        setCaption(QStringLiteral("Quorvel - ") + getDatabaseName(DBNumber));
    backupDatabase(DBNumber);
}

void AppContext::closeDB()
{
    m_db.reset();
}

void AppContext::refreshBBSetup()
{
    m_setup.fetch(*m_db);
}

bool AppContext::enterPassword()
{
    return true;
}
