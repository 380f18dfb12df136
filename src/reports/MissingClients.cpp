/*
 * Tells the person, in one critical message, which client IDs a report could not find. Also gives
 * the placeholder name a report shows for such a client.
 */
#include "reports/MissingClients.h"

#include "app/MlStringModule.h"
#include "platform/Ui.h"

#include <QStringList>
#include <algorithm>

void tellMissingClients(const QList<qint32>& clientIDs)
{
    if (clientIDs.isEmpty())
        return;
    // Sorting and then std::unique drops repeats, so IDs 7, 3, 7 are listed as "3, 7".
    QList<qint32> keys = clientIDs;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    QStringList texts;
    for (qint32 k : keys)
        texts << QString::number(k);
    Ui::msgBox(getString(2231, QStringLiteral("Could not find client (")) + texts.join(QStringLiteral(", "))
                   + getString(2232, QStringLiteral("). Please call Quorvel to see why this might happen.")),
               MsgButtons::OK, MsgIcon::Critical, getString(2233, QStringLiteral("Missing client information")));
}

QString unknownClientName(qint32 clientID)
{
    return getString(2234, QStringLiteral("Unknown client - ID ")) + QString::number(clientID);
}
