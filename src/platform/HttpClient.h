#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// One HTTP exchange at a time with the online service, in the manner of a
// transfer control: execute() starts a POST and returns at once, the caller
// waits (the windows keep working) and then reads the body in pieces.
// Only HTTPS goes out; plain "http" is allowed to a loopback address alone
// (the test double of the service). Every request has a time-out.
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
    bool stillExecuting() const { return m_reply != nullptr; }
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
    // Tests shorten every time-out to at most ms (0 puts the normal ones back).
    static void setTimeoutCap(int ms);

signals:
    void finished();

private:
    bool start(const QUrl& url, const QByteArray* body, const QByteArray& contentType);
    void onReadyRead();
    void onFinished();
    void onTimeout();
    void fail(const QString& error);

    QNetworkAccessManager* m_manager = nullptr;
    QNetworkReply* m_reply = nullptr;
    QTimer* m_timer = nullptr;
    int m_timeoutMs = 300000;
    QByteArray m_body;
    qsizetype m_read = 0;
    bool m_timedOut = false;
    int m_status = 0;
    QString m_error;
};
