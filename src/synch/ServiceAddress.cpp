/*
 * Builds the online service's address from the configured or default server, and composes the
 * synchronisation request URLs from it.
 */
#include "synch/ServiceAddress.h"

#include "app/Config.h"
#include "platform/HttpClient.h"
#include "synch/WebForm.h"

#include <QUrl>

namespace ServiceAddress {

QString defaultServer()
{
    return QStringLiteral("sync.quorvel.example");
}

QString configuredServer()
{
    return readConfig(QStringLiteral("Server"), defaultServer()).trimmed();
}

QString base(const QString& server)
{
    QString s = server.trimmed();
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    const QString http = QStringLiteral("http://");
    const QString https = QStringLiteral("https://");
    if (s.startsWith(https, Qt::CaseInsensitive))
        return https + s.mid(https.size());
    if (s.startsWith(http, Qt::CaseInsensitive)) {
        const QString rest = s.mid(http.size());
        const QUrl url(http + rest);
        return (HttpClient::isLoopback(url.host()) ? http : https) + rest;
    }
    return https + s;
}

QString synchronisationUrl(const QString& server, const QString& action, qint32 bbid, const QString& password,
                           const QString& databaseVersion, const QString& programVersion, const QString& extra)
{
    // Only the password and the program version are encoded; action, database version and extra go
    // in as given.
    return base(server) + QStringLiteral("/velgate/Synchronisation?a=") + action + QStringLiteral("&bbid=") +
           QString::number(bbid) + QStringLiteral("&p=") + QString::fromLatin1(QUrl::toPercentEncoding(password)) +
           QStringLiteral("&version=") + databaseVersion + QStringLiteral("&velgateversion=") +
           urlEncode(programVersion) + extra;
}

QString supportPhone()
{
    return QStringLiteral("+27 21 555 0100");
}

} // namespace ServiceAddress
