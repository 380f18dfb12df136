#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class ChildProcess;

// Where downloaded files come from: the online service's host.
class DownloadSource
{
public:
    virtual ~DownloadSource() = default;
    // The whole file at path (e.g. "/download/TeamViewer.exe"); empty when nothing came.
    virtual QByteArray fetch(const QString& path) = 0;
    // Why the last fetch brought nothing, in the current language; empty when unknown.
    virtual QString failure() const { return {}; }
    // The last fetch was dropped while it waited (the program is closing).
    virtual bool cancelled() const { return false; }
    // The last fetch was longer than the program takes.
    virtual bool tooLong() const { return false; }
    // The last fetch got no whole answer (no connection, no reply in time, a
    // stall, the connection broken off, too long, an error status of the
    // service or a proxy): what it brought says nothing.
    virtual bool failed() const { return false; }
};

// The service named by the Server setting, over the synchronisation's transfer object.
std::unique_ptr<DownloadSource> serviceDownloadSource();

// The remote-support program of the Help menu. It is fetched from the service
// with its detached signature; both are checked against the public key of the
// SigningKey setting (shared with the upgrade) before the program is saved, and
// again before every start, and what starts is a copy of the very bytes that
// verified, in this user's own scratch folder, which nobody else may enter
// (so every desk login sharing the program folder can start it). The signature is written
// last, so a program stored without one is a download cut short, fetched again.
// This object holds the program it started, and only that one is ever ended.
class RemoteSupport
{
public:
    RemoteSupport();
    ~RemoteSupport();

    // The one the Help menu uses, alive for the whole run.
    static RemoteSupport& instance();

    // Help, TeamViewer: ends the copy started earlier, fetches the program when
    // it is missing (after asking), checks it and starts it.
    void start();
    // Ends the program when this object started it and it still runs.
    void closeRunning();
    bool running() const;
    // Fetches the program and its signature; writes both only when they verify.
    bool download(DownloadSource& source);

    // Paths in the program folder.
    static QString programPath();
    static QString signaturePath();
    // Where the verified copy is started from: this user's own scratch folder.
    static QString runFolder();

    // Tests hand in their own source; the default is serviceDownloadSource.
    std::function<std::unique_ptr<DownloadSource>()> makeSource = serviceDownloadSource;

private:
    // The program and its signature are both stored: what a finished download leaves.
    static bool storedWhole();
    // The stored program when it verifies against its signature, else empty.
    QByteArray verifiedStored(const QByteArray& key);
    void removeStored();

    std::unique_ptr<ChildProcess> m_process;
};
