/*
 * Tests HttpClient against local test servers that replay scripted raw replies, record each
 * request they receive as bytes, and count connections and proxy tunnels. Each test runs one or
 * more exchanges through `exchange`, which starts a request, waits for it to end, and collects
 * what the client reports into an `Outcome`. `SentRequest` then splits the recorded bytes so the
 * request line, headers and body can be checked. The fixture caps the client's timeout for each
 * test and clears the cap afterwards, and a test may lower it further.
 */
#include "platform/HttpClient.h"
#include "support/HttpTestServers.h"

#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace
{

// What one exchange left behind. `finished` counts emissions of `finished()` and is expected to be
// 1 everywhere. The *AtFinish fields prove that status and error are already set when the signal
// fires, not only after `waitForFinished` returns.
struct Outcome {
    bool started = false;
    int status = 0;
    std::string body;
    std::string error;
    bool timedOut = false;
    bool cancelled = false;
    HttpClient::Failure failure = HttpClient::Failure::None;
    int finished = 0;
    // As a slot on finished() sees them.
    int statusAtFinish = -1;
    std::string errorAtFinish;
};

// Calls `getChunk(1000)` repeatedly and appends each result until the first empty chunk, so a
// reply with no body, or one that was discarded, yields an empty array.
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
    // Connected before the request starts so that no emission is missed. The lambda captures `out`
    // and `client` by reference, which is why the connection must not outlive this call.
    const auto connection = QObject::connect(&client, &HttpClient::finished, [&] {
        ++out.finished;
        out.statusAtFinish = client.status();
        out.errorAtFinish = client.error().toStdString();
    });
    // `started` records what `execute` or `executeGet` returned; tests that expect a failure after
    // a successful start check it.
    out.started = body ? client.execute(url, *body, "text/plain; charset=utf-8") : client.executeGet(url);
    // Runs after the request has started but before the wait, so timers it schedules fire inside
    // `waitForFinished`.
    if (whileWaiting)
        whileWaiting();
    client.waitForFinished();
    // Later exchanges on the same client would otherwise call this lambda with a reference to an
    // `Outcome` that has already gone out of scope.
    QObject::disconnect(connection);
    out.status = client.status();
    // Read after the wait, so a failed or cancelled exchange shows whether any body was still
    // handed on.
    out.body = readAllChunks(client).toStdString();
    out.error = client.error().toStdString();
    out.timedOut = client.timedOut();
    out.cancelled = client.cancelled();
    out.failure = client.failure();
    return out;
}

// The request split into its request line, header lines and body.
struct SentRequest {
    QByteArray line;
    QList<QByteArray> headers;
    QByteArray body;

    // Splits only at the first blank line, so a body that itself holds "\r\n\r\n" (as `bigBody`
    // does) stays whole, NUL bytes included. Lines are split on '\n' and trimmed, which removes
    // the '\r' of each CRLF.
    explicit SentRequest(const QByteArray& raw)
    {
        const qsizetype end = raw.indexOf("\r\n\r\n");
        QList<QByteArray> lines = raw.left(end).split('\n');
        for (QByteArray& l : lines)
            l = l.trimmed();
        // The first line is the request line, e.g. "POST /k HTTP/1.1"; the remaining lines are
        // headers.
        line = lines.takeFirst();
        headers = lines;
        body = raw.mid(end + 4);
    }
    // Every value of a header, the name matched in any case.
    QList<QByteArray> values(const QByteArray& name) const
    {
        QList<QByteArray> found;
        for (const QByteArray& h : headers) {
            // The name is compared in lower case with its surrounding spaces trimmed. Every
            // matching line is collected, so a test comparing against a one-element list also
            // proves the header was sent exactly once.
            const qsizetype colon = h.indexOf(':');
            if (h.left(colon).trimmed().toLower() == name.toLower())
                found.append(h.mid(colon + 1).trimmed());
        }
        return found;
    }
};

