#pragma once

#include <QByteArray>
#include <QString>

// The public key a program downloaded from the service (the upgrade, the
// remote-support program) must be signed with: the SigningKey setting of
// qvconfig.ini. Without one nothing downloaded can be checked, so nothing is
// fetched; that is told as what it is, never as a download that failed its check.
namespace SigningKey {

inline const QString setting = QStringLiteral("SigningKey");

struct Configured {
    QByteArray key;  // 32 bytes, or empty
    // Empty with a key; else, in the current language, that no signing key is
    // set up and where it goes (the setting and the configuration file).
    QString missing;
};
Configured read();

} // namespace SigningKey
