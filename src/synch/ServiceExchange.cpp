/*
 * Carries every exchange with the online service through one HttpClient call and turns its outcome
 * into a Reply with a translated reason. post and get both go through exchange, and a global
 * counter guarded by Busy keeps exchanges to one at a time. A second call while one waits returns
 * at once with an error. When the proxy wants credentials, the asker hook is called and the
 * request is sent again; serviceWords and withReason shape the service's text and failure reasons
 * for messages.
 */
#include "synch/ServiceExchange.h"

#include "app/Config.h"
#include "app/MlStringModule.h"
#include "platform/HttpClient.h"

#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <limits>

namespace {

// The number of exchanges under way. Only Busy raises and lowers it, so it drops back on every way
// out of exchange, exceptions included.
int g_exchanges = 0;
// As large as any body: the whole of it comes as one piece, shared rather
// than copied.
constexpr qsizetype kPiece = std::numeric_limits<qsizetype>::max();

class Busy {
public:
    Busy() { ++g_exchanges; }
    ~Busy() { --g_exchanges; }
};

// The person's words for why an exchange failed.
QString reasonFor(const HttpClient& inet)
{
    using Failure = HttpClient::Failure;
    switch (inet.failure()) {
    case Failure::None:
    case Failure::Cancelled:
        // An empty reason keeps a cancelled exchange silent, and makes withReason return its text
        // alone.
        return {};
    case Failure::InvalidAddress:
        return getString(65744, QStringLiteral("The service address is not valid."));
    case Failure::NotStarted:
        return getString(65746, QStringLiteral("The request could not be started."));
    case Failure::Timeout:
        return getString(65731, QStringLiteral("The service did not answer in time."));
    case Failure::Stalled:
        return getString(65962, QStringLiteral("Nothing came from the service for %1 seconds, so the download was "
                                               "stopped."))
            .arg(inet.stallSeconds());
    case Failure::ProxyCredentials:
        return getString(65738, QStringLiteral("The proxy asks for a user name and password."));
    case Failure::Proxy:
        return getString(65739, QStringLiteral("The proxy refused the connection or could not be reached."));
    case Failure::PlainRefused:
        return getString(65743, QStringLiteral("Plain HTTP is refused for a remote service."));
    case Failure::Unreachable:
        return getString(65742, QStringLiteral("The service could not be reached."));
    case Failure::Certificate:
        return getString(65734, QStringLiteral("The service's certificate was refused: the connection cannot be "
                                               "trusted."));
    case Failure::SecureConnection:
        return getString(65735, QStringLiteral("The secure connection to the service could not be made."));
    case Failure::BrokenOff:
        return getString(65737, QStringLiteral("The connection was broken off before the whole reply came."));
    case Failure::TooLong:
        return getString(65736, QStringLiteral("The reply is too long."));
    case Failure::Redirect:
        return getString(65733, QStringLiteral("The service sent the request elsewhere (HTTP status %1); it is "
                                               "not followed."))
            .arg(inet.status());
    case Failure::Status:
        return getString(65732, QStringLiteral("The service answered with HTTP status %1.")).arg(inet.status());
    case Failure::Other:
        break;
    }
    // curl's own words, which have no translation, after ours.
    const QString english = QStringLiteral("Network error: ");
    // The prefix is stripped before the translated one is put back. So "Network error: Connection
    // reset" becomes the translated "Network error: " followed by "Connection reset", rather than
    // the prefix twice.
    const QString words = inet.error().startsWith(english) ? inet.error().mid(english.size()) : inet.error();
    return getString(65745, english) + words;
}

// False when the person would rather not say.
bool askProxyCredentials(HttpClient& inet)
{
    const std::optional<ServiceExchange::ProxyCredentials> given = ServiceExchange::proxyCredentialsAsker()();
    if (given)
        inet.setProxyCredentials(given->user, given->password);
    return given.has_value();
}

ServiceExchange::Reply exchange(HttpClient& inet, const QString& url, const QByteArray* body,
                                const QByteArray& contentType, int timeoutMs, int stallSeconds)
{
    ServiceExchange::Reply reply;
    // Checked before Busy is made, so a refused call touches neither the counter nor the
    // HttpClient's settings.
    if (g_exchanges > 0) {
        reply.error = getString(65740, QStringLiteral("Another exchange with the service is under way."));
        return reply;
    }
    Busy busy;
    inet.setProxy(readConfig(QStringLiteral("Proxy"), QString()));
    inet.setTimeout(timeoutMs);
    inet.setStallSeconds(stallSeconds);
    // There is at most one retry per new set of credentials. Once the HttpClient holds
    // credentials, a further proxy refusal ends the loop, as does a request that did not start or
    // a person who cancels the question.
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
    reply.error = reasonFor(inet);
    reply.tooLong = inet.failure() == HttpClient::Failure::TooLong;
    // A cancelled exchange is never counted as failed, even though its failure is not None.
    reply.failed = inet.failure() != HttpClient::Failure::None && !reply.cancelled;
    // Each getChunk asks for everything left, so the loop stops on the first empty piece.
    for (QByteArray piece = inet.getChunk(kPiece); !piece.isEmpty(); piece = inet.getChunk(kPiece))
        reply.body += piece;
    // Runs after reasonFor, so a failed exchange keeps its own reason; only a clean exchange with
    // an empty body gets this one.
    if (reply.body.isEmpty() && reply.error.isEmpty() && !reply.cancelled)
        reply.error = getString(65741, QStringLiteral("The service sent an empty reply."));
    return reply;
}

} // namespace