// A complete reply whose Content-Length of 2 matches the "ok" body, so the connection can stay
// open after it.
const QByteArray kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// Hundreds of KB of text that is not ASCII, with the header end and a NUL inside it.
QByteArray bigBody(char tag)
{
    // The tag byte comes first so that requests can be told apart. The piece is appended until the
    // size reaches 300 * 1024 = 307200 bytes, so the result overshoots by less than one piece.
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
    // Resets the cap so that a value set here, including the lower one set inside a test, does not
    // carry over.
    void TearDown() override { HttpClient::setTimeoutCap(0); }
};

TEST_F(HttpClientTest, SendsTheRequestAsGiven)
{
    RawServer server;
    // Answers are consumed in order, one per request: the POST gets the 500 and the GET gets
    // `kOk`.
    server.answers = {{"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 6\r\n\r\nbroken"}, {kOk}};
    HttpClient client;
    // Built as the callers build it: the password percent-encoded into the query.
    const QByteArray password = QUrl::toPercentEncoding(QStringLiteral("p&w=d+ñ/%?#"));
    const QString pathAndQuery = QStringLiteral("/velgate/Synchronisation?a=s&bbid=42&p=") + QString::fromLatin1(password);
    const QByteArray body = bigBody('a');
    const Outcome post = exchange(client, server.url(pathAndQuery), &body);
    // An error page fails the exchange: its status is named, its body never handed on.
    EXPECT_EQ(post.status, 500);
    EXPECT_EQ(post.body, "");
    EXPECT_EQ(post.failure, HttpClient::Failure::Status);
    EXPECT_EQ(post.error, "The service answered with HTTP status 500.");
    EXPECT_EQ(post.finished, 1);
    EXPECT_EQ(post.statusAtFinish, 500);

    const Outcome get = exchange(client, server.url(QStringLiteral("/files/setup.bin")));
    EXPECT_EQ(get.status, 200);
    EXPECT_EQ(get.body, "ok");
    EXPECT_EQ(get.failure, HttpClient::Failure::None);
    EXPECT_EQ(get.error, "");

    ASSERT_EQ(server.requests.size(), 2);
    const QByteArray host = "127.0.0.1:" + QByteArray::number(server.port());
    const SentRequest sent(server.requests.at(0));
    // The request line must match the built string byte for byte, so the client may neither
    // re-encode nor decode the escaped password.
    EXPECT_EQ(sent.line, "POST " + pathAndQuery.toLatin1() + " HTTP/1.1");
    EXPECT_EQ(sent.values("Host"), QList<QByteArray>{host});
    EXPECT_EQ(sent.values("Content-Type"), QList<QByteArray>{"text/plain; charset=utf-8"});
    // The length counts bytes, not characters; the UTF-8 text makes these two differ.
    EXPECT_EQ(sent.values("Content-Length"), QList<QByteArray>{QByteArray::number(body.size())});
    // The body follows the headers at once: no "100 Continue" is waited for.
    EXPECT_TRUE(sent.values("Expect").isEmpty());
    EXPECT_TRUE(sent.body == body);

    const SentRequest fetched(server.requests.at(1));
    EXPECT_EQ(fetched.line, "GET /files/setup.bin HTTP/1.1");
    EXPECT_EQ(fetched.values("Host"), QList<QByteArray>{host});
    // A GET carries neither body headers nor a body.
    EXPECT_TRUE(fetched.values("Content-Length").isEmpty());
    EXPECT_TRUE(fetched.values("Content-Type").isEmpty());
    EXPECT_EQ(fetched.body, QByteArray());
}

