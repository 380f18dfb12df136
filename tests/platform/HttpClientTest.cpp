#include "platform/HttpClient.h"

#include <QHash>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace
{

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

// What the server sends for one request.
struct Answer {
    QByteArray bytes;
    bool close = false; // closes the connection once the bytes are out
};

// An HTTP server whose answers each test scripts byte for byte. Every whole
// request (headers and Content-Length body) is recorded and gets the next
// answer; with none left the server stays silent.
class RawServer : public QObject
{
public:
    explicit RawServer(QTcpServer* server = new QTcpServer) : m_server(server)
    {
        m_server->setParent(this);
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &RawServer::accept);
        EXPECT_TRUE(m_server->listen(QHostAddress::LocalHost));
    }

    QUrl url(const QString& pathAndQuery, const QString& scheme = QStringLiteral("http"),
             const QString& host = QStringLiteral("127.0.0.1")) const
    {
        return QUrl(scheme + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(m_server->serverPort()) +
                    pathAndQuery);
    }

    QList<Answer> answers;
    QList<QByteArray> requests;
    int connections = 0;
    // Answers go out in pieces of this many bytes, one piece per event-loop turn (0: at once).
    int pieceSize = 0;

private:
    void accept()
    {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            ++connections;
            socket->setParent(this);
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(socket, &QIODevice::readyRead, this, [this, socket] { onReadyRead(socket); });
        }
    }

    void onReadyRead(QTcpSocket* socket)
    {
        QByteArray& in = m_in[socket];
        in += socket->readAll();
        for (;;) {
            const qsizetype end = in.indexOf("\r\n\r\n");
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
            if (!answers.isEmpty())
                send(socket, answers.takeFirst(), 0);
        }
    }

    void send(QTcpSocket* socket, const Answer& answer, qsizetype from)
    {
        const qsizetype size = pieceSize > 0 ? pieceSize : answer.bytes.size();
        socket->write(answer.bytes.mid(from, size));
        socket->flush();
        if (from + size < answer.bytes.size()) {
            QPointer<QTcpSocket> guard(socket);
            QTimer::singleShot(1, this, [this, guard, answer, from, size] {
                if (guard)
                    send(guard, answer, from + size);
            });
        } else if (answer.close) {
            socket->disconnectFromHost();
        }
    }

    QTcpServer* m_server;
    QHash<QTcpSocket*, QByteArray> m_in;
};

struct Outcome {
    bool started = false;
    int status = 0;
    std::string body;
    std::string error;
    bool timedOut = false;
    int finished = 0;
    // As a slot on finished() sees them.
    int statusAtFinish = -1;
    std::string errorAtFinish;
};

QByteArray readAllChunks(HttpClient& client)
{
    QByteArray body;
    for (QByteArray chunk = client.getChunk(1000); !chunk.isEmpty(); chunk = client.getChunk(1000))
        body += chunk;
    return body;
}

// One exchange: a POST of body, or a GET when body is null.
Outcome exchange(HttpClient& client, const QUrl& url, const QByteArray* body = nullptr,
                 const std::function<void()>& whileWaiting = {})
{
    Outcome out;
    const auto connection = QObject::connect(&client, &HttpClient::finished, [&] {
        ++out.finished;
        out.statusAtFinish = client.status();
        out.errorAtFinish = client.error().toStdString();
    });
    out.started = body ? client.execute(url, *body, "text/plain; charset=utf-8") : client.executeGet(url);
    if (whileWaiting)
        whileWaiting();
    client.waitForFinished();
    QObject::disconnect(connection);
    out.status = client.status();
    out.body = readAllChunks(client).toStdString();
    out.error = client.error().toStdString();
    out.timedOut = client.timedOut();
    return out;
}

// The request split into its request line, header lines and body.
struct SentRequest {
    QByteArray line;
    QList<QByteArray> headers;
    QByteArray body;

    explicit SentRequest(const QByteArray& raw)
    {
        const qsizetype end = raw.indexOf("\r\n\r\n");
        QList<QByteArray> lines = raw.left(end).split('\n');
        for (QByteArray& l : lines)
            l = l.trimmed();
        line = lines.takeFirst();
        headers = lines;
        body = raw.mid(end + 4);
    }
    // Every value of a header, the name matched in any case.
    QList<QByteArray> values(const QByteArray& name) const
    {
        QList<QByteArray> found;
        for (const QByteArray& h : headers) {
            const qsizetype colon = h.indexOf(':');
            if (h.left(colon).trimmed().toLower() == name.toLower())
                found.append(h.mid(colon + 1).trimmed());
        }
        return found;
    }
};

