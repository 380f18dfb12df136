#include "calendar/RemoteSupport.h"

#include "app/FailureText.h"
#include "app/FileNames.h"
#include "app/MlStringModule.h"
#include "platform/ChildProcess.h"
#include "platform/FileWrite.h"
#include "platform/HttpClient.h"
#include "platform/PlainFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"
#include "platform/UpgradeSignature.h"
#include "synch/ServiceAddress.h"
#include "synch/ServiceExchange.h"
#include "synch/SigningKey.h"

#include <QFile>

namespace
{

constexpr int kDownloadTimeoutMs = 300 * 1000;

class ServiceSource : public DownloadSource
{
public:
    QByteArray fetch(const QString& path) override
    {
        // One transfer object for the program and its signature: one question from a proxy.
        const ServiceExchange::Reply reply =
            ServiceExchange::get(m_inet, ServiceAddress::base(ServiceAddress::configuredServer()) + path,
                                 kDownloadTimeoutMs, ServiceExchange::downloadStallSeconds);
        m_failure = reply.error;
        m_cancelled = reply.cancelled;
        m_tooLong = reply.tooLong;
        m_failed = reply.failed;
        return reply.body;
    }
    QString failure() const override { return m_failure; }
    bool cancelled() const override { return m_cancelled; }
    bool tooLong() const override { return m_tooLong; }
    bool failed() const override { return m_failed; }

private:
    HttpClient m_inet;
    QString m_failure;
    bool m_cancelled = false;
    bool m_tooLong = false;
    bool m_failed = false;
};

// The key, or empty after saying that none is set up and where it goes.
QByteArray signingKeyOrSay()
{
    const SigningKey::Configured signing = SigningKey::read();
    if (signing.key.isEmpty())
        Ui::msgBox(signing.missing + QStringLiteral("\r\n\r\n") +
                       getString(65968, QStringLiteral("The remote-support program was neither fetched nor started.")),
                   MsgButtons::OK, MsgIcon::Critical, getString(65106, QStringLiteral("Remote support")));
    return signing.key;
}


void notVerified()
{
    Ui::msgBox(getString(65103, QStringLiteral("The remote-support program could not be verified as coming from "
                                               "Quorvel, so it was not started. Please try again later or call "
                                               "Quorvel support.")),
               MsgButtons::OK, MsgIcon::Critical, getString(65104, QStringLiteral("Remote support not verified")));
}

} // namespace

std::unique_ptr<DownloadSource> serviceDownloadSource()
{
    return std::make_unique<ServiceSource>();
}

RemoteSupport::RemoteSupport() = default;
// Letting go of the handle leaves the program running for the person helping.
RemoteSupport::~RemoteSupport() = default;

RemoteSupport& RemoteSupport::instance()
{
    static RemoteSupport support;
    return support;
}

QString RemoteSupport::programPath()
{
    return ProgramFolder::file(FileNames::remoteSupportProgram);
}

QString RemoteSupport::signaturePath()
{
    return programPath() + FileNames::signatureExtension;
}

QString RemoteSupport::runFolder()
{
    return FileWrite::scratchFolder();
}

bool RemoteSupport::running() const
{
    return m_process && m_process->running();
}

void RemoteSupport::closeRunning()
{
    if (m_process)
        m_process->terminate();
    m_process.reset();
}

bool RemoteSupport::storedWhole()
{
    return QFile::exists(programPath()) && QFile::exists(signaturePath());
}

