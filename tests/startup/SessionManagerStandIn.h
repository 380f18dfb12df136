#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;

// The desktop's session manager for one client, as a real one speaks to it:
// XSMP over ICE (libSM's manager side), listening where SESSION_MANAGER
// tells the client to connect. Its messages are read in the event loop
// (runEventsUntil). An interaction the client asks for is granted at once.
class SessionManagerStandIn : public QObject
{
public:
    SessionManagerStandIn();
    ~SessionManagerStandIn() override;
    SessionManagerStandIn(const SessionManagerStandIn&) = delete;
    SessionManagerStandIn& operator=(const SessionManagerStandIn&) = delete;

    // Empty when it could not listen (the reason in error()).
    QString address() const { return m_address; }
    QString error() const { return m_error; }

    // A client has connected and registered, and is still connected.
    bool hasClient() const { return m_registered; }
    bool clientClosedConnection() const { return m_closedByClient; }

    // A log-out or shutdown: save, and the client may ask the person.
    void askToSaveForShutdown();
    // A plain save that ends nothing and asks nobody (the client's state only).
    void askToSaveState();
    // A checkpoint: a full save that ends nothing, the client free to ask
    // the person; then, once it has answered, saveComplete().
    void askToCheckpoint();
    void saveComplete();
    void die();
    void cancelShutdown();

    // What the client said, in order: "interact request", "interact done",
    // "interact done, cancel", "save done", "save failed".
    const QStringList& said() const { return m_said; }
    // The client has answered the last save request.
    bool saveAnswered() const { return m_saveAnswered; }

    // For libSM's callbacks.
    struct Callbacks;

private:
    // A connection, and the client that registered on it (an SmsConn) until
    // it leaves; each closed and freed by the time the stand-in goes.
    struct Connection {
        void* ice;
        QSocketNotifier* notifier;
        void* sms = nullptr;
    };

    void accept(int listener);
    void process(void* ice);
    Connection* find(void* ice);
    void forget(void* ice);
    void close(void* ice);
    void leave(void* sms);

    QString m_address;
    QString m_error;
    int m_listenerCount = 0;
    void* m_listeners = nullptr;
    QList<QSocketNotifier*> m_listenNotifiers;
    QList<Connection> m_connections;
    void* m_client = nullptr; // the client's SmsConn
    bool m_registered = false;
    bool m_closedByClient = false;
    bool m_saveAnswered = false;
    QStringList m_said;
};