const QByteArray kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// Hundreds of KB of text that is not ASCII, with the header end and a NUL inside it.
QByteArray bigBody(char tag)
{
    QByteArray body = QByteArray(1, tag) + "\r\n\r\n" + QByteArray(1, '\0');
    const QByteArray piece = QStringLiteral("Señor Ñandú paid 120 € — 予約 🛏️\n").toUtf8();
    while (body.size() < 300 * 1024)
        body += piece;
    return body;
}

class HttpClientTest : public ::testing::Test
{
protected:
    // A client that waits longer than this has missed the end of a reply.
    void SetUp() override { HttpClient::setTimeoutCap(5000); }
    void TearDown() override { HttpClient::setTimeoutCap(0); }
};

struct FramingCase {
    const char* name;
    QByteArray reply;
    bool close;
    int status;
    QByteArray body;
};

TEST_F(HttpClientTest, ReadsEveryReplyFramingWholeOrInPieces)
{
    const QList<FramingCase> cases = {
        {"content length", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 11\r\n\r\nhello world", false,
         200, "hello world"},
        {"chunked with extensions and trailers",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;name=\"x\"\r\nhello\r\n2 ; a=b\r\n, \r\n"
         "B\r\nworld\r\n\r\n!!\r\n0\r\nX-Checksum: 1\r\nX-Other: 2\r\n\r\n",
         false, 200, "hello, world\r\n\r\n!!"},
        {"until the connection closes", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nno length given", true, 200,
         "no length given"},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", false, 200, "ok"},
        {"HTTP/1.0 without a length", "HTTP/1.0 200 OK\r\n\r\nold server", true, 200, "old server"},
        {"interim 100 Continue first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\nfinal", false, 200, "final"},
        {"204 without a body", "HTTP/1.1 204 No Content\r\nContent-Type: text/plain\r\n\r\n", false, 204, ""},
        {"500 keeps its body", "HTTP/1.1 500 Internal Server Error\r\nCONTENT-LENGTH: 6\r\n\r\nbroken", false, 500,
         "broken"},
    };
    for (int pieceSize : {0, 3}) {
        for (const FramingCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pieceSize ? " in pieces" : " at once"));
            RawServer server;
            server.pieceSize = pieceSize;
            server.answers = {{c.reply, c.close}, {kOk}};
            HttpClient client;
            const Outcome out = exchange(client, server.url(QStringLiteral("/r")));
            EXPECT_TRUE(out.started);
            EXPECT_EQ(out.status, c.status);
            EXPECT_EQ(out.body, c.body.toStdString());
            EXPECT_EQ(out.error, "");
            EXPECT_FALSE(out.timedOut);
            EXPECT_EQ(out.finished, 1);
            // The reply ended where it should: the next exchange gets its own answer.
            const Outcome next = exchange(client, server.url(QStringLiteral("/r")));
            EXPECT_EQ(next.status, 200);
            EXPECT_EQ(next.body, "ok");
        }
    }
}

TEST_F(HttpClientTest, MalformedOrHostileRepliesFailWithoutABody)
{
    const QByteArray pad(HttpClient::maxHeaderBytes + 100, 'a');
    const QList<FramingCase> cases = {
        {"garbage status line", "HTTP/1.1 OK 200\r\nContent-Length: 2\r\n\r\nok", false, 0, ""},
        {"protocol switch nobody asked for", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n", false, 0, ""},
        {"not HTTP at all", "SSH-2.0-OpenSSH_9.6\r\n\r\n", false, 0, ""},
        {"headers over the cap", "HTTP/1.1 200 OK\r\nX-Pad: " + pad + "\r\nContent-Length: 2\r\n\r\nok", false, 0,
         ""},
        {"headers over the cap without an end", "HTTP/1.1 200 OK\r\nX-Pad: " + pad, false, 0, ""},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n", false, 0,
         ""},
        {"chunk without its line end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokxx0\r\n\r\n",
         false, 0, ""},
        {"two different lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nokk", false, 0,
         ""},
        {"length over the body cap",
         "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(HttpClient::maxReplyBytes + 1) + "\r\n\r\nabc",
         false, 0, ""},
        {"closed mid-body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", true, 0, ""},
        {"closed mid-chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", true, 0, ""},
        {"closed before any reply", "", true, 0, ""},
    };
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server;
        server.answers = {{c.reply, c.close}};
        HttpClient client;
        const QByteArray body = "x";
        const Outcome out = exchange(client, server.url(QStringLiteral("/m")), &body);
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.body, "");
        EXPECT_NE(out.error, "");
        // Failing quickly: none of these waits for the time-out.
        EXPECT_FALSE(out.timedOut);
        EXPECT_EQ(out.finished, 1);
        // A slot on finished() sees the failure already.
        EXPECT_EQ(out.statusAtFinish, 0);
        EXPECT_EQ(out.errorAtFinish, out.error);
    }
}