void RemoteSupport::start()
{
    closeRunning();
    const QByteArray key = signingKeyOrSay();
    if (key.isEmpty())
        return;
    // A program without its signature is a download cut short: made again.
    if (!storedWhole()) {
        if (Ui::msgBox(QStringLiteral("Are you ready to fetch TeamViewer from the Internet?"), MsgButtons::YesNo,
                       MsgIcon::None, QStringLiteral("Fetch TeamViewer?")) != MsgAnswer::Yes)
            return;
        const std::unique_ptr<DownloadSource> source = makeSource ? makeSource() : nullptr;
        if (!source || !download(*source))
            return;
    }
    const QByteArray program = verifiedStored(key);
    if (program.isEmpty()) {
        // A program that does not verify is never left where the next click would find it.
        removeStored();
        notVerified();
        return;
    }
    // The bytes just verified are what starts, not whatever the path holds by
    // then, from this login's own folder, whoever fetched the program.
    std::optional<WriteFailure> failed;
    m_process = ChildProcess::startCopy(program, FileNames::remoteSupportProgram, {}, failed);
    if (!m_process)
        Ui::msgBox(getString(65105, QStringLiteral("Could not start the remote-support program.")) +
                       (failed ? QStringLiteral("\r\n\r\n") + writeFailureText(*failed) : QString()),
                   MsgButtons::OK, MsgIcon::Critical, getString(65106, QStringLiteral("Remote support")));
}

bool RemoteSupport::download(DownloadSource& source)
{
    const QByteArray key = signingKeyOrSay();
    if (key.isEmpty())
        return false;
    const auto couldNotAccess = [&source] {
        Ui::setHourglass(false);
        Ui::msgBox(ServiceExchange::couldNotAccess(getString(65102, QStringLiteral("try again.")), source.failure()),
                   MsgButtons::OK, MsgIcon::Critical, getString(2015, QStringLiteral("Connection not established")));
        return false;
    };
    Ui::setHourglass(true);
    const QByteArray program = source.fetch(FileNames::remoteSupportDownload);
    const QByteArray signature =
        program.isEmpty() ? QByteArray()
                          : source.fetch(FileNames::remoteSupportDownload + FileNames::signatureExtension);
    // Dropped because the program is closing: nothing is kept and nothing is said.
    if (source.cancelled()) {
        Ui::setHourglass(false);
        return false;
    }
    if (program.isEmpty()) {
        if (!source.tooLong())
            return couldNotAccess();
        Ui::setHourglass(false);
        Ui::msgBox(getString(65969, QStringLiteral("The remote-support program is larger than this program accepts, "
                                                   "so it was not fetched. Please call Quorvel support.")),
                   MsgButtons::OK, MsgIcon::Critical, getString(65106, QStringLiteral("Remote support")));
        return false;
    }
    // A signature the service did not hand over whole (a stall, the
    // connection broken off, an error status) is no failed check.
    if (source.failed())
        return couldNotAccess();
    if (!UpgradeSignature::verify(program, signature, key)) {
        Ui::setHourglass(false);
        notVerified();
        return false;
    }
    // The old signature goes first and the new one is written last: cut short
    // anywhere, the program is left without one, which the next click fetches again.
    QFile::remove(signaturePath());
    std::optional<WriteFailure> failed = FileWrite::replace(programPath(), program, FileWrite::Access::Program);
    if (!failed)
        failed = FileWrite::replace(signaturePath(), signature);
    Ui::setHourglass(false);
    if (failed) {
        removeStored();
        Ui::msgBox(getString(65107,
                             QStringLiteral("Could not save the remote-support program in the program folder.")) +
                       QStringLiteral("\r\n\r\n") + writeFailureText(*failed),
                   MsgButtons::OK, MsgIcon::Critical, getString(65106, QStringLiteral("Remote support")));
        return false;
    }
    return true;
}

QByteArray RemoteSupport::verifiedStored(const QByteArray& key)
{
    // Read from the program folder, which other logins may write to: only
    // regular files, never waited for.
    const std::optional<QByteArray> program = PlainFile::readAll(programPath());
    const std::optional<QByteArray> signature = program ? PlainFile::readAll(signaturePath()) : std::nullopt;
    if (!program || !signature)
        return {};
    return UpgradeSignature::verify(*program, *signature, key) ? *program : QByteArray();
}

void RemoteSupport::removeStored()
{
    QFile::remove(programPath());
    QFile::remove(signaturePath());
}
