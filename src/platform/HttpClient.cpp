/*
 * Runs one HTTP(S) exchange at a time through libcurl's multi interface, and the Qt event loop
 * does the waiting. curl names sockets and a deadline through onSocket and onTimer.
 * QSocketNotifiers and a single-shot QTimer call back into socketAction, and drain then picks up
 * the finished transfer. execute or executeGet reset the outcome in start, and begin configures
 * the one reused easy handle and adds it to the multi handle. finish sorts curl's result into a
 * 2xx body, a followed redirect or a Failure, and end emits finished(). onWrite collects the body
 * under the byte cap, onOpenSocket turns away plain http to any address off the loopback, and
 * getChunk hands the body out only once the transfer has stopped.
 */
#include "platform/HttpClient.h"

#include "platform/Guarded.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>

#include <algorithm>
#include <climits>

namespace {

// A cap in milliseconds shared by every client and read by timeout(); 0 or less leaves each
// client's own time-out alone. The easy handle only gets the value in configure, so a change takes
// effect at the next exchange.
int g_timeoutCap = 0;
// Clients inside waitForFinished. Each appends itself before its nested loop and removes itself
// after, and the destructor removes it as well, so cancelWaiting only reaches live clients.
QList<HttpClient*> g_waiting;

// start resets the count and followRedirect raises it, so the sixth 3xx in a row is not followed
// and fails as Failure::Redirect.
constexpr int kMaxRedirects = 5;
constexpr quint16 kDefaultProxyPort = 8080;

const QString kTooLong = QStringLiteral("The reply is too long.");

using Failure = HttpClient::Failure;

// What curl's code says about a failure the client did not cause itself.
Failure failureOf(CURLcode code, long connectResponse)
{
    // The proxy's CONNECT answer is checked before curl's code: a non-2xx tunnel reply counts as a
    // proxy failure whatever code curl gave. A 0 here means no CONNECT answer came.
    if (connectResponse != 0 && (connectResponse < 200 || connectResponse > 299))
        return Failure::Proxy;
    switch (code) {
    case CURLE_PROXY:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return Failure::Proxy;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return Failure::Unreachable;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return Failure::Certificate;
    case CURLE_SSL_CONNECT_ERROR:
        return Failure::SecureConnection;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return Failure::BrokenOff;
    default:
        return Failure::Other;
    }
}

// Runs curl_global_init once per process, when the first client is built; a function-local static
// is initialised only once even across threads.
void initialiseCurl()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    Q_UNUSED(done);
}

bool isLoopbackAddress(const curl_sockaddr& a)
{
    if (a.family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&a.addr);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (a.family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&a.addr);
        if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr) && in6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// The buffer's bytes are zeroed with sodium_memzero, which the compiler does not drop as a dead
// store, before the array is released.
void wipe(QByteArray& secret)
{
    if (!secret.isEmpty())
        sodium_memzero(secret.data(), size_t(secret.size()));
    secret.clear();
}

// Building the text through QUrl puts brackets round an IPv6 host; a port of -1 is left out of the
// text.
QByteArray proxyUrl(const char* scheme, const QString& host, int port)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(scheme));
    url.setHost(host);
    url.setPort(port);
    return url.toEncoded();
}

// One socket curl asked to watch; removed when curl lets go of it.
class SocketWatch : public QObject {
public:
    // Both notifiers start enabled, and onSocket sets them to what curl asked for straight after.
    // As children of the watch, they are deleted with it.
    SocketWatch(curl_socket_t s, QObject* parent) : QObject(parent)
    {
        read = new QSocketNotifier(qintptr(s), QSocketNotifier::Read, this);
        write = new QSocketNotifier(qintptr(s), QSocketNotifier::Write, this);
    }
    QSocketNotifier* read;
    QSocketNotifier* write;
};

} // namespace

// Holds the state of one client. body through error describe the last exchange and are reset by
// start, begin or fail. proxy, the credentials, timeoutMs, stallSeconds and maxBytes are settings
// read at each configure.
struct HttpClient::Private {
    explicit Private(HttpClient* client) : q(client) {}

    HttpClient* q;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    QTimer* timer = nullptr;
    // Owned list given to CURLOPT_HTTPHEADER. It is rebuilt in configure and freed there or in the
    // destructor, so it lasts as long as the transfer using it.
    curl_slist* headers = nullptr;
    curl_slist* resolve = nullptr;

