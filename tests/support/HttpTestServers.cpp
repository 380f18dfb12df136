#include "support/HttpTestServers.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

// A self-signed certificate for 127.0.0.1 (also its own authority), made for these tests.
const char kCertPem[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIDHDCCAgSgAwIBAgIUIaGUgJwUsiDz+5duTZCdzG507NMwDQYJKoZIhvcNAQEL\n"
    "BQAwFDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNDEwMjMyMloYDzIxMjYx\n"
    "MTIwMTAyMzIyWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwggEiMA0GCSqGSIb3DQEB\n"
    "AQUAA4IBDwAwggEKAoIBAQDQOhpkiOaWUU/tK1fXHyL04ORVL/N8K6eDsLd7UCws\n"
    "R9naT9TNhtlPLoyreEt8atg/PsiJXbTBfkYUhMU58e7ZXJG/pUlOCPnqvRGfLpre\n"
    "Znn/J2tq/bsqfQgfPc4pntGXiTmmgnEaVM9XuPhd6vhzsZtJv/VxSG0gMC6867IK\n"
    "ObtSTZVuPU9puClNZ5zvKhAkHAagVS27GMZukmglhqkSsOEo4FJvuzGEYRIMLpVB\n"
    "1zUz51yaKny5EybzpRbMlhpWRsW2E2DMTUphP4czMt+frb47lI3c9odPuKQsYMJs\n"
    "c290w6zoIWA1kDD7TNjBvBio12sR7T1z/8S/TKjbPWQbAgMBAAGjZDBiMB0GA1Ud\n"
    "DgQWBBRgNvFEFaH3COJAHrhb35w/s+P3GTAfBgNVHSMEGDAWgBRgNvFEFaH3COJA\n"
    "Hrhb35w/s+P3GTAPBgNVHRMBAf8EBTADAQH/MA8GA1UdEQQIMAaHBH8AAAEwDQYJ\n"
    "KoZIhvcNAQELBQADggEBAJxS/dg0rY3MOsvsKHxBe/MgiHSuF/HJrGC52+apxRRj\n"
    "zrl1i+VWNvlPted6pFdhahC2l1kP2yXu5orp4tqMs6X60pEWCjbwfuhO2N5C+SH9\n"
    "9+kXOs9EB8VMkIc6aaB7x9oQaThk1rH2njuUNbo3vVYnTO5n3ZKucoi6MXqrQB/x\n"
    "xbb3MnF+qlflyLRS+BGoUPBgllQVseRDGSrx4VyWEblN0qARrDjdo5bQA+vNTgTG\n"
    "r3b8WT4zIXQdFxk1mJF477boeaXiPddKg/c0Xi8Kq2RSru4z/rvdr2SLjhxLSIRC\n"
    "Le/YF8WcO435FpgyQ4eq0MTgsJUomYZPzinbHYZNWtM=\n"
    "-----END CERTIFICATE-----\n";

const char kKeyPem[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQDQOhpkiOaWUU/t\n"
    "K1fXHyL04ORVL/N8K6eDsLd7UCwsR9naT9TNhtlPLoyreEt8atg/PsiJXbTBfkYU\n"
    "hMU58e7ZXJG/pUlOCPnqvRGfLpreZnn/J2tq/bsqfQgfPc4pntGXiTmmgnEaVM9X\n"
    "uPhd6vhzsZtJv/VxSG0gMC6867IKObtSTZVuPU9puClNZ5zvKhAkHAagVS27GMZu\n"
    "kmglhqkSsOEo4FJvuzGEYRIMLpVB1zUz51yaKny5EybzpRbMlhpWRsW2E2DMTUph\n"
    "P4czMt+frb47lI3c9odPuKQsYMJsc290w6zoIWA1kDD7TNjBvBio12sR7T1z/8S/\n"
    "TKjbPWQbAgMBAAECggEAI6rwPmxc4z7GbB/SihzhRgUH17fBA3IO3bX1l//hsSwV\n"
    "mxm1oAcLTk7w9aZDd+ptZFgCzdTpU4OnyXf8uLJCcaUzqhpL9jv/Y0BDtnqrOJFh\n"
    "MF22Prt7xglozMEvgV2dFVICOA18BkCky6f5k0zehiLUMMva5S680piuSNouwyVV\n"
    "Hu0+OKiVnELpzHM8ebReWldS1rmNi9zGH/KQTAaNYD7iiN/9d2Wahf2tHhveM1Kj\n"
    "BA+kx/ikYFYHAsTg/E7FmB1m/Q3ZVkdlTLjZ6Sp2++MU1IqBNG8B1HRKhlx3inWZ\n"
    "7O2jwp8EpnphTp07486g1aIlnV3sgC87ijB9QA/VIQKBgQD6dIMikkg8dsPgkO+p\n"
    "X/OSB1v1j7w7TsEzU6/pimgOnZl0lt0fGRGSMdjCfr9OOlejJnRoeblgyzIYuKQo\n"
    "kKqfz1Wci6jmhuoxFveXrVzKPWglu+YyVCBXqJ7x18PDByeMB30k1lakb4h1GBVr\n"
    "dHhUdzlL9FzrdAX1/uYA2cVHYwKBgQDU1kHTRxK2nksHquK+xN/tMr2rCafyKbNu\n"
    "JVA5CigagfJ2p8F4lgisDm8/F74U7JH9FF3RVhcpUNcVDbeNYV6wDRloagVDfg/I\n"
    "Jm3puup3kh0UPjPb8kdJ+ydnBCMuCC8CbbIm05B2aibAp12uUM9zR04M4hnVKs7l\n"
    "ekzazQpZ6QKBgQDJNc+gd5sXEGcfQ/F2xoJdIBJt/rK/hu7KOIKMAkjE7TI6q3Us\n"
    "JayrIea9oqw4wcBkb2F4Ccq3i6dMmxIvEMIzL5Pc94qS4XLGS2hQb9OrGphQMFuo\n"
    "tVNieTJwouJADcBkzCNq89OZuY0MXXPf5ytA2KOsdL4t3wFm9wh7SHkodwKBgDmD\n"
    "xLoBZM8wq3ng9fEzZofExHhp3ZaVKkXDk5A2bGvtXcYuwxuA/8rvA6T7F4S0ASdw\n"
    "z4F4UD37+INZ95YfD+VnRMxwigeZE061A9K7jgzN0UndHUp8iEM3uYgfGBqiX4G6\n"
    "fv/6//jf6qT5FVm7wLOYO0FEAFMYhFyC1i3yZq+xAoGAJl0ENHobHTFEV5qAf/pM\n"
    "YIyLxPPmXw5UbVYa1fCOCRhYQn4jmUEuHwsrdLwqYSHahKbDRFTzvfLXjRgYZn/n\n"
    "G5ar1r9nji0pjTD5KErrhp8ksVUsbittuSkJiJh6pAxgpHWU9KO64uSWq7UYAogE\n"
    "gXquVXHIm0VHUHnZiTR39fo=\n"
    "-----END PRIVATE KEY-----\n";

qsizetype headEnd(const QByteArray& in)
{
    return in.indexOf("\r\n\r\n");
}

} // namespace

RawServer::RawServer() : RawServer(new QTcpServer) {}

RawServer::RawServer(QTcpServer* server) : m_server(server)
{
    m_server->setParent(this);
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &RawServer::accept);
    EXPECT_TRUE(m_server->listen(QHostAddress::LocalHost));
}

