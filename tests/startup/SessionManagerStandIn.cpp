/*
 * Runs a one-client XSMP session manager on libSM and libICE, driven by Qt's event loop. The
 * constructor installs quiet error handlers, starts libSM with the Callbacks table and opens ICE
 * listeners, and QSocketNotifiers watch their sockets. A readable listener calls accept, which
 * watches the new connection and routes it to process. There, IceProcessMessages dispatches into
 * Callbacks, which record the client's replies in m_said and the flags. The ask, die and cancel
 * methods send to m_client, which newClient sets, so a client must have connected first. close,
 * forget and leave share the Connection list and clear an SmsConn before its ICE connection is
 * freed.
 */
#include "SessionManagerStandIn.h"

#include <QByteArray>
#include <QSocketNotifier>
#include <QStringList>
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <cstdlib>

namespace
{

// A connection lost is told by IceProcessMessages; libICE's own handler would end the process.
void ignoreIoError(IceConn) {}
void ignoreIceError(IceConn, Bool, int, unsigned long, int, int, IcePointer) {}
void ignoreSmsError(SmsConn, Bool, int, unsigned long, int, int, SmPointer) {}
// The client runs on this PC as the same user and connects through the
// local socket: no cookie is asked for; no other host is let in.
Bool localClientOnly(char* host)
{
    // Only network ids beginning with "local/" (the local socket transport) pass; a null host, or
    // one such as "tcp/…", is refused.
    return host && QByteArray(host).startsWith("local/") ? True : False;
}

} // namespace

struct SessionManagerStandIn::Callbacks {
    static Status newClient(SmsConn sms, SmPointer data, unsigned long* mask, SmsCallbacks* cb, char**)
    {
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
                SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
                SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
                SmsGetPropertiesProcMask;
        cb->register_client = {registerClient, data};
        cb->interact_request = {interactRequest, data};
        cb->interact_done = {interactDone, data};
        cb->save_yourself_request = {saveYourselfRequest, data};
        cb->save_yourself_phase2_request = {phase2Request, data};
        cb->save_yourself_done = {saveYourselfDone, data};
        cb->close_connection = {closeConnection, data};
        cb->set_properties = {setProperties, data};
        cb->delete_properties = {deleteProperties, data};
        cb->get_properties = {getProperties, data};
        // The SmsConn is tied to the ICE connection it arrived on, so close() can clean it up, and
        // it becomes the client the ask methods address.
        auto& manager = *static_cast<SessionManagerStandIn*>(data);
        if (Connection* connection = manager.find(SmsGetIceConnection(sms)))
            connection->sms = sms;
        manager.m_client = sms;
        return 1;
    }
    static SessionManagerStandIn& of(SmPointer data) { return *static_cast<SessionManagerStandIn*>(data); }
    static Status registerClient(SmsConn sms, SmPointer data, char* previousId)
    {
        // The previous id is dropped: every registration gets a newly generated id.
        std::free(previousId);
        of(data).m_registered = true;
        char* id = SmsGenerateClientID(sms);
        SmsRegisterClientReply(sms, id);
        std::free(id);
        return 1;
    }
    static void interactRequest(SmsConn sms, SmPointer data, int)
    {
        // Recorded before SmsInteract, so said() lists the request ahead of the client's "interact
        // done".
        of(data).m_said << QStringLiteral("interact request");
        SmsInteract(sms);
    }
    static void interactDone(SmsConn, SmPointer data, Bool cancelShutdown)
    {
        of(data).m_said << (cancelShutdown ? QStringLiteral("interact done, cancel") : QStringLiteral("interact done"));
    }
    static void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
    // Phase 2 is granted as soon as it is asked for, since no other client has to finish phase 1.
    static void phase2Request(SmsConn sms, SmPointer) { SmsSaveYourselfPhase2(sms); }
    static void saveYourselfDone(SmsConn, SmPointer data, Bool success)
    {
        of(data).m_said << (success ? QStringLiteral("save done") : QStringLiteral("save failed"));
        // Each ask method clears this and only this reply sets it, so a wait on saveAnswered()
        // ends with the reply to the latest request.
        of(data).m_saveAnswered = true;
    }
    static void closeConnection(SmsConn sms, SmPointer data, int count, char** reasons)
    {
        SmFreeReasons(count, reasons);
        SessionManagerStandIn& manager = of(data);
        // Set only here, so clientClosedConnection() is true only when the client itself closed,
        // never after close() from this side.
        manager.m_closedByClient = true;
        IceConn ice = SmsGetIceConnection(sms);
        // leave() runs SmsCleanUp and clears the Connection's sms before the ICE connection goes,
        // so close() and the destructor won't clean it up again.
        manager.leave(sms);
        // Freed by libICE once this message is handled: IceProcessMessages then says it is closed.
        IceSetShutdownNegotiation(ice, False);
        IceCloseConnection(ice);
    }
    static void setProperties(SmsConn, SmPointer, int count, SmProp** props)
    {
        // The properties array and each property are freed here; nothing of them is kept.
        for (int i = 0; i < count; ++i)
            SmFreeProperty(props[i]);
        std::free(props);
    }
    static void deleteProperties(SmsConn, SmPointer, int count, char** names)
    {
        for (int i = 0; i < count; ++i)
            std::free(names[i]);
        std::free(names);
    }
    // Answers with zero properties, since setProperties keeps none.
    static void getProperties(SmsConn sms, SmPointer) { SmsReturnProperties(sms, 0, nullptr); }
};

