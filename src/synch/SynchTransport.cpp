#include "synch/SynchTransport.h"

#include "app/Config.h"
#include "app/MlStringModule.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"
#include "synch/ServiceAddress.h"
#include "synch/WebForm.h"
#include "synch/dlgSynch.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QUrl>

namespace {

int g_exchanges = 0;

QString logStamp()
{
    return Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace

void appendSynchLog(const QString& folder, const QString& line)
{
    QFile file(QDir(folder).filePath(QStringLiteral("synch.err")));
    // A log that cannot be written must not stop the run: the failure stays reported by failed.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write((line + QStringLiteral("\r\n")).toUtf8());
}

SynchTransport::SynchTransport() = default;

SynchTransport::~SynchTransport() = default;

bool SynchTransport::exchangeInProgress()
{
    return g_exchanges > 0;
}

HttpClient& SynchTransport::Inet()
{
    if (progressForm)
        return *progressForm->Inet;
    if (!m_ownInet) {
        m_ownInet = std::make_unique<HttpClient>();
        m_ownInet->setProxy(readConfig(QStringLiteral("Proxy"), QString()));
    }
    return *m_ownInet;
}

void SynchTransport::setMessage(const QString& json)
{
    m_message = json;
}

bool SynchTransport::sendRequest(const QString& action)
{
    const QString url = ServiceAddress::synchronisationUrl(server, action, establishmentId, accountPassword,
                                                           QString::number(databaseVersion), programVersion);
    replyText = httpPost(url, message());
    if (replyText.isEmpty()) {
        reportTimeout();
        return false;
    }
    return true;
}

QString SynchTransport::httpPost(const QString& url, const QString& data)
{
    // A second exchange started from inside the wait (a timer, a click) would
    // cancel this one: it gets no reply instead.
    if (g_exchanges > 0)
        return {};
    ++g_exchanges;
    HttpClient& inet = Inet();
    const QString boundary = makeBoundary(data);
    const QByteArray body = buildMultipartBody(boundary, data).toUtf8();
    inet.cancel();
    inet.setTimeout(requestTimeoutSeconds * 1000);
    QString reply;
    if (inet.execute(QUrl(url), body, "multipart/form-data; boundary=" + boundary.toLatin1())) {
        inet.waitForFinished();
        QByteArray bytes;
        for (QByteArray chunk = inet.getChunk(2048); !chunk.isEmpty(); chunk = inet.getChunk(2048))
            bytes += chunk;
        reply = QString::fromUtf8(bytes);
    }
    --g_exchanges;
    return reply;
}

void SynchTransport::reportTimeout()
{
    if (showForm) {
        if (progressForm)
            progressForm->lblProgress->setText(getString(2011, QStringLiteral("Synchronisation Timeout...")));
        Ui::setHourglass(false);
        Ui::msgBox(getString(2012, QStringLiteral("Could not access the Quorvel server. You can test you have an "
                                                  "Internet connection ")) +
                       getString(2013, QStringLiteral("by visiting the Quorvel web site using your normal web "
                                                      "browser. If this works, ")) +
                       getString(2014, QStringLiteral("try pressing the Synchronise button again.")),
                   MsgButtons::OK, MsgIcon::Critical, getString(2015, QStringLiteral("Connection not established")));
    } else {
        QString folder = readConfig(QStringLiteral("LogDir"), QString());
        if (folder.isEmpty())
            folder = ProgramFolder::path();
        appendSynchLog(folder, logStamp() + QStringLiteral(" (") + QString::number(establishmentId) +
                                   getString(2016, QStringLiteral(") - Timeout error.")));
    }
    failed = true;
}

void SynchTransport::reportFailure(const QString& text)
{
    if (showForm) {
        if (progressForm)
            progressForm->lblProgress->setText(getString(2017, QStringLiteral("Synchronisation failed...")));
        Ui::setHourglass(false);
        Ui::msgBox(getString(2018, QStringLiteral("Synchronisation failed - ")) + text.left(100) +
                       QStringLiteral("\r\n") + getString(2019, QStringLiteral("Please call Quorvel support")) +
                       QLatin1Char(' ') + ServiceAddress::supportPhone(),
                   MsgButtons::OK, MsgIcon::Critical, getString(2020, QStringLiteral("Synchronisation failed")));
    } else {
        appendSynchLog(ProgramFolder::path(),
                       logStamp() + QStringLiteral(" (") + QString::number(establishmentId) + QLatin1Char(')') + text);
    }
    failed = true;
}
