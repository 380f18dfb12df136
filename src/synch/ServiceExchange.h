#pragma once

#include "app/Hook.h"

#include <QByteArray>
#include <QString>
#include <optional>

class HttpClient;

// The one way the program talks to the online service: execute, wait while
// the windows keep working, read the whole reply in pieces. The Proxy setting
// applies to every exchange. A proxy that asks for credentials gets them from
// the person once per transfer object (one synchronisation run, one upgrade,
// one download) and the exchange is made again with them. No window is opened
// here: the question goes through proxyCredentialsAsker.
namespace ServiceExchange {

// What a proxy asks for before it lets an exchange through; held in memory
// only, by the transfer object they were given to.
struct ProxyCredentials {
    QString user;
    QString password;
};

// How an exchange asks the person for the proxy's credentials: the program's
// start-up puts the proxy log-in window here. Nothing when the person would
// rather not say.
using ProxyCredentialsAsker = Hook<std::optional<ProxyCredentials>()>;
ProxyCredentialsAsker& proxyCredentialsAsker();

struct Reply {
    QByteArray body;  // empty when none came
    int status = 0;   // 0 when no response came; a status that is not 2xx leaves body empty
    // The exchange was dropped while it waited (the program is closing).
    bool cancelled = false;
    // Why no usable body came, in the current language (an empty body has
    // its reason too); empty when body is the reply, and when cancelled.
    QString error;
    // The reply was longer than the transfer object accepts: no connection
    // fault, a file larger than the program takes.
    bool tooLong = false;
    // No whole answer of the service came: no response, a status that is
    // not 2xx (an error page, a proxy's), a reply cut short or too long;
    // error says why. A whole answer may still be empty.
    bool failed = false;
};

Reply post(HttpClient& inet, const QString& url, const QByteArray& body, const QByteArray& contentType,
           int timeoutMs);
// A whole file (a download), given up when nothing comes for stallSeconds.
Reply get(HttpClient& inet, const QString& url, int timeoutMs, int stallSeconds);
// A download that receives nothing for this long has stalled.
constexpr int downloadStallSeconds = 60;

// True while an exchange waits for its reply; one started meanwhile (from a
// timer or a click) gets no reply instead of disturbing it.
bool inProgress();

// The no-connection message of the synchronisation and the downloads:
// "Could not access the Quorvel server ... If this works, ", then what to
// try again (advice), then the reason of the failed exchange.
QString couldNotAccess(const QString& advice, const QString& reason);

// A reply that stands for the service's own words (a refusal given as plain
// text), as the person may read them: the reply when it is one short line of
// printable text (at most refusalWordsLimit characters, surrounding blanks
// and line ends dropped); otherwise, for markup, binary bytes, several lines,
// a long text, blanks alone or an "OK" cut off after its first letter, the
// reason that it could not be read.
constexpr int refusalWordsLimit = 100;
QString serviceWords(const QByteArray& reply);

// text, then the reason of a failed exchange after separator (a paragraph of
// a message box, a blank in a log line); text alone when there is no reason.
QString withReason(const QString& text, const QString& reason,
                   const QString& separator = QStringLiteral("\r\n\r\n"));

} // namespace ServiceExchange