QUrl RawServer::url(const QString& pathAndQuery, const QString& scheme, const QString& host) const
{
    return QUrl(scheme + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(port()) + pathAndQuery);
}

quint16 RawServer::port() const
{
    return m_server->serverPort();
}

void RawServer::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++connections;
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QIODevice::readyRead, this, [this, socket] { onReadyRead(socket); });
    }
}

void RawServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray& in = m_in[socket];
    in += socket->readAll();
    for (;;) {
        const qsizetype end = headEnd(in);
        if (end < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray& line : in.left(end).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (in.size() < end + 4 + length)
            return;
        requests.append(in.left(end + 4 + length));
        in.remove(0, end + 4 + length);
        if (answers.isEmpty())
            continue;
        const Answer answer = answers.takeFirst();
        socket->write(answer.bytes);
        socket->flush();
        if (answer.close)
            socket->disconnectFromHost();
    }
}

TlsServer::TlsServer() : RawServer([] {
    auto* server = new QSslServer;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(QByteArray(kCertPem)));
    config.setPrivateKey(QSslKey(QByteArray(kKeyPem), QSsl::Rsa));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(config);
    return server;
}())
{
}

QString TlsServer::authorityFile()
{
    static QTemporaryFile file;
    static const bool written = file.open() && file.write(kCertPem) > 0 && file.flush();
    EXPECT_TRUE(written);
    return file.fileName();
}

TestProxy::TestProxy(const QByteArray& user, const QByteArray& password)
    : m_server(new QTcpServer(this)), m_expected("Basic " + (user + ':' + password).toBase64())
{
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &TestProxy::accept);
    EXPECT_TRUE(m_server->listen(QHostAddress::LocalHost));
}

QString TestProxy::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_server->serverPort());
}

void TestProxy::accept()
{
    while (QTcpSocket* client = m_server->nextPendingConnection()) {
        client->setParent(this);
        connect(client, &QIODevice::readyRead, this, [this, client] { onClientData(client); });
        connect(client, &QAbstractSocket::disconnected, this, [this, client] {
            if (QTcpSocket* target = m_tunnel.take(client))
                target->disconnectFromHost();
        });
    }
}

void TestProxy::onClientData(QTcpSocket* client)
{
    if (QTcpSocket* target = m_tunnel.value(client)) {
        target->write(client->readAll());
        return;
    }
    QByteArray& in = m_in[client];
    in += client->readAll();
    const qsizetype end = headEnd(in);
    if (end < 0)
        return;
    const QByteArray head = in.left(end);
    in.remove(0, end + 4);
    requests.append(head);
    const QList<QByteArray> lines = head.split('\n');
    QByteArray authorization;
    for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("proxy-authorization:"))
            authorization = line.mid(20).trimmed();
    }
    const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
    if (words.value(0) != "CONNECT" || authorization != m_expected) {
        ++refused;
        client->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"office\"\r\n"
                      "Content-Length: 0\r\n\r\n");
        return;
    }
    ++tunnels;
    const quint16 port = quint16(words.value(1).mid(words.value(1).lastIndexOf(':') + 1).toUInt());
    auto* target = new QTcpSocket(this);
    m_tunnel.insert(client, target);
    connect(target, &QAbstractSocket::connected, this,
            [client] { client->write("HTTP/1.1 200 Connection established\r\n\r\n"); });
    connect(target, &QIODevice::readyRead, this, [client, target] { client->write(target->readAll()); });
    connect(target, &QAbstractSocket::disconnected, this, [client] { client->disconnectFromHost(); });
    target->connectToHost(QHostAddress::LocalHost, port);
}
