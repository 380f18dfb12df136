#pragma once

#include "synch/JsonValue.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>

class Database;
class QTcpServer;
class QTcpSocket;

// A stand-in for the online service: a real HTTP server on 127.0.0.1 that
// speaks the synchronisation protocol, keeps its own tables, answers from a
// script where a test wants something else, and records every request.
// Runs on the caller's thread: the program's own wait for a reply lets it work.
class FakeService : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString method;
        QString path;                    // without the query
        QMap<QString, QString> query;    // decoded values
        QByteArray contentType;
        QByteArray body;                 // as received
        QString mydata;                  // the "mydata" part of a multipart body
        QString action() const { return query.value(QStringLiteral("a")); }
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json; charset=utf-8";
        int delayMs = 0;
        bool refuse = false;  // close the connection without a response (the client may send once more)
        bool hang = false;    // never answer (the client's time-out decides)
        QByteArray location;  // sent as a Location header when not empty
        int resetAfter = -1;  // 0 or more: that many bytes of the response go out, then a reset
        int stallAfter = -1;  // 0 or more: the head and that many bytes of the body go out, then nothing more

        static Reply json(const JsonValue& value, int delayMs = 0);
        static Reply text(const QByteArray& body, int status = 200);
        static Reply refused();
        static Reply hanging();
        // A move to location with the given 3xx status.
        static Reply moved(int status, const QByteArray& location);
        // The reply broken off by a connection reset after bytes of it.
        Reply resetAt(int bytes) const;
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit FakeService(QObject* parent = nullptr);
    ~FakeService() override;

    // Listens on 127.0.0.1; port 0 takes a free one.
    bool listen(quint16 port = 0);
    quint16 port() const;
    // The value for qvconfig.ini's Server key.
    QString server() const;
    // While on, every connection is closed at once without reading a request.
    void setRefusing(bool refusing) { m_refusing = refusing; }

    // The account the service knows.
    qint32 bbid = 10001;
    QString password = QStringLiteral("demo");

    // Service-side tables: name to rows (objects keyed by lower-case column names).
    void setTable(const QString& name, QList<JsonObjectPtr> rows);
    QList<JsonObjectPtr> table(const QString& name) const;
    QStringList tableNames() const { return m_tableOrder; }
    // Copies the reference tables (rooms, rates, users, setup row, ...) of a database.
    void loadSetupFrom(Database& db);
    // The service hands out its own keys for rows it stores.
    qint32 nextKey(const QString& table);

    // Setup ("s"): a client whose pclastupdated is at or after setupUpdated
    // gets "synconly" with synchCounter; otherwise every setup table.
    QString setupUpdated = QStringLiteral("2024-01-01 00:00:00");
    qint32 synchCounter = 1;
    // Only these tables go into a setup reply when not empty (in this order).
    QStringList setupTables;

    // A file that a GET of path (e.g. "/download/qvnew.gz") receives whole.
    void setDownload(const QString& path, const QByteArray& bytes) { m_downloads.insert(path, bytes); }
    // A GET of path sends its head and the first bytes of the file, then nothing more (the
    // client's time-out decides, or the client gives up).
    void stallDownload(const QString& path, int bytes) { m_stalls.insert(path, bytes); }

    // The next request for the action is answered with reply (queued, in order).
    void script(const QString& action, const Reply& reply);
    // Every request for the action goes to handler (after the script is used up).
    void setHandler(const QString& action, Handler handler);
    // Every reply for the action, however it was made, passes through change
    // on its way out (a status, a cut); an empty change stops that.
    void alterReplies(const QString& action, std::function<Reply(Reply)> change);

    const QList<Request>& requests() const { return m_requests; }
    QList<Request> requests(const QString& action) const;
    void clearRequests() { m_requests.clear(); }

    // Standard replies.
    static JsonObjectPtr success();
    static Reply failure(const QString& message);

    // The built-in answer to a setup request.
    Reply setupReply(const Request& request) const;
    bool credentialsMatch(const Request& request) const;

signals:
    void requestReceived(const FakeService::Request& request);

private:
    struct Connection;
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void handle(QTcpSocket* socket, const Request& request);
    void send(QTcpSocket* socket, const Reply& reply);

    QTcpServer* m_server = nullptr;
    bool m_refusing = false;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QMap<QString, std::deque<Reply>> m_script;
    QMap<QString, Handler> m_handlers;
    QMap<QString, std::function<Reply(Reply)>> m_alter;
    QList<Request> m_requests;
    QMap<QString, QList<JsonObjectPtr>> m_tables;
    QStringList m_tableOrder;
    QMap<QString, qint32> m_keys;
    QMap<QString, QByteArray> m_downloads;
    QMap<QString, int> m_stalls;
};
