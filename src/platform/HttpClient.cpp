#include "platform/HttpClient.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QMetaEnum>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/socket.h>
#endif

namespace {

int g_timeoutCap = 0;

// A kept connection older than this is not trusted to be open at the far end.
constexpr qint64 kKeepIdleMs = 2000;

const QString kTooLong = QStringLiteral("The reply is too long.");
const QString kMalformed = QStringLiteral("The reply is not valid HTTP.");

QString socketErrorText(QAbstractSocket::SocketError error)
{
    // The socket's own text can name the address; keep to the kind of failure.
    const char* key = QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error);
    return QStringLiteral("Network error %1").arg(QString::fromLatin1(key ? key : "UnknownSocketError"));
}

bool parseDecimal(const QByteArray& text, qint64& value)
{
    if (text.isEmpty() || text.size() > 18)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// True when the far end of an idle kept connection has closed it (or sent
// something unasked) and no event has told the socket yet: such a connection
// would take the next request and drop it.
bool peerClosedOrSpoke(const QTcpSocket& socket)
{
#ifdef Q_OS_UNIX
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0)
        return true;
    char byte = 0;
    const ssize_t n = ::recv(int(fd), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
#else
    Q_UNUSED(socket);
    return false;
#endif
}

} // namespace

HttpClient::HttpClient(QObject* parent) : QObject(parent)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &HttpClient::onTimeout);
}

HttpClient::~HttpClient()
{
    cancel();
    dropSocket();
}

void HttpClient::setTimeoutCap(int ms)
{
    g_timeoutCap = ms;
}

int HttpClient::timeout() const
{
    return g_timeoutCap > 0 ? std::min(m_timeoutMs, g_timeoutCap) : m_timeoutMs;
}

void HttpClient::setProxy(const QString& proxy)
{
    QString text = proxy.trimmed();
    if (text.isEmpty()) {
        m_proxy = QNetworkProxy(QNetworkProxy::DefaultProxy);
        return;
    }
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text);
    m_proxy = QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(8080)));
}

bool HttpClient::isLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

void HttpClient::cancel()
{
    m_timer->stop();
    const bool running = m_phase != Phase::Idle;
    // Half an exchange leaves the connection in an unknown state.
    if (running)
        dropSocket();
    m_phase = Phase::Idle;
    m_body.clear();
    m_read = 0;
    if (running)
        emit finished();
}

void HttpClient::dropSocket()
{
    if (!m_socket)
        return;
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    m_socketKey.clear();
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

bool HttpClient::execute(const QUrl& url, const QByteArray& body, const QByteArray& contentType)
{
    return start(url, &body, contentType);
}

bool HttpClient::executeGet(const QUrl& url)
{
    return start(url, nullptr, QByteArray());
}

bool HttpClient::start(const QUrl& url, const QByteArray* body, const QByteArray& contentType)
{
    cancel();
    m_timedOut = false;
    m_status = 0;
    m_error.clear();
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        m_error = QStringLiteral("The service address is not valid.");
        return false;
    }
    // Passwords travel in the query: never in the clear beyond this machine.
    if (scheme == QLatin1String("http") && !isLoopback(url.host())) {
        m_error = QStringLiteral("Plain HTTP is refused for a remote service.");
        return false;
    }
    const bool secure = scheme == QLatin1String("https");
    if (secure && !QSslSocket::supportsSsl()) {
        m_error = QStringLiteral("Secure connections are not available on this computer.");
        return false;
    }

    const int defaultPort = secure ? 443 : 80;
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(url.port());
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    m_request = (body ? "POST " : "GET ") + target + " HTTP/1.1\r\nHost: " + host +
                "\r\nAccept: */*\r\nConnection: keep-alive\r\n";
    if (body) {
        m_request += "Content-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body->size()) +
                     "\r\n\r\n";
        m_requestBody = *body;  // shared, not copied
    } else {
        m_request += "\r\n";
        m_requestBody.clear();
    }

    m_in.clear();
    m_body.clear();
    m_read = 0;
    m_remaining = -1;
    m_keepAlive = false;
    m_noBody = false;
    m_timer->start(timeout());

    const QString key = scheme + QLatin1Char(' ') + QString::fromLatin1(host) + QLatin1Char(' ') + m_proxy.hostName() +
                        QLatin1Char(':') + QString::number(m_proxy.port());
    const bool reuse = m_socket && m_socketKey == key && m_socket->state() == QAbstractSocket::ConnectedState &&
                       m_socket->bytesAvailable() == 0 && m_idle.isValid() && m_idle.elapsed() < kKeepIdleMs &&
                       !peerClosedOrSpoke(*m_socket);
    if (reuse) {
        m_phase = Phase::Headers;
        sendRequest();
        return true;
    }
    dropSocket();
    m_socketKey = key;
    m_encrypted = secure;
    m_phase = Phase::Connecting;
    openSocket(url);
    return true;
}