SessionManagerStandIn::SessionManagerStandIn()
{
    // Installed before libSM starts, so a lost client or protocol error is told through
    // IceProcessMessages' status; the destructor restores the libraries' own.
    IceSetIOErrorHandler(ignoreIoError);
    IceSetErrorHandler(ignoreIceError);
    SmsSetErrorHandler(ignoreSmsError);
    char error[256] = {};
    // localClientOnly also serves as libSM's host check for the protocol.
    if (!SmsInitialize("DeskVel tests", "1", Callbacks::newClient, this, localClientOnly, sizeof error, error)) {
        m_error = QString::fromLocal8Bit(error);
        return;
    }
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&m_listenerCount, &listeners, sizeof error, error)) {
        m_error = QString::fromLocal8Bit(error);
        return;
    }
    // Kept as void* and cast back to IceListenObj* wherever it is used.
    m_listeners = listeners;
    for (int i = 0; i < m_listenerCount; ++i) {
        IceSetHostBasedAuthProc(listeners[i], localClientOnly);
        auto* notifier = new QSocketNotifier(IceGetListenConnectionNumber(listeners[i]), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, i] { accept(i); });
        m_listenNotifiers << notifier;
    }
    // The list is comma-separated network ids, one per listener; if several are local, the last
    // one becomes the address.
    char* ids = IceComposeNetworkIdList(m_listenerCount, listeners);
    const QStringList addresses = QString::fromLocal8Bit(ids).split(QLatin1Char(','));
    std::free(ids);
    for (const QString& address : addresses)
        if (address.startsWith(QLatin1String("local/")))
            m_address = address;
    if (m_address.isEmpty())
        m_error = QStringLiteral("no local address among ") + addresses.join(QLatin1Char(','));
}

SessionManagerStandIn::~SessionManagerStandIn()
{
    // Deleted before the listen objects are freed, so nothing watches a socket that is gone.
    qDeleteAll(m_listenNotifiers);
    // A client still there (the program killed, or its end not yet read) is
    // let go first: libICE keeps a connection that a protocol still uses.
    while (!m_connections.isEmpty())
        close(m_connections.first().ice);
    if (m_listeners)
        IceFreeListenObjs(m_listenerCount, static_cast<IceListenObj*>(m_listeners));
    // libICE's and libSM's own handlers again.
    IceSetIOErrorHandler(nullptr);
    IceSetErrorHandler(nullptr);
    SmsSetErrorHandler(nullptr);
}

