#include "synch/Upgrade.h"

#include "app/AppContext.h"
#include "app/Config.h"
#include "app/DatabaseOpen.h"
#include "app/FailureText.h"
#include "app/MlStringModule.h"
#include "platform/DbKey.h"
#include "platform/FileWrite.h"
#include "platform/Guarded.h"
#include "platform/Gzip.h"
#include "platform/PlainFile.h"
#include "platform/Process.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/Ui.h"
#include "platform/UpgradeSignature.h"
#include "records/BBSetup.h"
#include "synch/ServiceAddress.h"
#include "synch/SigningKey.h"
#include "synch/SynchTransport.h"
#include "synch/dlgUpgrade.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kWebSite =
    QStringLiteral("by visiting the Quorvel web site using your normal web browser. If this works, ");
const QString kNoConnection = QStringLiteral("Connection not established");

void critical(const QString& text, const QString& title)
{
    Ui::msgBox(text, MsgButtons::OK, MsgIcon::Critical, title);
}

// Seconds the new program waits at most for this one to end.
constexpr int restartWaitSteps = 300;  // of 0.2 s
// A whole program over a slow line takes longer than a synchronisation request.
constexpr int downloadTimeoutMs = 20 * 60 * 1000;

} // namespace

Upgrade::Upgrade(EndNicely endNicely)
    : executablePath(QCoreApplication::applicationFilePath()),
      arguments(QCoreApplication::arguments().mid(1)),
      processId(QCoreApplication::applicationPid()),
      m_endNicely(std::move(endNicely))
{
}

Upgrade::~Upgrade() = default;

QString Upgrade::workingFolder()
{
    return ProgramFolder::file(workingFolderName);
}

dlgUpgrade& Upgrade::window()
{
    if (!m_dialog) {
        m_dialog = std::make_unique<dlgUpgrade>();
        connectGuarded(m_dialog->cmdUpgrade, &QPushButton::clicked, m_dialog.get(), [this] { onUpgrade(); });
    }
    return *m_dialog;
}

void Upgrade::initialise(AppContext& main)
{
    m_main = &main;
    m_started = false;
    m_inPlaceNotStarted = false;
    m_exchangeCancelled = false;
    m_dialog.reset();
    Ui::runModal(window());
    if (m_started) {
        // The new program waits for this one to end before it starts.
        if (m_endNicely)
            m_endNicely();
        else
            Process::end(0);
    }
}

void Upgrade::onUpgrade()
{
    dlgUpgrade& dialog = window();
    // Nothing downloaded could be checked: nothing is asked, backed up or fetched.
    const SigningKey::Configured signing = SigningKey::read();
    if (signing.key.isEmpty()) {
        critical(signing.missing + kCrLf + kCrLf +
                     getString(65963, QStringLiteral("Nothing was downloaded and the program was not changed.")),
                 getString(65964, QStringLiteral("Upgrade not possible")));
        dialog.reject();
        return;
    }
    dialog.cmdUpgrade->setEnabled(false);
    dialog.cmdExit->setEnabled(false);
    dialog.setBusy(true);
    Ui::setHourglass(true);
    bool allowed = false;
    try {
        allowed = checkUpgradeAllowed();
        m_started = allowed && upgradeSoftware();
    } catch (...) {
        // A window that refuses to close must not outlive a failed step.
        Ui::setHourglass(false);
        dialog.setBusy(false);
        dialog.reject();
        throw;
    }
    Ui::setHourglass(false);
    dialog.setBusy(false);
    if (m_started) {
        dialog.accept();
        return;
    }
    dialog.reject();
    if (!allowed || m_exchangeCancelled || m_inPlaceNotStarted)
        return;
    critical(QStringLiteral("The upgrade did not complete. Please try again but if the problem persists,") + kCrLf +
                 QStringLiteral("please call Quorvel on ") + ServiceAddress::supportPhone() + QLatin1Char('.'),
             QStringLiteral("Failure in upgrade"));
}