void HttpClient::openSocket(const QUrl& url)
{
    QTcpSocket* socket = m_encrypted ? new QSslSocket(this) : new QTcpSocket(this);
    m_socket = socket;
    socket->setProxy(m_proxy);
    connect(socket, &QAbstractSocket::connected, this, [this] {
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (!m_encrypted)
            onConnected();
    });
    connect(socket, &QIODevice::readyRead, this, &HttpClient::onReadyRead);
    connect(socket, &QAbstractSocket::disconnected, this, &HttpClient::onDisconnected);
    connect(socket, &QAbstractSocket::errorOccurred, this, &HttpClient::onSocketError);
    const quint16 port = quint16(url.port(m_encrypted ? 443 : 80));
    if (m_encrypted) {
        auto* ssl = static_cast<QSslSocket*>(socket);
        // Certificate and host name are checked: an unverified peer fails the handshake.
        connect(ssl, &QSslSocket::encrypted, this, &HttpClient::onConnected);
        ssl->connectToHostEncrypted(url.host(), port);
    } else {
        socket->connectToHost(url.host(), port);
    }
}

void HttpClient::onConnected()
{
    if (m_phase != Phase::Connecting)
        return;
    m_phase = Phase::Headers;
    sendRequest();
}

void HttpClient::sendRequest()
{
    // Both pieces sit in the socket's buffer before any of it goes out.
    m_socket->write(m_request);
    if (!m_requestBody.isEmpty())
        m_socket->write(m_requestBody);
    m_request.clear();
    m_requestBody.clear();
}

void HttpClient::waitForFinished()
{
    if (m_phase == Phase::Idle)
        return;
    QEventLoop loop;
    connect(this, &HttpClient::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void HttpClient::onReadyRead()
{
    if (!m_socket)
        return;
    if (m_phase == Phase::Idle || m_phase == Phase::Connecting) {
        // Nothing is owed on a kept connection: it is out of step.
        dropSocket();
        return;
    }
    m_in += m_socket->readAll();
    if (m_phase == Phase::Headers && !readHeaders())
        return;
    if (m_phase == Phase::Body) {
        const qint64 take = m_remaining < 0 ? m_in.size() : std::min<qint64>(m_remaining, m_in.size());
        m_body += m_in.left(take);
        m_in.remove(0, take);
        if (m_body.size() > maxReplyBytes) {
            fail(kTooLong);
            return;
        }
        if (m_remaining > 0)
            m_remaining -= take;
        if (m_remaining == 0)
            complete();
        return;
    }
    if (m_phase == Phase::Chunked && !readChunks())
        fail(kMalformed);
}

bool HttpClient::readHeaders()
{
    for (;;) {
        // Some servers end header lines with a bare line feed; take that too.
        qsizetype end = m_in.indexOf("\r\n\r\n");
        qsizetype endLength = 4;
        const qsizetype bare = m_in.indexOf("\n\n");
        if (bare >= 0 && (end < 0 || bare < end)) {
            end = bare;
            endLength = 2;
        }
        if ((end < 0 ? m_in.size() : end + endLength) > maxHeaderBytes) {
            fail(kMalformed);
            return false;
        }
        if (end < 0)
            return false;
        const QList<QByteArray> lines = m_in.left(end).split('\n');
        m_in.remove(0, end + endLength);
        const QByteArray statusLine = lines.value(0).trimmed();
        qint64 status = 0;
        if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine.at(8) != ' ' ||
            !parseDecimal(statusLine.mid(9, 3), status) || status < 100) {
            fail(kMalformed);
            return false;
        }
        m_keepAlive = statusLine.at(7) != '0';
        qint64 length = -1;
        bool chunked = false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                fail(kMalformed);
                return false;
            }
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed().toLower();
            if (name == "content-length") {
                qint64 n = 0;
                if (!parseDecimal(value, n) || (length >= 0 && n != length)) {
                    fail(kMalformed);
                    return false;
                }
                length = n;
            } else if (name == "transfer-encoding") {
                chunked = value.contains("chunked");
            } else if (name == "connection") {
                if (value.contains("close"))
                    m_keepAlive = false;
                else if (value.contains("keep-alive"))
                    m_keepAlive = true;
            }
        }
        if (status == 101) {
            fail(kMalformed);  // no protocol switch was asked for
            return false;
        }
        if (status < 200)
            continue;  // an interim reply; the real one follows
        m_status = int(status);
        if (status == 204 || status == 304)
            length = 0;
        if (length > maxReplyBytes) {
            fail(kTooLong);
            return false;
        }
        if (chunked && status != 204 && status != 304) {
            m_phase = Phase::Chunked;
            m_chunkStep = ChunkStep::Size;
        } else if (length >= 0) {
            m_phase = Phase::Body;
            m_remaining = length;
            if (length == 0) {
                complete();
                return false;
            }
        } else {
            // The body runs to the end of the connection.
            m_phase = Phase::Body;
            m_remaining = -1;
            m_keepAlive = false;
        }
        return true;
    }
}

