#pragma once

#include <QByteArray>
#include <QString>

class HttpClient;

// The one way the program talks to the online service: execute, wait while
// the windows keep working, read the whole reply in pieces. The Proxy setting
// applies to every exchange. A proxy that asks for credentials gets them from
// the person once per transfer object (one synchronisation run, one upgrade,
// one download) and the exchange is made again with them.
namespace ServiceExchange {

struct Reply {
    QByteArray body;  // empty when none came
    int status = 0;   // 0 when no response came
    // The exchange was dropped while it waited (the program is closing).
    bool cancelled = false;
    QString error;
};

Reply post(HttpClient& inet, const QString& url, const QByteArray& body, const QByteArray& contentType,
           int timeoutMs);
Reply get(HttpClient& inet, const QString& url, int timeoutMs);

// True while an exchange waits for its reply; one started meanwhile (from a
// timer or a click) gets no reply instead of disturbing it.
bool inProgress();

} // namespace ServiceExchange
