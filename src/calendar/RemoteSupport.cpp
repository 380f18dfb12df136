#include "calendar/RemoteSupport.h"

#include "app/Config.h"
#include "app/FailureText.h"
#include "app/FileNames.h"
#include "app/MlStringModule.h"
#include "platform/ChildProcess.h"
#include "platform/HttpClient.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"
#include "platform/UpgradeSignature.h"
#include "synch/ServiceAddress.h"
#include "synch/ServiceExchange.h"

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
        const ServiceExchange::Reply reply = ServiceExchange::get(
            m_inet, ServiceAddress::base(ServiceAddress::configuredServer()) + path, kDownloadTimeoutMs);
        m_failure = reply.error;
        m_cancelled = reply.cancelled;
        return reply.body;
    }
    QString failure() const override { return m_failure; }
    bool cancelled() const override { return m_cancelled; }

private:
    HttpClient m_inet;
    QString m_failure;
    bool m_cancelled = false;
};

QByteArray signingKey()
{
    return UpgradeSignature::publicKeyFromText(readConfig(QStringLiteral("SigningKey"), QString()));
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
    return ProgramFolder::file(FileNames::remoteSupportRunFolder);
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

void RemoteSupport::start()
{
    closeRunning();
    if (!QFile::exists(programPath())) {
        if (Ui::msgBox(QStringLiteral("Are you ready to fetch TeamViewer from the Internet?"), MsgButtons::YesNo,
                       MsgIcon::None, QStringLiteral("Fetch TeamViewer?")) != MsgAnswer::Yes)
            return;
        const std::unique_ptr<DownloadSource> source = makeSource ? makeSource() : nullptr;
        if (!source || !download(*source))
            return;
    }
    const QByteArray program = verifiedStored();
    if (program.isEmpty()) {
        // A program that does not verify is never left where the next click would find it.
        removeStored();
        notVerified();
        return;
    }
    // The bytes just verified are what starts, not whatever the path holds by then.
    m_process = ChildProcess::startCopy(program, runFolder(), FileNames::remoteSupportProgram, {});
    if (!m_process)
        Ui::msgBox(getString(65105, QStringLiteral("Could not start the remote-support program.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(65106, QStringLiteral("Remote support")));
}

bool RemoteSupport::download(DownloadSource& source)
{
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
        Ui::setHourglass(false);
        Ui::msgBox(ServiceExchange::couldNotAccess(getString(65102, QStringLiteral("try again.")), source.failure()),
                   MsgButtons::OK, MsgIcon::Critical, getString(2015, QStringLiteral("Connection not established")));
        return false;
    }
    if (!UpgradeSignature::verify(program, signature, signingKey())) {
        Ui::setHourglass(false);
        notVerified();
        return false;
    }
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

QByteArray RemoteSupport::verifiedStored()
{
    QFile program(programPath());
    QFile signature(signaturePath());
    if (!program.open(QIODevice::ReadOnly) || !signature.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = program.readAll();
    return UpgradeSignature::verify(bytes, signature.readAll(), signingKey()) ? bytes : QByteArray();
}

void RemoteSupport::removeStored()
{
    QFile::remove(programPath());
    QFile::remove(signaturePath());
}