    // True from a successful curl_multi_add_handle until end, cancel or a failed begin. drain
    // ignores a done message while it is false, and getChunk gives nothing while it is true.
    bool running = false;
    QUrl url;
    bool post = false;
    // curl reads this in place through CURLOPT_POSTFIELDS, so it must stay as it is while the
    // transfer runs.
    QByteArray requestBody;
    QByteArray contentType;
    int redirects = 0;

    QByteArray body;
    // Offset in body of the next byte getChunk hands out.
    qsizetype read = 0;
    int status = 0;
    bool timedOut = false;
    bool cancelled = false;
    bool proxyAuth = false;
    bool tooLong = false;
    // Set by onOpenSocket when it refuses a connection, so finish can tell this refusal from other
    // connect failures.
    bool refusedRemote = false;
    Failure failure = Failure::None;
    QString error;

    QString proxy;
    QByteArray proxyUser;
    QByteArray proxyPassword;
    // Once set it stays true: credentials given through setProxyCredentials are then always sent,
    // and the system proxy's are never used.
    bool haveCredentials = false;
    int timeoutMs = 300000;
    int stallSeconds = 0;
    qsizetype maxBytes = maxReplyBytes;

    bool plain() const { return url.scheme() == QLatin1String("http"); }
    QByteArray proxyFor();
    bool start(const QUrl& address);
    void configure();
    bool begin();
    void socketAction(curl_socket_t s, int flags);
    void drain();
    void finish(CURLcode code);
    bool followRedirect(long response);
    // A failed exchange: no body; code is the status of a reply refused for it.
    void fail(Failure kind, const QString& text, int code = 0);
    void end();

    // curl calls these with the Private pointer given as its user data, so they are static and
    // cast it back.
    static int onSocket(CURL*, curl_socket_t s, int what, void* userp, void* socketp);
    static int onTimer(CURLM*, long ms, void* userp);
    static size_t onWrite(char* data, size_t size, size_t count, void* userp);
    static curl_socket_t onOpenSocket(void* userp, curlsocktype purpose, curl_sockaddr* address);
};

// socketp is the watch stored with curl_multi_assign, and it is null the first time curl names a
// socket. A new socket gets a SocketWatch whose notifiers feed socketAction. Every call then
// enables read, write, both or neither (CURL_POLL_NONE) to match what curl asks for.
int HttpClient::Private::onSocket(CURL*, curl_socket_t s, int what, void* userp, void* socketp)
{
    auto* d = static_cast<Private*>(userp);
    auto* watch = static_cast<SocketWatch*>(socketp);
    if (what == CURL_POLL_REMOVE) {
        if (watch) {
            // curl closes the socket next: nothing may poll it from now on.
            watch->read->setEnabled(false);
            watch->write->setEnabled(false);
            watch->deleteLater();
            curl_multi_assign(d->multi, s, nullptr);
        }
        return 0;
    }
    if (!watch) {
        watch = new SocketWatch(s, d->q);
        connectGuarded(watch->read, &QSocketNotifier::activated, d->q, [d, s] { d->socketAction(s, CURL_CSELECT_IN); });
        connectGuarded(watch->write, &QSocketNotifier::activated, d->q,
                       [d, s] { d->socketAction(s, CURL_CSELECT_OUT); });
        curl_multi_assign(d->multi, s, watch);
    }
    watch->read->setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    watch->write->setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
    return 0;
}

int HttpClient::Private::onTimer(CURLM*, long ms, void* userp)
{
    auto* d = static_cast<Private*>(userp);
    // curl may not be called back from here: the timer fires from the event loop.
    if (ms < 0)
        d->timer->stop();
    else
        d->timer->start(int(std::min<long>(ms, INT_MAX)));
    return 0;
}

