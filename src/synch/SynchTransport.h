#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class HttpClient;
class dlgSynch;

// Carries one message of a synchronisation to the online service and brings
// its reply back, and reports an exchange that failed: in a message box when
// the person started the run, in synch.err when it runs unattended. The
// synchronisation run builds on it.
class SynchTransport {
public:
    SynchTransport();
    virtual ~SynchTransport();

    QString server;
    qint32 establishmentId = 0;
    QString accountPassword;
    qint16 databaseVersion = 0;
    QString programVersion;  // as given; encoded when the address is built
    // As it came: UTF-8 bytes, read by the JSON reader without decoding it all.
    QByteArray replyText;
    bool showForm = false;
    bool failed = false;
    // The exchange was dropped while it waited (the program is closing): the
    // run ends as failed, and neither a box nor synch.err reports it.
    bool stopped = false;
    // The run's progress dialog; nullptr for an unattended run.
    dlgSynch* progressForm = nullptr;
    // Why the last exchange brought no reply (current language); empty after a reply.
    QString exchangeError;

    // Makes the text the message of the current cycle.
    void setMessage(const QString& json);
    QString message() const { return m_message; }
    // Posts the message for the action; false, after reportTimeout, when no reply came.
    bool sendRequest(const QString& action);
    // The whole reply body; empty when there is none (stopped tells a dropped
    // exchange, exchangeError why there is none).
    QByteArray httpPost(const QString& url, const QString& data);
    // No reply came; exchangeError, when set, says why.
    void reportTimeout();
    void reportFailure(const QString& text);

    // The transfer object of the run: the progress dialog's when there is one.
    HttpClient& Inet();
    // True while a request waits for its reply (the windows keep working meanwhile).
    static bool exchangeInProgress();

    // Seconds a synchronisation request may take.
    static constexpr int requestTimeoutSeconds = 300;

private:
    QString m_message;
    std::unique_ptr<HttpClient> m_ownInet;
};
