#include "FakeService.h"

#include "platform/Database.h"
#include "synch/JSON.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <sys/socket.h>

namespace {

// The reference tables the service owns, in the order a setup reply sends them.
const QStringList kSetupTables = {
    QStringLiteral("bbsetup"),    QStringLiteral("roomtype"),     QStringLiteral("room"),
    QStringLiteral("ratesheet"),  QStringLiteral("rates"),        QStringLiteral("rateslongstay"),
    QStringLiteral("package"),    QStringLiteral("packagerate"),  QStringLiteral("packagert"),
    QStringLiteral("packageratesheet"), QStringLiteral("ratesheetrtmp"), QStringLiteral("rtmealplan"),
    QStringLiteral("ratecode"),   QStringLiteral("stock"),        QStringLiteral("vatcode"),
    QStringLiteral("qvgroup"),    QStringLiteral("qvuser"),
};

// Returns the content of the first part of a multipart body: everything from after the first blank
// line up to the last closing boundary. Example: with the boundary "XYZ", the body
// "--XYZ\r\nContent-Disposition: form-data\r\n\r\nhello\r\n--XYZ--" gives "hello". It returns
// empty when there is no boundary, no blank line, or the closing marker comes before the headers
// end.
QString mydataOf(const QByteArray& contentType, const QByteArray& body)
{
    const int at = contentType.indexOf("boundary=");
    if (at < 0)
        return {};
    // The 9 skips the text "boundary=".
    const QByteArray boundary = contentType.mid(at + 9).trimmed();
    const int headEnd = body.indexOf("\r\n\r\n");
    const int close = body.lastIndexOf("\r\n--" + boundary + "--");
    if (headEnd < 0 || close < headEnd + 4)
        return {};
    return QString::fromUtf8(body.mid(headEnd + 4, close - headEnd - 4));
}

} // namespace

FakeService::Reply FakeService::Reply::json(const JsonValue& value, int delayMs)
{
    Reply r;
    r.body = toJSON(value).toUtf8();
    r.delayMs = delayMs;
    return r;
}

FakeService::Reply FakeService::Reply::text(const QByteArray& body, int status)
{
    Reply r;
    r.status = status;
    r.body = body;
    return r;
}

FakeService::Reply FakeService::Reply::refused()
{
    Reply r;
    r.refuse = true;
    return r;
}

FakeService::Reply FakeService::Reply::hanging()
{
    Reply r;
    r.hang = true;
    return r;
}

FakeService::Reply FakeService::Reply::moved(int status, const QByteArray& location)
{
    Reply r = text("Moved", status);
    r.location = location;
    return r;
}

// A copy of this reply that is cut off with a reset after the given number of bytes, headers
// included.
FakeService::Reply FakeService::Reply::resetAt(int bytes) const
{
    Reply r = *this;
    r.resetAfter = bytes;
    return r;
}

// setupTables starts as the full list; a test can narrow or reorder what a setup reply sends.
FakeService::FakeService(QObject* parent) : QObject(parent), setupTables(kSetupTables)
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &FakeService::onNewConnection);
}

FakeService::~FakeService() = default;

bool FakeService::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 FakeService::port() const
{
    return m_server->serverPort();
}

QString FakeService::server() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// A table keeps the place where it was first added; setting it again replaces only its rows.
void FakeService::setTable(const QString& name, QList<JsonObjectPtr> rows)
{
    if (!m_tables.contains(name))
        m_tableOrder << name;
    m_tables.insert(name, std::move(rows));
}

QList<JsonObjectPtr> FakeService::table(const QString& name) const
{
    return m_tables.value(name);
}

