#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QNetworkProxy>

class QTcpSocket;
class QTimer;

// One HTTP/1.1 exchange at a time with the online service, in the manner of a
// transfer control: execute() starts a POST and returns at once, the caller
// waits (the windows keep working) and then reads the body in pieces.
// Only HTTPS goes out; plain "http" is allowed to a loopback address alone
// (the test double of the service). Every request has a time-out.
// The request goes out in one write with Nagle's delay off, and a connection
// is kept for the next exchange of a run: a synchronisation is dozens of
// exchanges, each of which would otherwise wait for a delayed acknowledgement.
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // "host:port" of a named HTTP proxy; empty for none.
    void setProxy(const QString& proxy);
    // Whole request, in milliseconds.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const;

    // Drops a request under way; its body is discarded.
    void cancel();
    // Starts a POST; false, and error() says why, when it cannot be made.
    bool execute(const QUrl& url, const QByteArray& body, const QByteArray& contentType);
    // Starts a GET of a whole file (downloads); the same rules as execute.
    bool executeGet(const QUrl& url);
    bool stillExecuting() const { return m_phase != Phase::Idle; }
    // Runs a nested event loop until the request has finished, failed or timed out.
    void waitForFinished();
    // The next piece of the body (at most size bytes); empty when nothing is left.
    QByteArray getChunk(qsizetype size);

    bool timedOut() const { return m_timedOut; }
    // Status code of the response, 0 when none came.
    int status() const { return m_status; }
    // A short description of a failed exchange, never holding the address.
    QString error() const { return m_error; }

    // True for 127.0.0.0/8, ::1 and "localhost".
    static bool isLoopback(const QString& host);
    // Largest body accepted; a longer reply fails the exchange.
    static constexpr qsizetype maxReplyBytes = 64 * 1024 * 1024;
    // Largest status line and headers accepted.
    static constexpr qsizetype maxHeaderBytes = 64 * 1024;
    // Tests shorten every time-out to at most ms (0 puts the normal ones back).
    static void setTimeoutCap(int ms);

signals:
    void finished();

private:
    enum class Phase { Idle, Connecting, Headers, Body, Chunked };
    enum class ChunkStep { Size, Data, DataEnd, Trailer };

    bool start(const QUrl& url, const QByteArray* body, const QByteArray& contentType);
    void openSocket(const QUrl& url);
    void dropSocket();
    void onConnected();
    void sendRequest();
    void onReadyRead();
    void onDisconnected();
    void onSocketError(QAbstractSocket::SocketError error);
    void onTimeout();
    void fail(const QString& error);
    void complete();
    // Each consumes what it can of m_in; false when the reply is malformed.
    bool readHeaders();
    bool readChunks();

    QTcpSocket* m_socket = nullptr;
    QString m_socketKey;  // scheme, host and port the kept connection goes to
    QElapsedTimer m_idle;  // since the kept connection's last reply
    QNetworkProxy m_proxy{QNetworkProxy::DefaultProxy};
    QTimer* m_timer = nullptr;
    int m_timeoutMs = 300000;
    Phase m_phase = Phase::Idle;
    bool m_encrypted = false;
    QByteArray m_request;  // request line and headers
    QByteArray m_requestBody;
    QByteArray m_in;
    qint64 m_remaining = -1;  // body (or chunk) bytes still to come; -1 until the connection closes
    ChunkStep m_chunkStep = ChunkStep::Size;
    bool m_keepAlive = false;
    bool m_noBody = false;
    QByteArray m_body;
    qsizetype m_read = 0;
    bool m_timedOut = false;
    int m_status = 0;
    QString m_error;
};