namespace ServiceExchange {

ProxyCredentialsAsker& proxyCredentialsAsker()
{
    // Built on the first call and kept for the program's life, so whatever start-up stores in it
    // is what every exchange calls.
    static ProxyCredentialsAsker asker{"ServiceExchange::proxyCredentialsAsker"};
    return asker;
}

Reply post(HttpClient& inet, const QString& url, const QByteArray& body, const QByteArray& contentType,
           int timeoutMs)
{
    // A post passes 0 as the stall limit; only get takes one from the caller.
    return exchange(inet, url, &body, contentType, timeoutMs, 0);
}

Reply get(HttpClient& inet, const QString& url, int timeoutMs, int stallSeconds)
{
    return exchange(inet, url, nullptr, QByteArray(), timeoutMs, stallSeconds);
}

bool inProgress()
{
    return g_exchanges > 0;
}

QString couldNotAccess(const QString& advice, const QString& reason)
{
    return withReason(getString(2012, QStringLiteral("Could not access the Quorvel server. You can test you have an "
                                                     "Internet connection ")) +
                          getString(2013, QStringLiteral("by visiting the Quorvel web site using your normal web "
                                                         "browser. If this works, ")) +
                          advice,
                      reason);
}

QString serviceWords(const QByteArray& reply)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString words = QString(utf8.decode(reply)).trimmed();
    const auto printable = [](QChar c) { return c.isPrint() && c != QChar::ReplacementCharacter; };
    // No more than the start of "OK" (the one answer that lets an upgrade
    // through): that answer cut off. "OK" with a blank or a line end is whole,
    // and readable.
    const bool cut = reply.size() < 2 && QByteArrayLiteral("OK").startsWith(reply);
    // Trimming first drops line ends at either end; any line end left inside fails the printable
    // test, so only one line gets through. A text of 101 characters is refused, while one of 100
    // is kept.
    if (utf8.hasError() || cut || words.isEmpty() || words.size() > refusalWordsLimit ||
        words.startsWith(QLatin1Char('<')) ||
        !std::all_of(words.cbegin(), words.cend(), printable))
        return getString(65748, QStringLiteral("The service's reply could not be read."));
    return words;
}

QString withReason(const QString& text, const QString& reason, const QString& separator)
{
    if (reason.isEmpty())
        return text;
    // With the default separator, the reason becomes a paragraph of its own after a blank line.
    return text + separator + getString(65730, QStringLiteral("Reason: ")) + reason;
}

} // namespace ServiceExchange