// Turns each row, in rowid order, into an object keyed by lower-case column names; nulls, 64-bit
// integers and doubles keep their kind, and every other value becomes text.
void FakeService::loadSetupFrom(Database& db)
{
    for (const QString& name : kSetupTables) {
        Recordset rs = db.query(QStringLiteral("select * from %1 order by rowid").arg(name));
        QList<JsonObjectPtr> rows;
        for (; !rs.eof(); rs.moveNext()) {
            JsonObjectPtr row = JsonObject::create();
            for (int i = 0; i < rs.fieldCount(); ++i) {
                const QVariant v = rs.value(i);
                JsonValue value;
                if (v.isNull())
                    value = JsonValue::null();
                else if (v.typeId() == QMetaType::LongLong)
                    value = v.toLongLong();
                else if (v.typeId() == QMetaType::Double)
                    value = v.toDouble();
                else
                    value = v.toString();
                row->add(rs.fieldName(i).toLower(), value);
            }
            rows << row;
        }
        setTable(name, rows);
    }
    // Log-in details come from the first bbsetup row; an empty lastupdated leaves setupUpdated as
    // it was.
    if (!m_tables.value(QStringLiteral("bbsetup")).isEmpty()) {
        const JsonObjectPtr setup = m_tables.value(QStringLiteral("bbsetup")).first();
        bbid = qint32(setup->value(QStringLiteral("bbid")).toInt());
        password = setup->value(QStringLiteral("password")).toString();
        // A program that already holds this setup gets "synconly".
        const QString stamp = setup->value(QStringLiteral("lastupdated")).toString();
        if (!stamp.isEmpty())
            setupUpdated = stamp;
    }
}

// Each table counts on its own from 500001.
qint32 FakeService::nextKey(const QString& table)
{
    // Far from the program's own local keys, so a mix-up shows in a test.
    qint32& key = m_keys[table];
    if (key == 0)
        key = 500000;
    return ++key;
}

// Scripted replies are queued per action and used one per request, in order, ahead of any handler.
void FakeService::script(const QString& action, const Reply& reply)
{
    m_script[action].push_back(reply);
}

void FakeService::setHandler(const QString& action, Handler handler)
{
    m_handlers.insert(action, std::move(handler));
}

// An empty function removes the change for that action.
void FakeService::alterReplies(const QString& action, std::function<Reply(Reply)> change)
{
    if (change)
        m_alter.insert(action, std::move(change));
    else
        m_alter.remove(action);
}

QList<FakeService::Request> FakeService::requests(const QString& action) const
{
    QList<Request> out;
    for (const Request& r : m_requests)
        if (r.action() == action)
            out << r;
    return out;
}

JsonObjectPtr FakeService::success()
{
    JsonObjectPtr o = JsonObject::create();
    o->add(QStringLiteral("success"), true);
    return o;
}

FakeService::Reply FakeService::failure(const QString& message)
{
    JsonObjectPtr error = JsonObject::create();
    error->add(QStringLiteral("message"), message);
    JsonObjectPtr o = JsonObject::create();
    o->add(QStringLiteral("success"), false);
    o->add(QStringLiteral("error"), error);
    return Reply::json(o);
}

bool FakeService::credentialsMatch(const Request& request) const
{
    return request.query.value(QStringLiteral("bbid")) == QString::number(bbid) &&
           request.query.value(QStringLiteral("p")) == password;
}

FakeService::Reply FakeService::setupReply(const Request& request) const
{
    JsonObjectPtr reply = success();
    if (!credentialsMatch(request)) {
        reply->add(QStringLiteral("loginfail"), 1);
        return Reply::json(reply);
    }
    const QString last = request.query.value(QStringLiteral("pclastupdated"));
    // The stamps are compared as strings; a program whose stamp is at or past setupUpdated gets
    // "synconly" with the synch counter and no data.
    if (!last.isEmpty() && last >= setupUpdated) {
        reply->add(QStringLiteral("synconly"), synchCounter);
        return Reply::json(reply);
    }
    JsonObjectPtr data = JsonObject::create();
    // Tables with no rows set are left out; the rest go in setupTables order.
    for (const QString& name : setupTables) {
        if (!m_tables.contains(name))
            continue;
        JsonArrayPtr rows = JsonArray::create();
        for (const JsonObjectPtr& row : m_tables.value(name))
            rows->append(row);
        data->add(name, rows);
    }
    reply->add(QStringLiteral("data"), data);
    return Reply::json(reply);
}

void FakeService::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // While refusing, each new connection is dropped before anything is read.
        if (m_refusing) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // As a real web server does: a reply is not held back for an acknowledgement.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The half-read request of a socket that closes is dropped with it.
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

