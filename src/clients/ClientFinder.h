#pragma once

#include <QList>
#include <QString>

class Database;

// One line of the client-search list.
struct FoundClient {
    qint32 BBClientID = 0;
    QString name;       // the list text: name, phone, company or e-mail
    QString shortName;  // the calendar label
};

// Active clients whose first name, surname and company start with the texts
// given (letter case and accents ignored; an empty text sets no condition)
// and whose key is keyText; newest first. A key text that is not a whole
// number finds nobody. All four empty: nobody. Wildcards typed in a text
// count as the characters they are.
QList<FoundClient> findClients(Database& db, const QString& firstName, const QString& surname,
                               const QString& company, const QString& keyText);

// The list text of a client: an individual (type "I") shows "first surname",
// " - phone" and " / company" or else " / e-mail"; any other type shows the
// company, " - phone" and " / e-mail".
QString clientListName(const QString& clientType, const QString& firstName, const QString& surname,
                       const QString& company, const QString& phone, const QString& email);

// The typed pattern for "starts with": "%" and "_" (and the escape "\")
// escaped, "%" appended. For LIKE ... ESCAPE '\'.
QString likePrefix(const QString& typed);
