#pragma once

#include "platform/DbError.h"

#include <QHash>
#include <QList>
#include <QString>

class Database;

// The rate each line of a report names, described once per rate. A meal plan
// whose key cannot be read leaves its rate the room type alone: the report is
// made, and the plan is gathered in unread, for tellUnreadPlans once it is.
class ReportRates {
public:
    ReportRates(Database& db, QList<DbError>& unread) : m_db(db), m_unread(unread) {}
    const QString& describe(qint32 rateID);

private:
    Database& m_db;
    QList<DbError>& m_unread;
    QHash<qint32, QString> m_descriptions;
};

// The damaged-value message naming the first meal plan a report could not
// read, and how many more there were; nothing when there was none.
void tellUnreadPlans(const QList<DbError>& unread);