size_t HttpClient::Private::onWrite(char* data, size_t size, size_t count, void* userp)
{
    auto* d = static_cast<Private*>(userp);
    const size_t bytes = size * count;
    // The body so far plus this piece is checked against the cap. With the 64 MiB cap, a body 100
    // bytes short of it and a 16 KiB piece are refused. tooLong is set so that finish reports
    // TooLong, not curl's write error.
    if (d->body.size() + qsizetype(bytes) > d->maxBytes) {
        d->tooLong = true;
        return 0;  // curl ends the transfer with a write error
    }
    if (d->body.isEmpty()) {
        // A body whose length is announced gets its room at once, not by
        // doubling and copying as megabytes arrive; never more than the cap.
        curl_off_t length = -1;
        // Only on the first piece, and only for a positive announced length; -1 (unknown) or 0
        // reserves nothing.
        if (curl_easy_getinfo(d->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
            d->body.reserve(qsizetype(std::min<curl_off_t>(length, d->maxBytes)));
    }
    d->body.append(data, qsizetype(bytes));
    return bytes;
}

curl_socket_t HttpClient::Private::onOpenSocket(void* userp, curlsocktype purpose, curl_sockaddr* address)
{
    auto* d = static_cast<Private*>(userp);
    // Passwords travel in the query: in the clear only to this machine, as
    // the address the name resolved to shows, whatever the name says.
    if (purpose == CURLSOCKTYPE_IPCXN && d->plain() && !isLoopbackAddress(*address)) {
        d->refusedRemote = true;
        // curl treats CURL_SOCKET_BAD as a failed connect and ends the exchange with an error
        // code.
        return CURL_SOCKET_BAD;
    }
    // SOCK_CLOEXEC keeps the socket from being inherited by a program this process executes.
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

QByteArray HttpClient::Private::proxyFor()
{
    // Plain http goes straight to the loopback; only there can its address be checked.
    if (plain())
        return "";
    if (!proxy.isEmpty()) {
        QString text = proxy;
        if (!text.contains(QLatin1String("://")))
            text.prepend(QLatin1String("http://"));
        const QUrl named(text);
        return proxyUrl("http", named.host(), named.port(kDefaultProxyPort));
    }
    // Asked for the scheme, host and port alone: the query holds the password.
    QUrl where;
    where.setScheme(url.scheme());
    where.setHost(url.host());
    where.setPort(url.port());
    const QList<QNetworkProxy> found = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(where));
    const QNetworkProxy system = found.value(0);
    if (system.type() != QNetworkProxy::HttpProxy && system.type() != QNetworkProxy::Socks5Proxy)
        return "";
    // configure has already cleared the user options by this point. The system's credentials
    // therefore fill them only when none were set through setProxyCredentials.
    if (!haveCredentials && !system.user().isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, system.user().toUtf8().constData());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, system.password().toUtf8().constData());
    }
    // With socks5h, the proxy resolves the host name rather than this machine.
    return proxyUrl(system.type() == QNetworkProxy::HttpProxy ? "http" : "socks5h", system.hostName(),
                    system.port());
}

// Sets every per-exchange option on the reused easy handle before each begin, redirect hops
// included. Method, headers, credentials and proxy are set on every path, so nothing from an
// earlier exchange carries over.
void HttpClient::Private::configure()
{
    curl_easy_setopt(easy, CURLOPT_URL, url.toEncoded().constData());
    // curl accepts only the one scheme this address has.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, plain() ? "http" : "https");
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(q->timeout()));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
    // Less than a byte a second over the whole span is no transfer at all.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, stallSeconds > 0 ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(std::max(stallSeconds, 0)));

    // The old list is freed only here, after the previous transfer has left the multi handle.
    curl_slist_free_all(headers);
    headers = nullptr;
    if (post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(requestBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, requestBody.constData());
        headers = curl_slist_append(headers, ("Content-Type: " + contentType).constData());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    // Headers and body go out together, never held back for a "100 Continue".
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    // Setting nullptr in the else branch also drops system credentials that proxyFor set for an
    // earlier exchange.
    if (haveCredentials) {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxyUser.constData());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
    } else {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, nullptr);
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, nullptr);
    }
    // Set even when empty: curl then ignores the environment, Qt's answer is the one used.
    curl_easy_setopt(easy, CURLOPT_PROXY, proxyFor().constData());
}

// The outcome is reset before the address is checked, so an invalid address leaves failure and
// error describing only that. It returns false without finished(), since nothing started. The
// scheme is lowered, so "HTTPS" counts and plain() sees "http".
bool HttpClient::Private::start(const QUrl& address)
{
    timedOut = false;
    cancelled = false;
    proxyAuth = false;
    tooLong = false;
    refusedRemote = false;
    status = 0;
    failure = Failure::None;
    error.clear();
    redirects = 0;
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        failure = Failure::InvalidAddress;
        error = QStringLiteral("The service address is not valid.");
        return false;
    }
    url = address;
    url.setScheme(scheme);
    return begin();
}

