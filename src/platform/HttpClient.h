#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

// One exchange at a time with the online service, in the manner of a transfer
// control: execute() starts a POST and returns at once, the caller waits (the
// windows keep working) and then reads the body in pieces.
// libcurl carries it, driven by this thread's event loop (no thread, no
// polling). HTTPS is verified; plain "http" goes only to an address that
// resolves to the loopback (the test double of the service). One client keeps
// its connection for the next exchange: a synchronisation is dozens of them.
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // "host:port" of a named HTTP proxy; empty: the system's proxy for each address.
    void setProxy(const QString& proxy);
    // For a proxy that asks for them; kept in memory for this client's life only.
    void setProxyCredentials(const QString& user, const QString& password);
    bool hasProxyCredentials() const;
    // Whole request, in milliseconds.
    void setTimeout(int ms);
    int timeout() const;
    // Largest body accepted; a longer reply fails the exchange.
    void setMaxReplyBytes(qsizetype bytes);
    // An exchange that receives nothing for this many seconds has stalled and
    // fails (a download over a slow line may take long, but not stand still);
    // 0, the default, leaves the whole-request time-out alone to decide.
    void setStallSeconds(int seconds);
    int stallSeconds() const;
    // Trusts only the authorities in this PEM file (tests that bring their own).
    void setCertificateAuthorities(const QString& file);
    // Answers the lookup of host:port with address, "host:port:address" (tests).
    void setHostAddress(const QString& hostPortAddress);

    // Drops a request under way; its body is discarded.
    void cancel();
    // Starts a POST; false, and error() says why, when it cannot be made.
    bool execute(const QUrl& url, const QByteArray& body, const QByteArray& contentType);
    // Starts a GET of a whole file (downloads); the same rules as execute.
    bool executeGet(const QUrl& url);
    bool stillExecuting() const;
    // Runs a nested event loop until the request has finished, failed or timed out.
    void waitForFinished();
    // The next piece of the body (at most size bytes); empty when nothing is left.
    QByteArray getChunk(qsizetype size);

    // Why the last exchange failed; its words are the caller's to choose.
    enum class Failure {
        None,
        InvalidAddress,    // not an http(s) address with a host
        NotStarted,        // curl would not take the request
        Timeout,
        Stalled,           // nothing came for the stall seconds (timedOut() too)
        Cancelled,
        ProxyCredentials,  // the proxy wants a user name and password (407)
        Proxy,             // the proxy refused the tunnel or could not be reached
        PlainRefused,      // plain http to an address that is not the loopback
        Unreachable,       // no connection to the host (name unknown, refused)
        Certificate,       // the peer's certificate did not verify
        SecureConnection,  // the TLS handshake failed otherwise
        BrokenOff,         // the connection ended before a whole reply came
        TooLong,
        Redirect,          // a 3xx that is not followed (elsewhere, or not over HTTPS)
        Status,            // any other status that is not 2xx
        Other,
    };

    bool timedOut() const;
    // The last exchange was dropped by cancel() before it ended.
    bool cancelled() const;
    // The proxy wants credentials this client does not have (or refused them).
    bool proxyAuthenticationRequired() const;
    // Status code of the response, 0 when none came. A status that is not
    // 2xx fails the exchange: its body is dropped, its code stays here.
    int status() const;
    Failure failure() const;
    // A short description of a failed exchange, never holding the address.
    QString error() const;

    // True for 127.0.0.0/8, ::1 and "localhost" (how an address is written;
    // the connection itself is checked against the address it resolves to).
    static bool isLoopback(const QString& host);
    static constexpr qsizetype maxReplyBytes = 64 * 1024 * 1024;
    // Tests shorten every time-out to at most ms (0 puts the normal ones back).
    static void setTimeoutCap(int ms);
    // True while some client waits in waitForFinished().
    static bool anyWaiting();
    // Cancels every exchange that is being waited for (the program is closing).
    static void cancelWaiting();

signals:
    // Once for every exchange started: finished, failed, timed out or cancelled.
    void finished();

private:
    struct Private;
    friend struct Private;
    std::unique_ptr<Private> d;
};
