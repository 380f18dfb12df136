#pragma once

#include "platform/FileWrite.h"
#include "platform/HttpClient.h"
#include "synch/ServiceExchange.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class AppContext;
class dlgUpgrade;

// The self-upgrade: asks the online service whether this establishment may
// upgrade, backs up every configured database, downloads the new program as a
// gzip package with its detached signature, unpacks it in memory, checks the
// signature against the key of the settings, and only then puts it in place of
// the running program and starts it, and has the main window end this program.
class Upgrade {
public:
    // The main window's "end without the question about unsent changes".
    using EndNicely = std::function<void()>;

    explicit Upgrade(EndNicely endNicely = {});
    ~Upgrade();

    // Shows the upgrade window modally; returns when it has closed (after a
    // successful upgrade, once endNicely has been asked to end the program).
    void initialise(AppContext& main);
    // True when the new program was put in place and started.
    bool upgradeSoftware();

    // The service's answer to the permission request: true only for "OK".
    bool checkUpgradeAllowed();
    void showConnectionTimeout();
    void writeUpgradeMarker();

    // The program that is replaced and restarted, and the arguments it gets:
    // the running program and its own arguments unless a caller says otherwise.
    QString executablePath;
    QStringList arguments;
    // The process whose end the new program waits for before it starts.
    qint64 processId = 0;
    // A download that receives nothing for this many seconds is given up, and
    // the largest package taken (tests make both small).
    int stallSeconds = ServiceExchange::downloadStallSeconds;
    qsizetype maxPackageBytes = HttpClient::maxReplyBytes;

    // Files and folders in the program folder; the working folder is only
    // cleared (earlier versions unpacked into it), and the program's name is
    // the one the package must carry.
    static inline const QString workingFolderName = QStringLiteral("upgrade");
    static inline const QString programName = QStringLiteral("qvnew.exe");
    static inline const QString markerName = QStringLiteral("qvnew.txt");
    static inline const QString errorLogName = QStringLiteral("upgrade.err");
    // Where the service keeps the package and the signature of the program in it.
    static inline const QString packagePath = QStringLiteral("/download/qvnew.exe.gz");
    static inline const QString signaturePath = QStringLiteral("/download/qvnew.exe.sig");
    // Largest unpacked program accepted.
    static constexpr qint64 maxProgramBytes = 512LL * 1024 * 1024;

    static QString workingFolder();

    // The detached start of the new program: a shell that waits until process
    // pid has ended (this program holds the one-copy lock until then) and then
    // runs program with arguments. Every value is an argument of its own. It
    // alone of the programs started is handed the database key where the
    // environment gave it, since it is this program again.
    struct Command {
        QString program;
        QStringList arguments;
        QProcessEnvironment environment;
    };
    static Command restartCommand(const QString& program, const QStringList& arguments, qint64 pid);

private:
    dlgUpgrade& window();
    void onUpgrade();
    // A download.
    ServiceExchange::Reply fetch(const QString& path);
    // An exchange made while nothing is changed yet, during which a close of
    // the window gives the upgrade up; notes why it brought nothing.
    ServiceExchange::Reply waitOn(const std::function<ServiceExchange::Reply(HttpClient&)>& exchange);
    void backupDatabases();
    // The program in the package, or empty when the package is not sound or names another file.
    static QByteArray unpack(const QByteArray& package);
    std::optional<WriteFailure> replaceProgram(const QByteArray& program);
    void failure(const QString& progress, const QString& text, const QString& title);

    EndNicely m_endNicely;
    AppContext* m_main = nullptr;
    std::unique_ptr<dlgUpgrade> m_dialog;
    bool m_started = false;
    // The new program took the old one's place but could not be started:
    // said so, and no failure of the upgrade is told.
    bool m_inPlaceNotStarted = false;
    // Why the last exchange brought nothing, in the current language.
    QString m_exchangeError;
    // The last exchange was dropped because the program is closing: the
    // upgrade ends there without a word.
    bool m_exchangeCancelled = false;
};

// The Tools menu's Upgrade entry.
void showUpgrade(AppContext& main, Upgrade::EndNicely endNicely);
