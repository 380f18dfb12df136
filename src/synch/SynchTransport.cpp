/*
 * Sends one message of a synchronisation run to the online service and keeps the reply.
 * sendRequest builds the address from the public fields, then httpPost wraps the current message
 * in a multipart form body and posts it through Inet. Inet is the progress dialog's transfer
 * object when there is one, otherwise one owned here. httpPost records whether the exchange was
 * cancelled and why no reply came. An empty reply goes to reportTimeout. Both report methods set
 * failed, and showForm chooses between a message box and the log.
 */
#include "synch/SynchTransport.h"

#include "app/Config.h"
#include "app/FailureText.h"
#include "app/MlStringModule.h"
#include "platform/HttpClient.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"
#include "synch/ServiceAddress.h"
#include "synch/ServiceExchange.h"
#include "synch/SynchLog.h"
#include "synch/WebForm.h"
#include "synch/dlgSynch.h"

#include <QLabel>

SynchTransport::SynchTransport() = default;

SynchTransport::~SynchTransport() = default;

bool SynchTransport::exchangeInProgress()
{
    return ServiceExchange::inProgress();
}

HttpClient& SynchTransport::Inet()
{
    // The dialog's transfer object wins; the owned one is created only on first need without a
    // dialog, then reused.
    if (progressForm)
        return progressForm->transfer();
    if (!m_ownInet)
        m_ownInet = std::make_unique<HttpClient>();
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
    // A dropped exchange also returns an empty body, so it is caught first: it ends as failed
    // without reportTimeout's box or log entry.
    if (stopped) {
        failed = true;
        return false;
    }
    if (replyText.isEmpty()) {
        reportTimeout();
        return false;
    }
    return true;
}

QByteArray SynchTransport::httpPost(const QString& url, const QString& data)
{
    const QString boundary = makeBoundary(data);
    // The timeout is in milliseconds: 300 s × 1000 = 300000.
    const ServiceExchange::Reply reply =
        ServiceExchange::post(Inet(), url, buildMultipartBody(boundary, data),
                              "multipart/form-data; boundary=" + boundary.toLatin1(), requestTimeoutSeconds * 1000);
    if (reply.cancelled)
        stopped = true;
    // Overwritten on every post, so it always describes the latest exchange.
    exchangeError = reply.error;
    return reply.body;
}

void SynchTransport::reportTimeout()
{
    if (showForm) {
        if (progressForm)
            progressForm->setProgress(getString(2011, QStringLiteral("Synchronisation Timeout...")));
        Ui::setHourglass(false);
        Ui::msgBox(ServiceExchange::couldNotAccess(
                       getString(2014, QStringLiteral("try pressing the Synchronise button again.")), exchangeError),
                   MsgButtons::OK, MsgIcon::Critical, getString(2015, QStringLiteral("Connection not established")));
    } else {
        // An unattended run logs to the configured LogDir, or to the program folder when that
        // setting is empty.
        QString folder = readConfig(QStringLiteral("LogDir"), QString());
        if (folder.isEmpty())
            folder = ProgramFolder::path();
        SynchLog::append(folder, establishmentId,
                         ServiceExchange::withReason(getString(2016, QStringLiteral(") - Timeout error.")),
                                                     exchangeError, QStringLiteral(" ")));
    }
    failed = true;
}

void SynchTransport::reportFailure(const QString& text)
{
    if (showForm) {
        if (progressForm)
            progressForm->setProgress(getString(2017, QStringLiteral("Synchronisation failed...")));
        Ui::setHourglass(false);
        // The service's text is shortened to 100 for the box before the support line is added.
        Ui::msgBox(getString(2018, QStringLiteral("Synchronisation failed - ")) + shortenedForBox(text, 100) +
                       QStringLiteral("\r\n") + getString(2019, QStringLiteral("Please call Quorvel support")) +
                       QLatin1Char(' ') + ServiceAddress::supportPhone(),
                   MsgButtons::OK, MsgIcon::Critical, getString(2020, QStringLiteral("Synchronisation failed")));
    } else {
        SynchLog::failure(establishmentId, text);
    }
    failed = true;
}