void SessionManagerStandIn::accept(int listener)
{
    IceAcceptStatus status;
    // A null IceConn means nothing was accepted, and nothing is kept for it.
    IceConn ice = IceAcceptConnection(static_cast<IceListenObj*>(m_listeners)[listener], &status);
    if (!ice)
        return;
    auto* notifier = new QSocketNotifier(IceConnectionNumber(ice), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, ice] { process(ice); });
    m_connections.append({ice, notifier});
}

void SessionManagerStandIn::process(void* ice)
{
    // Handles what has arrived and runs the matching Callbacks. On an I/O error the connection is
    // closed from this side. When libICE has already closed and freed it after closeConnection,
    // only the notifier and list entry are dropped.
    const IceProcessMessagesStatus status = IceProcessMessages(static_cast<IceConn>(ice), nullptr, nullptr);
    if (status == IceProcessMessagesIOError)
        close(ice);
    else if (status == IceProcessMessagesConnectionClosed)
        forget(ice);
}

SessionManagerStandIn::Connection* SessionManagerStandIn::find(void* ice)
{
    // The pointer points into m_connections and holds only until the list changes.
    for (Connection& connection : m_connections)
        if (connection.ice == ice)
            return &connection;
    return nullptr;
}

void SessionManagerStandIn::forget(void* ice)
{
    for (qsizetype i = 0; i < m_connections.size(); ++i)
        if (m_connections[i].ice == ice) {
            delete m_connections[i].notifier;
            m_connections.removeAt(i);
            return;
        }
}

// Its client let go, the connection is closed and freed at once, without
// asking the other end.
void SessionManagerStandIn::close(void* ice)
{
    // A registered client is cleaned up first, while its ICE connection still exists.
    if (Connection* connection = find(ice); connection && connection->sms)
        leave(connection->sms);
    // The notifier goes before the socket is closed.
    forget(ice);
    IceSetShutdownNegotiation(static_cast<IceConn>(ice), False);
    IceCloseConnection(static_cast<IceConn>(ice));
}

void SessionManagerStandIn::leave(void* sms)
{
    for (Connection& connection : m_connections)
        if (connection.sms == sms)
            connection.sms = nullptr;
    // Only the current client resets m_client and m_registered, so hasClient() turns false once it
    // leaves.
    if (m_client == sms) {
        m_client = nullptr;
        m_registered = false;
    }
    SmsCleanUp(static_cast<SmsConn>(sms));
}

void SessionManagerStandIn::askToSaveForShutdown()
{
    m_saveAnswered = false;
    // Shutdown true with any interaction style: the client may ask the person and may cancel the
    // log-out.
    SmsSaveYourself(static_cast<SmsConn>(m_client), SmSaveBoth, True, SmInteractStyleAny, False);
}

void SessionManagerStandIn::askToSaveState()
{
    m_saveAnswered = false;
    // A local save, no shutdown, no interaction: the client may not ask anyone.
    SmsSaveYourself(static_cast<SmsConn>(m_client), SmSaveLocal, False, SmInteractStyleNone, False);
}

void SessionManagerStandIn::askToCheckpoint()
{
    m_saveAnswered = false;
    // Both save types with interaction allowed, but no shutdown, so the client may ask yet nothing
    // ends.
    SmsSaveYourself(static_cast<SmsConn>(m_client), SmSaveBoth, False, SmInteractStyleAny, False);
}

void SessionManagerStandIn::saveComplete()
{
    // Closes a checkpoint that the client has answered.
    SmsSaveComplete(static_cast<SmsConn>(m_client));
}

void SessionManagerStandIn::die()
{
    // Tells the client to end; a client that ends closes its connection, which closeConnection
    // records.
    SmsDie(static_cast<SmsConn>(m_client));
}

void SessionManagerStandIn::cancelShutdown()
{
    // Tells the client the log-out it was asked to save for is off, so it goes on running.
    SmsShutdownCancelled(static_cast<SmsConn>(m_client));
}
