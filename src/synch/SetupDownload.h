#pragma once

#include <QString>

class Database;
class frmMain;

// Downloads the establishment setup from the online service at start-up.
class SetupDownload {
public:
    bool Status = false;

    void setDB(Database& db) { m_db = &db; }
    void setDBNumber(int n) { m_dbNumber = n; }
    void setBBID(int bbid) { m_bbid = bbid; }
    void setPassword(const QString& password) { m_password = password; }
    void setDoPostBBSetup(const QString& flag) { m_doPostBBSetup = flag; }
    void setLastUpdated(const QString& text) { m_lastUpdated = text; }
    void setSynchCounter(const QString& text) { m_synchCounter = text; }
    void setFrmMain(frmMain& main) { m_main = &main; }
    void initialise();

private:
    Database* m_db = nullptr;
    int m_dbNumber = 0;
    int m_bbid = 0;
    QString m_password;
    QString m_doPostBBSetup;
    QString m_lastUpdated;
    QString m_synchCounter;
    frmMain* m_main = nullptr;
};
