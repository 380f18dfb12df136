#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class AppContext;
class Database;
class HttpClient;
class JsonObject;

// Downloads the establishment setup from the online service (action "s") and
// replaces the local copies of the service's reference tables with what it
// sends. A refused id or password opens the account link dialog and asks again.
class SetupDownload {
public:
    SetupDownload();
    ~SetupDownload();

    // True when the last download succeeded: "synconly", or at least one table stored.
    bool Status = false;
    // The request was dropped while it waited (the program is closing); nothing was reported.
    bool Stopped = false;

    void setDB(Database& db) { m_db = &db; }
    void setFrmMain(AppContext& main) { m_main = &main; }
    void setDBNumber(int n) { m_dbNumber = n; }
    void setBBID(int bbid) { m_bbid = bbid; }
    void setPassword(const QString& password) { m_password = password; }
    void setLastUpdated(const QString& text) { m_lastUpdated = text; }
    void setSynchCounter(const QString& text) { m_synchCounter = text; }
    void setDoPostBBSetup(const QString& flag) { m_doPostBBSetup = flag.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0; }
    // False for an unattended run: nothing is shown, failures go to synch.err.
    void setShowForm(bool show) { m_showForm = show; }
    // The synchronisation run's transfer object, so that the run keeps one
    // connection; without it the download has its own.
    void setTransfer(HttpClient& inet) { m_transfer = &inet; }
    // Asked before every request; false stops the download as failed, with
    // nothing sent (a synchronisation run refreshes its lock here).
    void setBeforeRequest(std::function<bool()> check) { m_beforeRequest = std::move(check); }
    // What cancelling the account link after a refused id or password does:
    // end the program (start-up, a run), or fail the download (a database
    // switch, which has a working database to go back to).
    enum class OnLinkCancel { EndProgram, Fail };
    void setOnLinkCancel(OnLinkCancel onCancel) { m_onLinkCancel = onCancel; }
    void initialise();

    // Seconds the request may take: short, so that a start without network
    // reaches the diary quickly.
    static constexpr int requestTimeoutSeconds = 20;
    // The tables the service may replace, in the order of the schema.
    static const QStringList& serviceTables();

private:
    bool sendRequest();
    bool handleReply();
    // Replaces every table of data in one transaction; false, nothing changed, on failure.
    bool storeTables(const JsonObject& data, int& stored);
    void checkDeletedRooms();
    void communicationError(const QString& text);
    void report(const QString& text, const QString& title, bool resetHourglass = true);

    Database* m_db = nullptr;
    AppContext* m_main = nullptr;
    int m_dbNumber = 0;
    int m_bbid = 0;
    QString m_password;
    QString m_lastUpdated;
    QString m_synchCounter;
    bool m_doPostBBSetup = false;
    bool m_showForm = true;
    bool m_stop = true;
    QString m_server;
    QByteArray m_reply;  // UTF-8, as it came
    HttpClient* m_transfer = nullptr;
    std::unique_ptr<HttpClient> m_inet;
    std::function<bool()> m_beforeRequest;
    OnLinkCancel m_onLinkCancel = OnLinkCancel::EndProgram;
};

// One establishment setup download with the values of the open database, which
// re-reads the setup record afterwards; true when it succeeded.
bool downloadSetup(AppContext& main,
                   SetupDownload::OnLinkCancel onLinkCancel = SetupDownload::OnLinkCancel::EndProgram);

// The program version ("deskvel 1.0.0") and the database version ("0" when
// qvversion has no row), as every request to the service carries them.
QStringList getVersionInfo(Database& db);