// Shared by start and followRedirect. The body is cleared so each hop starts empty. A failed add
// leaves running false and emits nothing; the caller decides what to report.
bool HttpClient::Private::begin()
{
    configure();
    body.clear();
    read = 0;
    running = true;
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        running = false;
        failure = Failure::NotStarted;
        error = QStringLiteral("The request could not be started.");
        return false;
    }
    return true;
}

// Called by the notifiers, and by the timer with CURL_SOCKET_TIMEOUT. curl may call onSocket,
// onTimer and onWrite from inside, and then drain looks for a finished transfer.
void HttpClient::Private::socketAction(curl_socket_t s, int flags)
{
    int still = 0;
    curl_multi_socket_action(multi, s, flags, &still);
    drain();
}

void HttpClient::Private::drain()
{
    // finish emits finished(), and a slot on it may delete this client. The QPointer detects that,
    // so the loop stops before it reaches freed state. The running check skips a done message for
    // a transfer that cancel already took off.
    const QPointer<HttpClient> alive(q);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy && running) {
            finish(message->data.result);
            if (!alive)
                return;
        }
    }
}

void HttpClient::Private::finish(CURLcode code)
{
    // Taking the handle off the multi first lets the same easy handle be added again, by a
    // redirect hop or by the next exchange.
    curl_multi_remove_handle(multi, easy);
    long response = 0;
    long connectResponse = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response);
    curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connectResponse);
    // A 407 CONNECT answer always means the proxy wants credentials. A final 407 means that only
    // on https, because proxyFor gives plain http no proxy, so a 407 there is the service's own
    // status.
    if (connectResponse == 407 || (code == CURLE_OK && response == 407 && !plain())) {
        proxyAuth = true;
        fail(Failure::ProxyCredentials, QStringLiteral("The proxy asks for a user name and password."));
    } else if (code == CURLE_OK) {
        if (followRedirect(response))
            return;
        // An error page or a move elsewhere is not the reply asked for,
        // whatever its body holds: the caller never sees that body.
        if (response >= 200 && response <= 299) {
            status = int(response);
            end();
        } else if (response >= 300 && response <= 399) {
            fail(Failure::Redirect,
                 QStringLiteral("The service sent the request elsewhere (HTTP status %1); it is not followed.")
                     .arg(response),
                 int(response));
        } else {
            fail(Failure::Status, QStringLiteral("The service answered with HTTP status %1.").arg(response),
                 int(response));
        }
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        timedOut = true;
        // curl gives one code for the whole time, the connection's own time
        // and the stall rule: ended before the whole time was up, with the
        // request already sent, it was the stall rule.
        curl_off_t elapsedUs = 0;
        curl_off_t sentUs = 0;
        curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME_T, &elapsedUs);
        curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &sentUs);
        // Example: a 300000 ms time-out and a 30 s stall rule. A transfer that ends 45 s in, with
        // the request sent, gives 45000 < 300000: Stalled. One ending at 300 s gives Timeout.
        if (stallSeconds > 0 && sentUs > 0 && elapsedUs / 1000 < q->timeout())
            fail(Failure::Stalled, QStringLiteral("Nothing came from the service for %1 seconds.").arg(stallSeconds));
        else
            fail(Failure::Timeout, QStringLiteral("The service did not answer in time."));
    } else if (tooLong || code == CURLE_FILESIZE_EXCEEDED) {
        fail(Failure::TooLong, kTooLong);
    } else if (refusedRemote) {
        fail(Failure::PlainRefused, QStringLiteral("Plain HTTP is refused for a remote service."));
    } else {
        // curl's own text names the kind of failure, never the address.
        fail(failureOf(code, connectResponse),
             QStringLiteral("Network error: ") + QString::fromUtf8(curl_easy_strerror(code)));
    }
}