bool HttpClient::readChunks()
{
    for (;;) {
        switch (m_chunkStep) {
        case ChunkStep::Size: {
            const qsizetype end = m_in.indexOf("\r\n");
            if (end < 0)
                return m_in.size() <= 1024;
            QByteArray line = m_in.left(end);
            m_in.remove(0, end + 2);
            const qsizetype semicolon = line.indexOf(';');
            if (semicolon >= 0)
                line.truncate(semicolon);
            line = line.trimmed();
            bool ok = false;
            const qint64 size = line.size() <= 15 ? line.toLongLong(&ok, 16) : -1;
            if (!ok || size < 0)
                return false;
            if (size == 0) {
                m_chunkStep = ChunkStep::Trailer;
            } else if (m_body.size() + size > maxReplyBytes) {
                fail(kTooLong);
                return true;
            } else {
                m_remaining = size;
                m_chunkStep = ChunkStep::Data;
            }
            break;
        }
        case ChunkStep::Data: {
            const qint64 take = std::min<qint64>(m_remaining, m_in.size());
            m_body += m_in.left(take);
            m_in.remove(0, take);
            m_remaining -= take;
            if (m_remaining > 0)
                return true;
            m_chunkStep = ChunkStep::DataEnd;
            break;
        }
        case ChunkStep::DataEnd:
            if (m_in.size() < 2)
                return true;
            if (!m_in.startsWith("\r\n"))
                return false;
            m_in.remove(0, 2);
            m_chunkStep = ChunkStep::Size;
            break;
        case ChunkStep::Trailer: {
            const qsizetype end = m_in.indexOf("\r\n");
            if (end < 0)
                return m_in.size() <= maxHeaderBytes;
            m_in.remove(0, end + 2);
            if (end == 0) {
                complete();
                return true;
            }
            break;
        }
        }
    }
}

void HttpClient::onDisconnected()
{
    if (m_socket && m_socket->bytesAvailable() > 0 && m_phase != Phase::Idle)
        onReadyRead();
    if (m_phase == Phase::Body && m_remaining < 0) {
        complete();
        return;
    }
    if (m_phase != Phase::Idle) {
        fail(socketErrorText(QAbstractSocket::RemoteHostClosedError));
        return;
    }
    dropSocket();
}

void HttpClient::onSocketError(QAbstractSocket::SocketError error)
{
    // The far end closing is seen by onDisconnected, which may well be the
    // end of a reply that runs to the close.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    if (m_phase == Phase::Idle) {
        dropSocket();
        return;
    }
    fail(socketErrorText(error));
}

void HttpClient::complete()
{
    m_timer->stop();
    m_phase = Phase::Idle;
    // Bytes beyond the reply mean the connection is out of step.
    if (!m_keepAlive || !m_in.isEmpty())
        dropSocket();
    else
        m_idle.start();
    m_in.clear();
    emit finished();
}

void HttpClient::onTimeout()
{
    m_timedOut = true;
    fail(QStringLiteral("The service did not answer in time."));
}

void HttpClient::fail(const QString& error)
{
    // Set before finished() goes out: a slot on it reads them.
    m_status = 0;
    m_error = error;
    cancel();
}

QByteArray HttpClient::getChunk(qsizetype size)
{
    if (m_phase != Phase::Idle || m_read >= m_body.size())
        return {};
    const QByteArray chunk = m_body.mid(m_read, size);
    m_read += chunk.size();
    return chunk;
}
