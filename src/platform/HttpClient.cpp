#include "platform/HttpClient.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

int g_timeoutCap = 0;

} // namespace

HttpClient::HttpClient(QObject* parent) : QObject(parent)
{
    m_manager = new QNetworkAccessManager(this);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &HttpClient::onTimeout);
}

HttpClient::~HttpClient()
{
    cancel();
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
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
        return;
    }
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text);
    m_manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(8080))));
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
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        emit finished();
    }
    m_body.clear();
    m_read = 0;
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
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        m_reply = m_manager->post(request, *body);
    } else {
        m_reply = m_manager->get(request);
    }
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpClient::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpClient::onFinished);
    m_timer->start(timeout());
    return true;
}

void HttpClient::waitForFinished()
{
    if (!m_reply)
        return;
    QEventLoop loop;
    connect(this, &HttpClient::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void HttpClient::onReadyRead()
{
    if (!m_reply)
        return;
    m_body += m_reply->readAll();
    if (m_body.size() > maxReplyBytes)
        fail(QStringLiteral("The reply is too long."));
}

void HttpClient::onFinished()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    m_timer->stop();
    m_body += reply->readAll();
    m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && m_status == 0) {
        // The reply's own text names the address; keep to the kind of failure.
        const QString kind = QString::fromLatin1(
            QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error()));
        m_error = QStringLiteral("Network error %1").arg(kind);
        m_body.clear();
    }
    if (m_body.size() > maxReplyBytes) {
        m_error = QStringLiteral("The reply is too long.");
        m_body.clear();
    }
    reply->deleteLater();
    emit finished();
}

void HttpClient::onTimeout()
{
    m_timedOut = true;
    fail(QStringLiteral("The service did not answer in time."));
}

void HttpClient::fail(const QString& error)
{
    const bool timedOut = m_timedOut;
    cancel();
    m_timedOut = timedOut;
    m_error = error;
}

QByteArray HttpClient::getChunk(qsizetype size)
{
    if (m_reply || m_read >= m_body.size())
        return {};
    const QByteArray chunk = m_body.mid(m_read, size);
    m_read += chunk.size();
    return chunk;
}