bool Upgrade::checkUpgradeAllowed()
{
    BBSetup setup;
    if (m_main)
        setup.fetch(m_main->DB());
    // The password is encoded so that "&" or "=" in it cannot change the query.
    const QString url = ServiceAddress::base(ServiceAddress::configuredServer()) +
                        QStringLiteral("/velgate/Synchronisation?a=upgrade&bbid=") + QString::number(setup.BBID) +
                        QStringLiteral("&p=") + QString::fromLatin1(QUrl::toPercentEncoding(setup.Password));
    // An empty form: the type a POST without a body carries anyway. One piece is the answer.
    const ServiceExchange::Reply answer = waitOn([&url](HttpClient& inet) {
        return ServiceExchange::post(inet, url, QByteArray(), "application/x-www-form-urlencoded",
                                     SynchTransport::requestTimeoutSeconds * 1000);
    });
    if (m_exchangeCancelled)
        return false;
    const QString reply = QString::fromUtf8(answer.body.left(2048));
    if (reply.isEmpty()) {
        showConnectionTimeout();
        return false;
    }
    if (reply == QLatin1String("OK"))
        return true;
    Ui::setHourglass(false);
    critical(QStringLiteral("Upgrade failure. ") + kCrLf + kCrLf + QStringLiteral("Reason: ") +
                 ServiceExchange::serviceWords(answer.body) + kCrLf +
                 QStringLiteral("Please call Quorvel support on ") + ServiceAddress::supportPhone(),
             QStringLiteral("Upgrade Failure"));
    return false;
}

void Upgrade::showConnectionTimeout()
{
    window().showProgress(QStringLiteral("Connection Timeout..."));
    Ui::setHourglass(false);
    critical(ServiceExchange::withReason(
                 QStringLiteral("Error accessing the Quorvel server. You can test you have an Internet connection ") +
                     kWebSite + QStringLiteral("try to run the upgrade program again."),
                 m_exchangeError),
             kNoConnection);
}

void Upgrade::failure(const QString& progress, const QString& text, const QString& title)
{
    if (!progress.isEmpty())
        window().showProgress(progress);
    Ui::setHourglass(false);
    critical(text, title);
}

bool Upgrade::upgradeSoftware()
{
    // Left by an earlier version of the upgrade, which unpacked there before it checked anything.
    const QString folder = workingFolder();
    // Never removed through a link: what another account of a shared program
    // folder put under its name, or in a subfolder's place while it is
    // emptied (a link to a folder of this login's), goes by itself.
    if (FileWrite::removeFolder(folder)) {
        failure({}, QStringLiteral("Error: Could not remove directory ") + folder,
                QStringLiteral("Failure to remove upgrade directory"));
        return false;
    }
    QFile::remove(ProgramFolder::file(errorLogName));
    backupDatabases();

    window().showProgress(QStringLiteral("Downloading new software..."));
    const ServiceExchange::Reply package = fetch(packagePath);
    // A wrong signature shows at the check below; one the service did not
    // hand over whole (no answer, a stall, an error status of the service or
    // a proxy) is told as the package's failure would be, with its reason.
    const ServiceExchange::Reply signature = package.body.isEmpty() ? package : fetch(signaturePath);
    if (m_exchangeCancelled)
        return false;
    if (package.tooLong) {
        failure({},
                getString(65965, QStringLiteral("The new program's package is larger than this program accepts, so "
                                                "it was not downloaded. Please call Quorvel support on %1."))
                    .arg(ServiceAddress::supportPhone()),
                getString(65966, QStringLiteral("Upgrade package too large")));
        return false;
    }
    if (package.body.isEmpty() || signature.failed) {
        failure({},
                ServiceExchange::withReason(
                    QStringLiteral("Could not access the Quorvel server. You can test you have an Internet connection ") +
                        kWebSite + QStringLiteral("try pressing Upgrade again."),
                    m_exchangeError),
                kNoConnection);
        return false;
    }

    // Unpacked and checked in memory: nothing of the download is written
    // anywhere until its signature has verified.
    window().showProgress(QStringLiteral("Unzipping new files..."));
    const QByteArray program = unpack(package.body);
    if (program.isEmpty()) {
        failure(QStringLiteral("Upgrade files not found..."), QStringLiteral("Failed: Upgrade did not download correctly."),
                QStringLiteral("Failed: No upgrade files were found."));
        return false;
    }
    // Checked on the very bytes that are put in place.
    const SigningKey::Configured signing = SigningKey::read();
    if (signing.key.isEmpty()) {
        failure(QStringLiteral("Signature check failed..."), signing.missing,
                getString(65964, QStringLiteral("Upgrade not possible")));
        return false;
    }
    if (!UpgradeSignature::verify(program, signature.body, signing.key)) {
        failure(QStringLiteral("Signature check failed..."),
                QStringLiteral("Failed: The new program is not signed by Quorvel. Nothing of it was kept."),
                QStringLiteral("Failed: Upgrade signature not valid."));
        return false;
    }

    if (const std::optional<WriteFailure> failed = replaceProgram(program)) {
        failure(QStringLiteral("Failed copying files..."),
                QStringLiteral("Error: Could not copy qvNew.exe into ") + QFileInfo(executablePath).absolutePath() +
                    kCrLf + kCrLf + writeFailureText(*failed),
                getString(65967, QStringLiteral("Failure to copy the new program")));
        return false;
    }

    writeUpgradeMarker();
    const Command command = restartCommand(executablePath, arguments, processId);
    if (!Shell::startProgram(command.program, command.arguments, command.environment)) {
        // Nothing to try again: the new program has taken the old one's place.
        m_inPlaceNotStarted = true;
        failure(QStringLiteral("Failed starting the new program..."),
                getString(66052, QStringLiteral("The new program is in place, but it could not be started now. It "
                                                "runs the next time Quorvel is started: close Quorvel and start it "
                                                "again.")),
                getString(66053, QStringLiteral("New program not started")));
        return false;
    }
    return true;
}

