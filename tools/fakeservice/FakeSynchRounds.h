#pragma once

#include "FakeService.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <optional>

// The "pcsynch" rounds of the test double: it stores what the program
// uploads under keys of its own and acknowledges it, sends rows of its own
// (bookings made online with their guests, clients and nights; deletions)
// until the program acknowledges them, answers the program's requests for
// rows, and asks for the rows an upload refers to that it does not hold.
class FakeSynchRounds {
public:
    // Installs itself as the service's "pcsynch" handler.
    explicit FakeSynchRounds(FakeService& service);

    // Behaviour a test can change.
    bool acknowledgeUploads = true;
    // Sent as the dblogid of every acknowledgement of an upload instead of the
    // one the upload carried (a service that numbers them its own way).
    std::optional<qint64> ackDblogid;
    // At most this many of its own updates per reply; 0 for all.
    int updatesPerReply = 0;
    // Local rows (table, local key) to ask for in the next reply.
    QList<QPair<QString, qint32>> askFor;
    // A service that merges: an upload of a row it changed itself, arriving
    // before the program acknowledged that change, keeps the columns it
    // changed (a removal keeps the row), and the row as it then holds it goes
    // out as its copy. A message's acknowledgements count before its uploads.
    bool mergeUploads = false;

    // Queues a row of its own: values may hold references {"table","tableid"}.
    // The row's service key is given (> 0) or taken from the service.
    qint32 queueWrite(const QString& table, JsonObjectPtr values, qint32 serviceKey = 0);
    void queueDeletion(const QString& table, qint32 serviceKey);
    // A booking made online: client, booking and one guest per room with the
    // night's rate; guestsFirst sends the guests ahead of their booking.
    qint32 bookOnline(const QString& surname, const QDate& from, int nights, const QList<qint32>& rooms,
                      double rate, bool guestsFirst = false);
    static JsonObjectPtr reference(const QString& table, qint32 serviceKey);

    // Its own updates not yet acknowledged.
    int pending() const { return int(m_pending.size()); }
    // The service key it gave the program's row, 0 when it has none.
    qint32 serviceKeyOf(const QString& table, qint32 localKey) const;
    // Rows it holds of a table (lower-case column names), by service key.
    QMap<qint32, JsonObjectPtr> rows(const QString& table) const { return m_rows.value(table); }
    // The "data" object of every "pcsynch" message received, in order.
    QList<JsonObjectPtr> messages;
    // Log updates received in all messages.
    int uploadsReceived = 0;
    // Time spent answering (a benchmark leaves the service's own work out).
    qint64 handlerNs = 0;

private:
    struct Outgoing {
        qint32 dblogid;
        QString table;
        QString logtype;
        qint32 serviceKey;
        JsonObjectPtr values;
        QStringList changed;  // the columns the service changed in its row
    };
    FakeService::Reply handle(const FakeService::Request& request);
    void takeUpload(const JsonObject& update, JsonArray& acks, JsonArray& requests);
    void takeAcknowledgements(const JsonArray& list);
    // True while its own change of the row waits for the program's acknowledgement.
    bool changePending(const QString& table, qint32 serviceKey) const;
    void askIfMissing(const QString& table, const JsonObject& values, const QString& column, JsonArray& requests);

    FakeService& m_service;
    QList<Outgoing> m_pending;
    qint32 m_nextLogId = 1;
    QMap<QString, QMap<qint32, JsonObjectPtr>> m_rows;
    QHash<QString, qint32> m_serviceKeyOfLocal;  // "table_local" -> service key
};
