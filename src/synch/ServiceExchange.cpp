#include "synch/ServiceExchange.h"

#include "app/Config.h"
#include "platform/HttpClient.h"
#include "platform/Ui.h"
#include "synch/dlgProxyLogin.h"

#include <QLineEdit>
#include <QUrl>
#include <limits>

namespace {

int g_exchanges = 0;
// As large as any body: the whole of it comes as one piece, shared rather
// than copied.
constexpr qsizetype kPiece = std::numeric_limits<qsizetype>::max();

class Busy {
public:
    Busy() { ++g_exchanges; }
    ~Busy() { --g_exchanges; }
};

// False when the person would rather not say.
bool askProxyCredentials(HttpClient& inet)
{
    dlgProxyLogin dialog;
    const bool hourglass = Ui::hourglass();
    Ui::setHourglass(false);
    const bool given = Ui::runModal(dialog) == QDialog::Accepted;
    Ui::setHourglass(hourglass);
    if (given)
        inet.setProxyCredentials(dialog.txtUser->text(), dialog.txtPassword->text());
    dialog.txtPassword->clear();
    return given;
}

ServiceExchange::Reply exchange(HttpClient& inet, const QString& url, const QByteArray* body,
                                const QByteArray& contentType, int timeoutMs)
{
    ServiceExchange::Reply reply;
    if (g_exchanges > 0) {
        reply.error = QStringLiteral("Another exchange with the service is under way.");
        return reply;
    }
    Busy busy;
    inet.setProxy(readConfig(QStringLiteral("Proxy"), QString()));
    inet.setTimeout(timeoutMs);
    for (;;) {
        const bool started = body ? inet.execute(QUrl(url), *body, contentType) : inet.executeGet(QUrl(url));
        if (started)
            inet.waitForFinished();
        // Credentials already given and refused again are not asked for twice.
        if (!started || !inet.proxyAuthenticationRequired() || inet.hasProxyCredentials() ||
            !askProxyCredentials(inet))
            break;
    }
    reply.status = inet.status();
    reply.cancelled = inet.cancelled();
    reply.error = inet.error();
    for (QByteArray piece = inet.getChunk(kPiece); !piece.isEmpty(); piece = inet.getChunk(kPiece))
        reply.body += piece;
    return reply;
}

} // namespace

namespace ServiceExchange {

Reply post(HttpClient& inet, const QString& url, const QByteArray& body, const QByteArray& contentType,
           int timeoutMs)
{
    return exchange(inet, url, &body, contentType, timeoutMs);
}

Reply get(HttpClient& inet, const QString& url, int timeoutMs)
{
    return exchange(inet, url, nullptr, QByteArray(), timeoutMs);
}

bool inProgress()
{
    return g_exchanges > 0;
}

} // namespace ServiceExchange