// Adds whatever has arrived to the socket's buffer and returns until the headers and the
// Content-Length body are all there. Example: a blank line ending at offset 120 with a length of
// 30 needs 154 bytes. Once complete, the request is recorded and announced, the buffer is cleared,
// and the request is handled.
void FakeService::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = m_pending[socket];
    buffer += socket->readAll();
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    qsizetype length = 0;
    QByteArray contentType;
    for (const QByteArray& raw : lines.mid(1)) {
        const QByteArray line = raw.trimmed();
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (name == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
        else if (name == "content-type")
            contentType = line.mid(colon + 1).trimmed();
    }
    if (buffer.size() < headEnd + 4 + length)
        return;
    // The request line is split on spaces into the method and the target, whose query items are
    // decoded into request.query.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request;
    request.method = QString::fromLatin1(requestLine.value(0));
    const QUrl url(QString::fromLatin1(requestLine.value(1)));
    request.path = url.path();
    const QUrlQuery query(url);
    for (const auto& item : query.queryItems(QUrl::FullyDecoded))
        request.query.insert(item.first, item.second);
    request.contentType = contentType;
    request.body = buffer.mid(headEnd + 4, length);
    request.mydata = mydataOf(contentType, request.body);
    buffer.clear();
    m_requests << request;
    emit requestReceived(request);
    handle(socket, request);
}

void FakeService::handle(QTcpSocket* socket, const Request& request)
{
    const QString action = request.action();
    Reply reply;
    auto scripted = m_script.find(action);
    // Any GET is served from the downloads by path, whatever the action.
    if (request.method == QLatin1String("GET")) {
        reply = m_downloads.contains(request.path) ? Reply::text(m_downloads.value(request.path))
                                                   : Reply::text("Not found", 404);
        reply.contentType = "application/octet-stream";
        reply.stallAfter = m_stalls.value(request.path, -1);
    } else if (scripted != m_script.end() && !scripted->empty()) {
        reply = scripted->front();
        scripted->pop_front();
    } else if (m_handlers.contains(action)) {
        reply = m_handlers.value(action)(request);
    } else if (action == QLatin1String("s")) {
        reply = setupReply(request);
    } else {
        reply = failure(QStringLiteral("Unknown action"));
    }
    // The change for the action applies to the reply, whichever source produced it.
    if (const auto change = m_alter.constFind(action); change != m_alter.constEnd())
        reply = (*change)(reply);
    // A hanging reply writes nothing and leaves the socket open.
    if (reply.hang)
        return;
    if (reply.delayMs > 0) {
        // The socket may close and be deleted before the timer fires; the guard then skips
        // sending.
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(reply.delayMs, this, [this, guarded, reply] {
            if (guarded)
                send(guarded, reply);
        });
        return;
    }
    send(socket, reply);
}

// A refused reply closes the connection with nothing written. Otherwise the status line reads "OK"
// only for 200.
void FakeService::send(QTcpSocket* socket, const Reply& reply)
{
    if (!reply.refuse) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status == 200 ? " OK" : " Error") +
                          "\r\nContent-Type: " + reply.contentType + "\r\nContent-Length: " +
                          QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n";
        if (!reply.location.isEmpty())
            head += "Location: " + reply.location + "\r\n";
        const QByteArray whole = head + "\r\n" + reply.body;
        if (reply.resetAfter >= 0) {
            // The cut counts bytes of the whole response, headers included.
            socket->write(whole.left(reply.resetAfter));
            socket->waitForBytesWritten(1000);
            // Linger off: closing sends a reset rather than an orderly end.
            const linger off{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &off, sizeof off);
            socket->abort();
            return;
        }
        if (reply.stallAfter >= 0) {
            // The headers still announce the full length, and the connection stays open, so the
            // client waits for bytes that never come.
            socket->write(head + "\r\n" + reply.body.left(reply.stallAfter));
            socket->flush();
            return;
        }
        socket->write(whole);
        socket->flush();
    }
    socket->disconnectFromHost();
}