TEST_F(HttpClientTest, SendsTheRequestAsGiven)
{
    RawServer server;
    server.answers = {{kOk}, {kOk}};
    HttpClient client;
    // Built as the callers build it: the password percent-encoded into the query.
    const QByteArray password = QUrl::toPercentEncoding(QStringLiteral("p&w=d+ñ/%?#"));
    const QString pathAndQuery = QStringLiteral("/velgate/Synchronisation?a=s&bbid=42&p=") + QString::fromLatin1(password);
    const QByteArray body = bigBody('a');
    const Outcome post = exchange(client, server.url(pathAndQuery), &body);
    EXPECT_EQ(post.status, 200);
    EXPECT_EQ(post.body, "ok");

    const Outcome get = exchange(client, server.url(QStringLiteral("/files/setup.bin")));
    EXPECT_EQ(get.status, 200);

    ASSERT_EQ(server.requests.size(), 2);
    const QByteArray host = "127.0.0.1:" + QByteArray::number(server.url(QString()).port());
    const SentRequest sent(server.requests.at(0));
    EXPECT_EQ(sent.line, "POST " + pathAndQuery.toLatin1() + " HTTP/1.1");
    EXPECT_EQ(sent.values("Host"), QList<QByteArray>{host});
    EXPECT_EQ(sent.values("Content-Type"), QList<QByteArray>{"text/plain; charset=utf-8"});
    EXPECT_EQ(sent.values("Content-Length"), QList<QByteArray>{QByteArray::number(body.size())});
    EXPECT_TRUE(sent.body == body);

    const SentRequest fetched(server.requests.at(1));
    EXPECT_EQ(fetched.line, "GET /files/setup.bin HTTP/1.1");
    EXPECT_EQ(fetched.values("Host"), QList<QByteArray>{host});
    EXPECT_TRUE(fetched.values("Content-Length").isEmpty());
    EXPECT_TRUE(fetched.values("Content-Type").isEmpty());
    EXPECT_EQ(fetched.body, QByteArray());
}