TEST_F(HttpClientTest, KeepsTheConnectionForTheNextRequest)
{
    RawServer server;
    // The second reply is chunked: a 3-byte chunk "two" followed by the terminating 0 chunk.
    server.answers = {{kOk}, {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\ntwo\r\n0\r\n\r\n"}};
    HttpClient client;
    const QByteArray first = bigBody('1');
    const QByteArray second = bigBody('2');
    // With a body of about 300 KB, the client must send it all and read the whole first reply
    // before the connection can be reused.
    EXPECT_EQ(exchange(client, server.url(QStringLiteral("/k")), &first).body, "ok");
    const Outcome out = exchange(client, server.url(QStringLiteral("/k")), &second);
    EXPECT_EQ(out.status, 200);
    EXPECT_EQ(out.body, "two");
    // One connection for two requests shows that the socket was kept and reused.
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
    };
    // Each case gets its own server, so `connections` counts only that case's requests.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server;
        // The second value of the first answer is true in both cases; the second reply is what
        // reaches the client once it has reconnected.
        server.answers = {c.first, {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfresh"}};
        HttpClient client;
        const QByteArray body = "first";
        EXPECT_EQ(exchange(client, server.url(QStringLiteral("/c")), &body).body, "ok");
        const QByteArray next = "second";
        const Outcome out = exchange(client, server.url(QStringLiteral("/c")), &next);
        EXPECT_EQ(out.status, 200);
        EXPECT_EQ(out.body, "fresh");
        EXPECT_EQ(out.error, "");
        // Two connections: the second request did not go out on the socket the server had closed.
        EXPECT_EQ(server.connections, 2);
        ASSERT_EQ(server.requests.size(), 2);
        EXPECT_EQ(SentRequest(server.requests.at(1)).body, next);
    }
}

TEST_F(HttpClientTest, TimesOutWhenTheServerNeverAnswers)
{
    RawServer server; // no answers: it reads the request and says nothing
    // Overrides the 5000 ms set in `SetUp` for this test only; `TearDown` clears it.
    HttpClient::setTimeoutCap(250);
    HttpClient client;
    const QByteArray body = "hello";
    const Outcome out = exchange(client, server.url(QStringLiteral("/t")), &body);
    EXPECT_TRUE(out.timedOut);
    EXPECT_FALSE(out.cancelled);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.error, "The service did not answer in time.");
    EXPECT_EQ(out.finished, 1);
    // The timeout message must already be set when `finished()` fires.
    EXPECT_EQ(out.errorAtFinish, out.error);
    EXPECT_FALSE(client.stillExecuting());
    // The server did read the request, so the timeout covers the wait for the reply, not the
    // sending.
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(HttpClientTest, CancelEndsTheRequestAndDiscardsThePartialBody)
{
    for (const bool fromOutside : {false, true}) {
        SCOPED_TRACE(fromOutside ? "cancelWaiting" : "cancel");
        RawServer server;
        // The reply announces 10 bytes but sends only 5, so at 100 ms the client is still waiting
        // for the rest.
        server.answers = {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello"}, {kOk}};
        HttpClient client;
        const QByteArray body = "hello";
        const Outcome out = exchange(client, server.url(QStringLiteral("/x")), &body, [&] {
            // The timer is parented to the client and fires inside `waitForFinished`, which is
            // where `anyWaiting` must report true.
            QTimer::singleShot(100, &client, [&] {
                EXPECT_TRUE(HttpClient::anyWaiting());
                if (fromOutside)
                    HttpClient::cancelWaiting();
                else
                    client.cancel();
            });
        });
        EXPECT_EQ(out.finished, 1);
        EXPECT_EQ(out.body, "");
        EXPECT_TRUE(out.cancelled);
        EXPECT_FALSE(out.timedOut);
        EXPECT_FALSE(client.stillExecuting());
        // Once cancelled, the client is no longer counted as waiting.
        EXPECT_FALSE(HttpClient::anyWaiting());
        // The half-read connection is not used again.
        const Outcome next = exchange(client, server.url(QStringLiteral("/x")), &body);
        EXPECT_EQ(next.body, "ok");
        EXPECT_FALSE(next.cancelled);
        // The second connection shows that the half-read socket was dropped rather than reused.
        EXPECT_EQ(server.connections, 2);
    }
}

TEST_F(HttpClientTest, ReportsARefusedConnectionWithoutTheAddress)
{
    // The probe takes a free loopback port and releases it when the block ends, so nothing should
    // be listening there when the client connects.
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    HttpClient client;
    const Outcome out = exchange(client, QUrl(QStringLiteral("http://127.0.0.1:%1/r").arg(port)));
    EXPECT_TRUE(out.started);
    // The message names the failure but contains neither host nor port.
    EXPECT_EQ(out.error, "Network error: Couldn't connect to server");
    EXPECT_EQ(out.failure, HttpClient::Failure::Unreachable);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.finished, 1);
    EXPECT_FALSE(out.timedOut);
}

TEST_F(HttpClientTest, PlainHttpGoesOnlyToAnAddressThatResolvesToTheLoopback)
{
    RawServer server;
    const QString port = QString::number(server.port());
    struct Case {
        const char* host;
        const char* address;  // what the name resolves to; nothing: the name is the address
        bool reaches;
    };
    const Case cases[] = {
        {"127.0.0.1", nullptr, true},
        {"loop.test", "127.0.0.1", true},
        // The name alone proves nothing. 0.0.0.0 is no loopback address, yet a
        // connection to it stays on this machine: a broken check shows as a
        // request received here, never as traffic leaving it.
        {"localhost", "0.0.0.0", false},
        {"service.test", "0.0.0.0", false},
        {"0.0.0.0", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        // One server serves every case, so its answers and recorded requests are reset each time
        // round.
        server.answers = {{kOk}};
        server.requests.clear();
        HttpClient client;
        if (c.address)
            client.setHostAddress(QStringLiteral("%1:%2:%3").arg(QLatin1String(c.host), port, QLatin1String(c.address)));
        const QByteArray body = "password in the query";
        const Outcome out = exchange(client, QUrl(QStringLiteral("http://%1:%2/p").arg(QLatin1String(c.host), port)), &body);
        EXPECT_EQ(out.finished, 1);
        if (c.reaches) {
            EXPECT_EQ(out.body, "ok");
            EXPECT_EQ(server.requests.size(), 1);
        } else {
            EXPECT_EQ(out.status, 0);
            EXPECT_EQ(out.error, "Plain HTTP is refused for a remote service.");
            // An empty request list shows that the refusal happened before any byte was sent.
            EXPECT_TRUE(server.requests.isEmpty());
        }
    }
    HttpClient client;
    // A scheme other than http or https is refused at once, and the call returns false.
    EXPECT_FALSE(client.executeGet(QUrl(QStringLiteral("ftp://127.0.0.1/x"))));
    // A string that is not a URL fails the same way, leaves an error set, and leaves the client
    // idle.
    EXPECT_FALSE(client.execute(QUrl(QStringLiteral("not an address")), "x", "text/plain"));
    EXPECT_NE(client.error(), QString());
    EXPECT_FALSE(client.stillExecuting());
}

TEST_F(HttpClientTest, AReplyOverTheSizeCapFailsWithoutABody)
{
    struct Case {
        const char* name;
        QByteArray reply;
        bool fits;
    };
    // With the cap at 1000 below, 1000 bytes fit exactly and 1001 bytes are one byte over.
    const QByteArray exact(1000, 'x');
    const QByteArray over(1001, 'x');
    const Case cases[] = {
        {"exactly the cap", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + exact, true},
        {"length over the cap", "HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n" + over, false},
        // No length announced: the reply is cut as it grows.
        {"chunked over the cap",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1F4\r\n" + over.left(500) + "\r\n1F5\r\n" + over.left(501) +
             "\r\n0\r\n\r\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server;
        server.answers = {{c.reply}};
        HttpClient client;
        // The cap set here is the limit that every case in this loop is checked against.
        client.setMaxReplyBytes(1000);
        const Outcome out = exchange(client, server.url(QStringLiteral("/big")));
        EXPECT_EQ(out.finished, 1);
        EXPECT_FALSE(out.timedOut);
        if (c.fits) {
            EXPECT_EQ(out.body.size(), 1000u);
            EXPECT_EQ(out.error, "");
        } else {
            EXPECT_EQ(out.status, 0);
            EXPECT_EQ(out.body, "");
            // An oversized reply reports status 0 and no body, even though the server answered
            // 200.
            EXPECT_EQ(out.error, "The reply is too long.");
            EXPECT_EQ(out.failure, HttpClient::Failure::TooLong);
        }
    }
}

TEST_F(HttpClientTest, HttpsRefusesAPeerItCannotVerify)
{
    // No authority file is set on the client, so the server's certificate cannot be verified.
    TlsServer server;
    server.answers = {{kOk}};
    HttpClient client;
    const QByteArray body = "secret";
    const Outcome out = exchange(client, server.url(QStringLiteral("/s"), QStringLiteral("https")), &body);
    EXPECT_TRUE(out.started);
    // `rfind` with position 0 succeeds only at index 0, so this checks that the error starts with
    // the prefix.
    EXPECT_EQ(out.error.rfind("Network error: ", 0), 0u);
    EXPECT_EQ(out.failure, HttpClient::Failure::Certificate);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.body, "");
    EXPECT_EQ(out.finished, 1);
    // The request never reached the server: the handshake failed before any HTTP was sent.
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(HttpClientTest, HttpsToATrustedPeerChecksItsName)
{
    TlsServer server;
    // The third reply has no length and closes the connection (second value true), so its body
    // ends where the stream ends.
    server.answers = {{kOk},
                      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\ntwo\r\n0\r\n\r\n"},
                      {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nthree", true}};
    HttpClient client;
    client.setCertificateAuthorities(TlsServer::authorityFile());
    const QByteArray body = bigBody('s');
    const Outcome first = exchange(client, server.url(QStringLiteral("/s"), QStringLiteral("https")), &body);
    const Outcome second = exchange(client, server.url(QStringLiteral("/s"), QStringLiteral("https")), &body);
    // The third exchange is a GET, on the same kept TLS connection.
    const Outcome third = exchange(client, server.url(QStringLiteral("/s"), QStringLiteral("https")));
    // The certificate names 127.0.0.1, not localhost.
    const Outcome otherName =
        exchange(client, server.url(QStringLiteral("/s"), QStringLiteral("https"), QStringLiteral("localhost")), &body);

    EXPECT_EQ(first.error, "");
    EXPECT_EQ(first.body, "ok");
    EXPECT_EQ(second.body, "two");
    EXPECT_EQ(third.body, "three");
    EXPECT_EQ(third.error, "");
    // The three exchanges on one connection; the wrong name never ends its handshake.
    EXPECT_EQ(server.connections, 1);
    ASSERT_EQ(server.requests.size(), 3);
    // The 300 KB body crossed TLS intact on the reused connection.
    EXPECT_TRUE(SentRequest(server.requests.at(1)).body == body);
    EXPECT_EQ(otherName.error.rfind("Network error: ", 0), 0u);
    EXPECT_EQ(otherName.failure, HttpClient::Failure::Certificate);
    EXPECT_EQ(otherName.body, "");
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToTheSameHostOverHttps)
{
    TlsServer server;
    const QByteArray to = "https://127.0.0.1:" + QByteArray::number(server.port());
    const QByteArray plain = "http://127.0.0.1:" + QByteArray::number(server.port());
    const QByteArray other = "https://localhost:" + QByteArray::number(server.port());
    // Builds a redirect reply whose status and Location header come from the arguments, with a
    // short body of its own.
    auto moved = [](int status, const QByteArray& location) {
        return Answer{"HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + location +
                      "\r\nContent-Length: 5\r\n\r\nmoved"};
    };
    // Answers are consumed in order: 307 then "here", 303 then `kOk`, then a 302 to plain http and
    // a 301 to another host, neither of which is followed.
    server.answers = {moved(307, to + "/kept"), {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nhere"},
                      moved(303, to + "/seen"), {kOk},
                      moved(302, plain + "/clear"), moved(301, other + "/elsewhere")};
    HttpClient client;
    client.setCertificateAuthorities(TlsServer::authorityFile());
    const QByteArray body = "message";
    const QUrl start = server.url(QStringLiteral("/start"), QStringLiteral("https"));

    const Outcome kept = exchange(client, start, &body);
    EXPECT_EQ(kept.status, 200);
    EXPECT_EQ(kept.body, "here");
    const Outcome seen = exchange(client, start, &body);
    EXPECT_EQ(seen.body, "ok");
    // Not followed, and not a reply either: the exchange fails naming the move.
    const Outcome toPlain = exchange(client, start, &body);
    EXPECT_EQ(toPlain.status, 302);
    EXPECT_EQ(toPlain.body, "");
    EXPECT_EQ(toPlain.failure, HttpClient::Failure::Redirect);
    EXPECT_EQ(toPlain.error, "The service sent the request elsewhere (HTTP status 302); it is not followed.");
    const Outcome toOther = exchange(client, start, &body);
    EXPECT_EQ(toOther.status, 301);
    EXPECT_EQ(toOther.body, "");
    EXPECT_EQ(toOther.failure, HttpClient::Failure::Redirect);

    // Six requests: /start, /kept, /start, /seen, /start, /start. The two refused redirects add no
    // request of their own.
    ASSERT_EQ(server.requests.size(), 6);
    // 307 keeps the method and the body.
    EXPECT_EQ(SentRequest(server.requests.at(1)).line, "POST /kept HTTP/1.1");
    EXPECT_EQ(SentRequest(server.requests.at(1)).body, body);
    // 303 turns the follow-up into a GET.
    EXPECT_EQ(SentRequest(server.requests.at(3)).line, "GET /seen HTTP/1.1");
    // A followed redirect still ends in a single `finished()` per exchange.
    EXPECT_EQ(kept.finished + seen.finished + toPlain.finished + toOther.finished, 4);
}

TEST_F(HttpClientTest, AProxyThatAsksForCredentialsLetsThroughOnlyWithThem)
{
    TlsServer server;
    // This proxy accepts only the user and password it was built with.
    TestProxy proxy("desk", "s3cret:pass");
    HttpClient client;
    client.setCertificateAuthorities(TlsServer::authorityFile());
    client.setProxy(proxy.address());
    const QUrl url = server.url(QStringLiteral("/velgate/Synchronisation?a=s"), QStringLiteral("https"));
    const QByteArray body = "message";

    const Outcome asked = exchange(client, url, &body);
    // No credentials are set yet, so the client reports that the proxy asked for them and that it
    // has none.
    EXPECT_TRUE(client.proxyAuthenticationRequired());
    EXPECT_FALSE(client.hasProxyCredentials());
    EXPECT_EQ(asked.status, 0);
    EXPECT_EQ(asked.error, "The proxy asks for a user name and password.");
    EXPECT_EQ(asked.finished, 1);
    // Nothing got past the proxy to the server.
    EXPECT_TRUE(server.requests.isEmpty());

    client.setProxyCredentials(QStringLiteral("desk"), QStringLiteral("wrong"));
    // Wrong credentials leave the proxy still refusing.
    exchange(client, url, &body);
    EXPECT_TRUE(client.proxyAuthenticationRequired());
    EXPECT_TRUE(server.requests.isEmpty());

    // Answers are set only now; the server is first reached with the correct credentials, twice.
    server.answers = {{kOk}, {kOk}};
    client.setProxyCredentials(QStringLiteral("desk"), QStringLiteral("s3cret:pass"));
    const Outcome through = exchange(client, url, &body);
    EXPECT_FALSE(client.proxyAuthenticationRequired());
    EXPECT_EQ(through.error, "");
    EXPECT_EQ(through.body, "ok");
    EXPECT_EQ(exchange(client, url, &body).body, "ok");
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(SentRequest(server.requests.at(0)).body, body);
    // The tunnel is kept for the next exchange as a direct connection would be.
    EXPECT_EQ(proxy.tunnels, 1);
    // The first request the proxy recorded is a CONNECT to the server's address and port.
    EXPECT_TRUE(proxy.requests.first().startsWith("CONNECT 127.0.0.1:" + QByteArray::number(server.port())));
}

TEST_F(HttpClientTest, AProxyRefusalAndABrokenOffReplyAreToldApart)
{
    // Any 403 to CONNECT must be reported as a proxy failure, not as a status from the service.
    RawServer proxy;  // refuses every tunnel outright
    proxy.answers = {{"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"}};
    HttpClient viaProxy;
    viaProxy.setProxy(QStringLiteral("127.0.0.1:%1").arg(proxy.port()));
    // The name is never resolved by the client: the CONNECT names it together with the https
    // default port 443.
    const Outcome refused = exchange(viaProxy, QUrl(QStringLiteral("https://service.test/s")));
    EXPECT_EQ(refused.failure, HttpClient::Failure::Proxy);
    EXPECT_FALSE(viaProxy.proxyAuthenticationRequired());
    EXPECT_EQ(refused.status, 0);
    ASSERT_EQ(proxy.requests.size(), 1);
    EXPECT_TRUE(proxy.requests.first().startsWith("CONNECT service.test:443"));

    RawServer server;
    // The reply announces 100 bytes, sends fewer and closes, which must read as broken off rather
    // than as a short body.
    server.answers = {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"success\":true", true}};
    HttpClient client;
    const Outcome cut = exchange(client, server.url(QStringLiteral("/b")));
    EXPECT_EQ(cut.failure, HttpClient::Failure::BrokenOff);
    EXPECT_EQ(cut.body, "");
    EXPECT_EQ(cut.status, 0);
}

TEST_F(HttpClientTest, UsesTheSystemProxyUnlessOneIsNamed)
{
    TlsServer server;
    TestProxy system("desk", "pw");
    TestProxy named("desk", "pw");
    RawServer local;
    server.answers = {{kOk}, {kOk}};
    local.answers = {{kOk}};
    // The environment variables are saved here so they can be restored at the end; both
    // https_proxy and http_proxy point to the `system` proxy.
    const QByteArray saved = qgetenv("https_proxy");
    qputenv("https_proxy", "http://" + system.address().toLatin1());
    const QByteArray savedPlain = qgetenv("http_proxy");
    qputenv("http_proxy", "http://" + system.address().toLatin1());

    HttpClient client;
    client.setCertificateAuthorities(TlsServer::authorityFile());
    client.setProxyCredentials(QStringLiteral("desk"), QStringLiteral("pw"));
    const QUrl url = server.url(QStringLiteral("/s"), QStringLiteral("https"));
    // With no proxy named, the https request goes through the one taken from the environment.
    EXPECT_EQ(exchange(client, url).body, "ok");
    EXPECT_EQ(system.tunnels, 1);
    // Plain http to the loopback never goes through a proxy.
    const qsizetype seen = system.requests.size();
    EXPECT_EQ(exchange(client, local.url(QStringLiteral("/l"))).body, "ok");
    EXPECT_EQ(system.requests.size(), seen);
    EXPECT_EQ(local.requests.size(), 1);

    HttpClient other;
    other.setCertificateAuthorities(TlsServer::authorityFile());
    other.setProxyCredentials(QStringLiteral("desk"), QStringLiteral("pw"));
    // A proxy named on the client wins over the environment.
    other.setProxy(named.address());
    EXPECT_EQ(exchange(other, url).body, "ok");
    EXPECT_EQ(named.tunnels, 1);
    // The system proxy's tunnel count is unchanged, so the request went only through the named
    // one.
    EXPECT_EQ(system.tunnels, 1);

    // Puts back the values saved before the test.
    qputenv("https_proxy", saved);
    qputenv("http_proxy", savedPlain);
}

} // namespace
