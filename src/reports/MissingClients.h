#pragma once

#include <QList>
#include <QString>

class Database;

// A client a report line names but whose row is gone: the report goes on and
// the person is told once, after it, with every such key.
void tellMissingClients(const QList<qint32>& clientIDs);
// What a report shows in place of a missing client's name.
QString unknownClientName(qint32 clientID);
