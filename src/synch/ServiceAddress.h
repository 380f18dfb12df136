#pragma once

#include <QString>

// Where the online service lives and how a request to it is addressed.
namespace ServiceAddress {

// The host used when qvconfig.ini has no Server key.
QString defaultServer();
// The configured Server (default above).
QString configuredServer();
// Scheme and host (and port) for a Server value: a bare host or "https://..."
// is reached over HTTPS; "http://" is kept only for a loopback address (the
// test double), anywhere else it becomes HTTPS.
QString base(const QString& server);
// The request address of an action; the password is percent-encoded so that
// "&" or "=" in it cannot change the query; extra is appended as it stands.
QString synchronisationUrl(const QString& server, const QString& action, qint32 bbid, const QString& password,
                           const QString& databaseVersion, const QString& programVersion,
                           const QString& extra = QString());
// The number after "Please call Quorvel support".
QString supportPhone();

} // namespace ServiceAddress