ServiceExchange::Reply Upgrade::fetch(const QString& path)
{
    return waitOn([this, &path](HttpClient& inet) {
        inet.setMaxReplyBytes(maxPackageBytes);
        return ServiceExchange::get(inet, ServiceAddress::base(ServiceAddress::configuredServer()) + path,
                                    downloadTimeoutMs, stallSeconds);
    });
}

ServiceExchange::Reply Upgrade::waitOn(const std::function<ServiceExchange::Reply(HttpClient&)>& exchange)
{
    dlgUpgrade& dialog = window();
    // Nothing is changed yet: the person may give the upgrade up by closing the window.
    HttpClient& inet = *dialog.Inet;
    dialog.setStopOnClose([&inet] { inet.cancel(); });
    const ServiceExchange::Reply reply = exchange(inet);
    dialog.setStopOnClose({});
    m_exchangeError = reply.error;
    m_exchangeCancelled = reply.cancelled;
    return reply;
}

void Upgrade::backupDatabases()
{
    // A copy that cannot be made does not stop the upgrade: told in the main window's status line.
    bool failed = false;
    for (int n = hasSecondDatabase() ? 1 : 0; !getDatabasePath(n).isEmpty(); ++n) {
        if (const std::optional<QString> failure = backupDatabase(n)) {
            m_main->addNotice(*failure);
            failed = true;
        }
    }
    if (failed)
        m_main->tellNotices();
}

QByteArray Upgrade::unpack(const QByteArray& package)
{
    QByteArray program;
    const Gzip::Outcome outcome = Gzip::decompress(package, program, maxProgramBytes);
    // The stored name must be the program's (none stands for the package's name
    // less ".gz"); it is compared, never used as a path.
    const bool rightName =
        !outcome.header.hasName || outcome.header.name.compare(programName, Qt::CaseInsensitive) == 0;
    return outcome.ok() && rightName ? program : QByteArray();
}

std::optional<WriteFailure> Upgrade::replaceProgram(const QByteArray& program)
{
    // Written beside the running program and renamed over it in one step, so
    // the program file is always either the old or the whole new one.
    const QFileInfo old(executablePath);
    FileWrite::Replacement file(executablePath, FileWrite::Access::Program);
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (old.exists())
        permissions |= old.permissions();
    file.setPermissions(permissions);
    file.write(program);
    if (!file.commit())
        return file.failure();
    return std::nullopt;
}

void Upgrade::writeUpgradeMarker()
{
    // The program folder may be shared by two desk logins: never written through a link.
    PlainFile::overwrite(ProgramFolder::file(markerName), "\r\n");
}

Upgrade::Command Upgrade::restartCommand(const QString& program, const QStringList& arguments, qint64 pid)
{
    // "$1" is the process to wait for; after it the program and its arguments.
    const QString script = QStringLiteral("i=0; while kill -0 \"$1\" 2>/dev/null && [ \"$i\" -lt %1 ]; do "
                                          "sleep 0.2; i=$((i+1)); done; shift; exec \"$@\"")
                               .arg(restartWaitSteps);
    Command command;
    command.program = QStringLiteral("/bin/sh");
    command.arguments = {QStringLiteral("-c"), script, QStringLiteral("deskvel-upgrade"), QString::number(pid),
                         program};
    command.arguments += arguments;
    command.environment = DbKey::ownRestartEnvironment();
    return command;
}

void showUpgrade(AppContext& main, Upgrade::EndNicely endNicely)
{
    Upgrade upgrade(std::move(endNicely));
    upgrade.initialise(main);
}
