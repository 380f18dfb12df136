/*
 * Reads the SigningKey setting and turns its text into a public key. When that gives no key, read
 * returns an empty key with a message in the current language naming the setting and the
 * configuration file's native path.
 */
#include "synch/SigningKey.h"

#include "app/Config.h"
#include "app/FileNames.h"
#include "app/MlStringModule.h"
#include "platform/ProgramFolder.h"
#include "platform/UpgradeSignature.h"

#include <QDir>

namespace SigningKey {

Configured read()
{
    const QString text = readConfig(setting, QString());
    Configured configured;
    configured.key = UpgradeSignature::publicKeyFromText(text);
    if (!configured.key.isEmpty())
        return configured;
    const QString file = QDir::toNativeSeparators(ProgramFolder::file(FileNames::configFile));
    // A blank or whitespace-only setting is reported as not set up; any other text that gave no
    // key is reported as not holding a key in either accepted form.
    configured.missing =
        (text.trimmed().isEmpty()
             ? getString(65960, QStringLiteral("No signing key is set up, so a program downloaded from Quorvel cannot "
                                               "be checked: the setting %1 in %2 is empty."))
             : getString(65961, QStringLiteral("No signing key is set up, so a program downloaded from Quorvel cannot "
                                               "be checked: the setting %1 in %2 does not hold a key (64 hexadecimal "
                                               "digits, or base64).")))
            .arg(setting, file);
    return configured;
}

} // namespace SigningKey