TEST_F(HttpClientTest, KeepsTheConnectionForTheNextRequest)
{
    RawServer server;
    server.answers = {{kOk}, {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\ntwo"}};
    HttpClient client;
    const QByteArray first = bigBody('1');
    const QByteArray second = bigBody('2');
    EXPECT_EQ(exchange(client, server.url(QStringLiteral("/k")), &first).body, "ok");
    const Outcome out = exchange(client, server.url(QStringLiteral("/k")), &second);
    EXPECT_EQ(out.status, 200);
    EXPECT_EQ(out.body, "two");
    EXPECT_EQ(server.connections, 1);
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_TRUE(SentRequest(server.requests.at(0)).body == first);
    EXPECT_TRUE(SentRequest(server.requests.at(1)).body == second);
}

TEST_F(HttpClientTest, OpensANewConnectionWhenTheOldOneIsGone)
{
    struct Case {
        const char* name;
        Answer first;
    };
    const QList<Case> cases = {
        // The server says it will close.
        {"Connection: close", {"HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok", true}},
        // The server promised nothing and closed the kept connection after the reply.
        {"closed meanwhile", {kOk, true}},
        // Bytes beyond the reply: the connection is out of step.
        {"extra bytes", {kOk + "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstale", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server;
        server.answers = {c.first, {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfresh"}};
        HttpClient client;
        const QByteArray body = "first";
        EXPECT_EQ(exchange(client, server.url(QStringLiteral("/c")), &body).body, "ok");
        // The close has reached this machine, though no event has told the client of it.
        QThread::msleep(20);
        const QByteArray next = "second";
        const Outcome out = exchange(client, server.url(QStringLiteral("/c")), &next);
        EXPECT_EQ(out.status, 200);
        EXPECT_EQ(out.body, "fresh");
        EXPECT_EQ(out.error, "");
        EXPECT_EQ(server.connections, 2);
        ASSERT_EQ(server.requests.size(), 2);
        EXPECT_EQ(SentRequest(server.requests.at(1)).body, next);
    }
}

TEST_F(HttpClientTest, TimesOutWhenTheServerNeverAnswers)
{
    RawServer server; // no answers: it reads the request and says nothing
    HttpClient::setTimeoutCap(250);
    HttpClient client;
    const QByteArray body = "hello";
    const Outcome out = exchange(client, server.url(QStringLiteral("/t")), &body);
    EXPECT_TRUE(out.timedOut);
    EXPECT_EQ(out.status, 0);
    EXPECT_NE(out.error, "");
    EXPECT_EQ(out.finished, 1);
    EXPECT_EQ(out.errorAtFinish, out.error);
    EXPECT_FALSE(client.stillExecuting());
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(HttpClientTest, CancelEndsTheRequestAndDiscardsThePartialBody)
{
    RawServer server;
    server.answers = {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello"}, {kOk}};
    HttpClient client;
    const QByteArray body = "hello";
    const Outcome out = exchange(client, server.url(QStringLiteral("/x")), &body,
                                 [&] { QTimer::singleShot(100, &client, [&] { client.cancel(); }); });
    EXPECT_EQ(out.finished, 1);
    EXPECT_EQ(out.body, "");
    EXPECT_FALSE(out.timedOut);
    EXPECT_FALSE(client.stillExecuting());
    // The half-read connection is not used again.
    const Outcome next = exchange(client, server.url(QStringLiteral("/x")), &body);
    EXPECT_EQ(next.body, "ok");
    EXPECT_EQ(server.connections, 2);
}

TEST_F(HttpClientTest, ReportsARefusedConnectionWithoutTheAddress)
{
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    HttpClient client;
    const Outcome out = exchange(client, QUrl(QStringLiteral("http://127.0.0.1:%1/r").arg(port)));
    EXPECT_TRUE(out.started);
    EXPECT_EQ(out.error, "Network error ConnectionRefusedError");
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.finished, 1);
    EXPECT_FALSE(out.timedOut);
}

TEST_F(HttpClientTest, RefusesPlainHttpToARemoteHost)
{
    HttpClient client;
    EXPECT_FALSE(client.execute(QUrl(QStringLiteral("http://example.com/x")), "body", "text/plain"));
    EXPECT_NE(client.error(), QString());
    EXPECT_FALSE(client.executeGet(QUrl(QStringLiteral("ftp://127.0.0.1/x"))));
    EXPECT_FALSE(client.stillExecuting());
}

class TlsServer : public RawServer
{
public:
    TlsServer() : RawServer(makeServer()) {}

private:
    static QTcpServer* makeServer()
    {
        auto* server = new QSslServer;
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(QByteArray(kCertPem)));
        config.setPrivateKey(QSslKey(QByteArray(kKeyPem), QSsl::Rsa));
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(config);
        return server;
    }
};

TEST_F(HttpClientTest, HttpsRefusesAPeerItCannotVerify)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS library";
    TlsServer server;
    server.answers = {{kOk}};
    HttpClient client;
    const QByteArray body = "secret";
    const Outcome out = exchange(client, server.url(QStringLiteral("/s"), QStringLiteral("https")), &body);
    EXPECT_TRUE(out.started);
    EXPECT_EQ(out.error, "Network error SslHandshakeFailedError");
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.body, "");
    EXPECT_EQ(out.finished, 1);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(HttpClientTest, HttpsToATrustedPeerChecksItsName)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS library";
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.setCaCertificates({QSslCertificate(QByteArray(kCertPem))});
    QSslConfiguration::setDefaultConfiguration(trusting);

    TlsServer server;
    server.answers = {{kOk},
                      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\ntwo\r\n0\r\n\r\n"},
                      {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nthree", true}};
    HttpClient client;
    const QByteArray body = bigBody('s');
    const Outcome first = exchange(client, server.url(QStringLiteral("/s"), QStringLiteral("https")), &body);
    const Outcome second = exchange(client, server.url(QStringLiteral("/s"), QStringLiteral("https")), &body);
    const Outcome third = exchange(client, server.url(QStringLiteral("/s"), QStringLiteral("https")));
    // The certificate names 127.0.0.1, not localhost.
    const Outcome otherName =
        exchange(client, server.url(QStringLiteral("/s"), QStringLiteral("https"), QStringLiteral("localhost")), &body);
    QSslConfiguration::setDefaultConfiguration(saved);

    EXPECT_EQ(first.error, "");
    EXPECT_EQ(first.body, "ok");
    EXPECT_EQ(second.body, "two");
    EXPECT_EQ(third.body, "three");
    EXPECT_EQ(third.error, "");
    EXPECT_EQ(server.connections, 1);
    ASSERT_EQ(server.requests.size(), 3);
    EXPECT_TRUE(SentRequest(server.requests.at(1)).body == body);
    EXPECT_EQ(otherName.error, "Network error SslHandshakeFailedError");
    EXPECT_EQ(otherName.body, "");
}

} // namespace