// True means it took over the exchange: a new hop started, or a failed start was already reported
// through fail. False leaves finish to report the 3xx. A reply with no Location, an http target or
// another host is not followed.
bool HttpClient::Private::followRedirect(long response)
{
    if (response < 300 || response > 399 || redirects >= kMaxRedirects)
        return false;
    char* location = nullptr;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
    if (!location)
        return false;
    const QUrl target(QString::fromUtf8(location));
    // Only ever on to the same service, encrypted: the query carries the password.
    if (target.scheme() != QLatin1String("https") || target.host().compare(url.host(), Qt::CaseInsensitive) != 0)
        return false;
    ++redirects;
    url = target;
    // A 303 always turns into a GET, and so does a POST answered with 301 or 302; a 307 or 308
    // repeats the POST with its body.
    if (response == 303 || (post && (response == 301 || response == 302))) {
        post = false;
        requestBody.clear();
    }
    if (!begin()) {
        // fail reuses the failure and text that begin set, so finished() still goes out once for
        // this exchange.
        fail(failure, error);
        return true;
    }
    return true;
}

void HttpClient::Private::fail(Failure kind, const QString& text, int code)
{
    // Set before finished() goes out: a slot on it reads them.
    status = code;
    failure = kind;
    error = text;
    // With the body dropped, getChunk returns nothing for a failed exchange.
    body.clear();
    read = 0;
    end();
}

void HttpClient::Private::end()
{
    // running is cleared before the signal, so a slot sees the exchange as over and may read the
    // body or start the next one.
    running = false;
    emit q->finished();
}

HttpClient::HttpClient(QObject* parent) : QObject(parent), d(std::make_unique<Private>(this))
{
    initialiseCurl();
    d->timer = new QTimer(this);
    d->timer->setSingleShot(true);
    // The timer carries curl's deadlines back in as a CURL_SOCKET_TIMEOUT action; onTimer only
    // starts and stops it.
    connectGuarded(d->timer, &QTimer::timeout, this, [this] { d->socketAction(CURL_SOCKET_TIMEOUT, 0); });

    d->multi = curl_multi_init();
    curl_multi_setopt(d->multi, CURLMOPT_SOCKETFUNCTION, &Private::onSocket);
    curl_multi_setopt(d->multi, CURLMOPT_SOCKETDATA, d.get());
    curl_multi_setopt(d->multi, CURLMOPT_TIMERFUNCTION, &Private::onTimer);
    curl_multi_setopt(d->multi, CURLMOPT_TIMERDATA, d.get());

    // One handle for every exchange of this client: its connection is kept for the next.
    d->easy = curl_easy_init();
    CURL* e = d->easy;
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Private::onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, d.get());
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &Private::onOpenSocket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, d.get());
    // Redirects are followed by hand in followRedirect, where the host is checked. REDIR_PROTOCOLS
    // limits any redirect curl itself might take.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes curl check that the certificate names the host connected to.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(e, CURLOPT_PROXYAUTH, long(CURLAUTH_ANY));
}

HttpClient::~HttpClient()
{
    g_waiting.removeAll(this);
    // A running transfer leaves the multi handle before curl_easy_cleanup frees the easy handle.
    if (d->running)
        curl_multi_remove_handle(d->multi, d->easy);
    // The watches go with this object; curl must not reach them while it closes.
    curl_multi_setopt(d->multi, CURLMOPT_SOCKETFUNCTION, nullptr);
    curl_multi_setopt(d->multi, CURLMOPT_TIMERFUNCTION, nullptr);
    curl_easy_cleanup(d->easy);
    curl_multi_cleanup(d->multi);
    curl_slist_free_all(d->headers);
    curl_slist_free_all(d->resolve);
    wipe(d->proxyUser);
    wipe(d->proxyPassword);
}

// Static, so it applies to every client, each at its next configure.
void HttpClient::setTimeoutCap(int ms)
{
    g_timeoutCap = ms;
}

void HttpClient::setTimeout(int ms)
{
    d->timeoutMs = ms;
}

int HttpClient::timeout() const
{
    // Example: a client at the default 300000 ms under a cap of 2000 gets 2000; one set to 500
    // keeps 500.
    return g_timeoutCap > 0 ? std::min(d->timeoutMs, g_timeoutCap) : d->timeoutMs;
}

void HttpClient::setMaxReplyBytes(qsizetype bytes)
{
    d->maxBytes = bytes;
}

void HttpClient::setStallSeconds(int seconds)
{
    d->stallSeconds = seconds;
}

int HttpClient::stallSeconds() const
{
    return d->stallSeconds;
}

