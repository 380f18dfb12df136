#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// What a test server sends for one request.
struct Answer {
    QByteArray bytes;
    bool close = false;  // closes the connection once the bytes are out
};

// An HTTP server on 127.0.0.1 whose answers each test scripts byte for byte.
// Every whole request (headers and Content-Length body) is recorded and gets
// the next answer; with none left the server stays silent.
class RawServer : public QObject {
public:
    RawServer();

    QUrl url(const QString& pathAndQuery, const QString& scheme = QStringLiteral("http"),
             const QString& host = QStringLiteral("127.0.0.1")) const;
    quint16 port() const;

    QList<Answer> answers;
    QList<QByteArray> requests;
    int connections = 0;

protected:
    explicit RawServer(QTcpServer* server);

private:
    void accept();
    void onReadyRead(QTcpSocket* socket);

    QTcpServer* m_server;
    QHash<QTcpSocket*, QByteArray> m_in;
};

// The same over TLS, with a certificate for the address 127.0.0.1 that is
// its own authority.
class TlsServer : public RawServer {
public:
    TlsServer();
    // A PEM file with that authority (for HttpClient::setCertificateAuthorities).
    static QString authorityFile();
};

// An HTTP proxy on 127.0.0.1 that asks for Basic credentials (407) and, given
// the right ones, tunnels a CONNECT to 127.0.0.1 at the port asked for,
// whatever host name it names.
class TestProxy : public QObject {
public:
    TestProxy(const QByteArray& user, const QByteArray& password);

    // The value of the Proxy setting that names it.
    QString address() const;
    // The head of every request it received, in order.
    QList<QByteArray> requests;
    int refused = 0;
    int tunnels = 0;

private:
    void accept();
    void onClientData(QTcpSocket* client);

    QTcpServer* m_server;
    QByteArray m_expected;  // the Proxy-Authorization value that lets through
    QHash<QTcpSocket*, QByteArray> m_in;
    QHash<QTcpSocket*, QTcpSocket*> m_tunnel;  // client -> target
};