void HttpClient::setProxy(const QString& proxy)
{
    // Trimmed, so a text of spaces counts as empty and the system proxy is asked instead.
    d->proxy = proxy.trimmed();
}

void HttpClient::setProxyCredentials(const QString& user, const QString& password)
{
    // The old values are zeroed before the new ones replace them.
    wipe(d->proxyUser);
    wipe(d->proxyPassword);
    d->proxyUser = user.toUtf8();
    d->proxyPassword = password.toUtf8();
    d->haveCredentials = true;
}

bool HttpClient::hasProxyCredentials() const
{
    return d->haveCredentials;
}

void HttpClient::setCertificateAuthorities(const QString& file)
{
    // Applies at once to the easy handle and holds for every later exchange. Clearing CAPATH
    // leaves this file as the only source of authorities.
    curl_easy_setopt(d->easy, CURLOPT_CAINFO, file.toLocal8Bit().constData());
    curl_easy_setopt(d->easy, CURLOPT_CAPATH, nullptr);
}

void HttpClient::setHostAddress(const QString& hostPortAddress)
{
    // Replaces any earlier entry. The list is kept because the handle goes on pointing at it for
    // every later transfer.
    curl_slist_free_all(d->resolve);
    d->resolve = curl_slist_append(nullptr, hostPortAddress.toLatin1().constData());
    curl_easy_setopt(d->easy, CURLOPT_RESOLVE, d->resolve);
}

bool HttpClient::isLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool HttpClient::anyWaiting()
{
    return !g_waiting.isEmpty();
}

void HttpClient::cancelWaiting()
{
    // Walks a copy, because each cancel emits finished(), and that ends a nested loop which then
    // removes its client from g_waiting.
    const QList<HttpClient*> waiting = g_waiting;
    for (HttpClient* client : waiting)
        client->cancel();
}

void HttpClient::cancel()
{
    // When idle, it only clears the body and emits nothing, leaving the last exchange's failure
    // and flags. A running exchange is taken off, marked Cancelled and signals finished() once.
    const bool running = d->running;
    if (running) {
        // A transfer taken off half-way closes its connection: it is not used again.
        curl_multi_remove_handle(d->multi, d->easy);
        d->running = false;
        d->cancelled = true;
        d->failure = Failure::Cancelled;
    }
    d->body.clear();
    d->read = 0;
    if (running)
        emit finished();
}

bool HttpClient::execute(const QUrl& url, const QByteArray& body, const QByteArray& contentType)
{
    // A running exchange is cancelled first, so its finished() goes out before the new one starts.
    cancel();
    d->post = true;
    d->requestBody = body;  // shared, not copied
    d->contentType = contentType;
    return d->start(url);
}

bool HttpClient::executeGet(const QUrl& url)
{
    cancel();
    d->post = false;
    d->requestBody.clear();
    d->contentType.clear();
    return d->start(url);
}

bool HttpClient::stillExecuting() const
{
    return d->running;
}

void HttpClient::waitForFinished()
{
    // Returns at once when idle; otherwise finished() quits the loop, whether it comes from
    // completion, failure or cancel.
    if (!d->running)
        return;
    g_waiting.append(this);
    QEventLoop loop;
    connect(this, &HttpClient::finished, &loop, &QEventLoop::quit);
    loop.exec();
    g_waiting.removeOne(this);
}

QByteArray HttpClient::getChunk(qsizetype size)
{
    // Gives nothing while the transfer runs, so only a whole, checked body is read. Example: a
    // 10000-byte body read with size 4096 gives 4096, 4096, 1808, then empty.
    if (d->running || d->read >= d->body.size())
        return {};
    const QByteArray chunk = d->body.mid(d->read, size);
    d->read += chunk.size();
    return chunk;
}

bool HttpClient::timedOut() const
{
    return d->timedOut;
}

bool HttpClient::cancelled() const
{
    return d->cancelled;
}

bool HttpClient::proxyAuthenticationRequired() const
{
    return d->proxyAuth;
}

int HttpClient::status() const
{
    // 0 after a transport failure or before any reply; fail keeps the refused code for Redirect
    // and Status.
    return d->status;
}

HttpClient::Failure HttpClient::failure() const
{
    return d->failure;
}

QString HttpClient::error() const
{
    return d->error;
}
