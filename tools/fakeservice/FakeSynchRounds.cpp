/*
 * Answers the service's "pcsynch" rounds from three pieces of state. It holds rows by table and
 * service key. It maps each of the program's local keys, written as "table_local", to a service
 * key. It keeps a queue of its own outgoing updates, each numbered with a log id. A round checks
 * the credentials and parses the "data" object of mydata. It then takes acknowledgements and
 * uploads, in an order set by mergeUploads, and re-queues the rows the program asked for. The
 * reply carries acknowledgements, requests and queued updates. A queued update leaves the queue
 * only when an acknowledgement names its log id, so unacknowledged updates go out again in every
 * reply.
 */
#include "FakeSynchRounds.h"

#include "synch/JSON.h"

#include <QElapsedTimer>
#include <QSet>

namespace {

// The key of m_serviceKeyOfLocal: ("guest", 42) gives "guest_42".
QString localName(const QString& table, qint32 key)
{
    return table + QLatin1Char('_') + QString::number(key);
}

// A new object with every column name lower-cased, so that lookups such as "bb" + table + "id"
// match whatever case the program sent.
JsonObjectPtr lowered(const JsonObject& values)
{
    JsonObjectPtr row = JsonObject::create();
    for (const auto& [name, value] : values)
        row->set(name.toLower(), value);
    return row;
}

} // namespace

FakeSynchRounds::FakeSynchRounds(FakeService& service) : m_service(service)
{
    // The lambda captures this, so this object must outlive the service's use of the handler. Only
    // the time spent in handle is added to handlerNs.
    service.setHandler(QStringLiteral("pcsynch"), [this](const FakeService::Request& r) {
        QElapsedTimer clock;
        clock.start();
        FakeService::Reply reply = handle(r);
        handlerNs += clock.nsecsElapsed();
        return reply;
    });
}

// The {"table","tableid"} form by which a queued row points at another row of the service's own,
// by service key.
JsonObjectPtr FakeSynchRounds::reference(const QString& table, qint32 serviceKey)
{
    JsonObjectPtr ref = JsonObject::create();
    ref->add(QStringLiteral("table"), table);
    ref->add(QStringLiteral("tableid"), qint64(serviceKey));
    return ref;
}

// The same values pointer is stored as the held row and in the queued entry. When a row is already
// held under the key, the names of the columns whose values differ are recorded, and a merge in
// takeUpload keeps those. On the first write of a key the list stays empty.
qint32 FakeSynchRounds::queueWrite(const QString& table, JsonObjectPtr values, qint32 serviceKey)
{
    // Zero or a negative key takes the service's next key for the table.
    if (serviceKey <= 0)
        serviceKey = m_service.nextKey(table);
    values->set(table + QStringLiteral("id"), qint64(serviceKey));
    QStringList changed;
    if (const JsonObjectPtr was = m_rows.value(table).value(serviceKey))
        for (const auto& [name, value] : *values)
            if (!(was->value(name) == value))
                changed << name;
    m_rows[table][serviceKey] = values;
    m_pending.append({m_nextLogId++, table, QStringLiteral("U"), serviceKey, values, changed});
    return serviceKey;
}

// The queued "D" entry carries no values, so changePending ignores it and a later upload of the
// row is not merged.
void FakeSynchRounds::queueDeletion(const QString& table, qint32 serviceKey)
{
    m_rows[table].remove(serviceKey);
    m_pending.append({m_nextLogId++, table, QStringLiteral("D"), serviceKey, nullptr, {}});
}

// Queues a client, then the booking and one guest per room. The booking key is taken before
// anything is queued, so that guests can refer to it even when they go out ahead of the booking.
// With nights = 3, todate is from + 3 days, and each guest gets caldates from, from + 1 and from +
// 2, each at rate.
qint32 FakeSynchRounds::bookOnline(const QString& surname, const QDate& from, int nights, const QList<qint32>& rooms,
                                   double rate, bool guestsFirst)
{
    JsonObjectPtr person = JsonObject::create();
    person->add(QStringLiteral("surname"), surname);
    person->add(QStringLiteral("clienttype"), QStringLiteral("I"));
    person->add(QStringLiteral("createdon"), QStringLiteral("N"));
    person->add(QStringLiteral("active"), QStringLiteral("Y"));
    const qint32 clientKey = queueWrite(QStringLiteral("client"), person);

    const qint32 bookingKey = m_service.nextKey(QStringLiteral("booking"));
    JsonObjectPtr booking = JsonObject::create();
    booking->add(QStringLiteral("bookingtype"), QStringLiteral("N"));
    booking->add(QStringLiteral("bookingdate"), from.addDays(-7).toString(QStringLiteral("yyyy-MM-dd")));
    booking->add(QStringLiteral("fromdate"), from.toString(QStringLiteral("yyyy-MM-dd")));
    booking->add(QStringLiteral("todate"), from.addDays(nights).toString(QStringLiteral("yyyy-MM-dd")));
    booking->add(QStringLiteral("status"), QStringLiteral("C"));
    booking->add(QStringLiteral("madeby"), reference(QStringLiteral("client"), clientKey));
    booking->add(QStringLiteral("deposit"), QStringLiteral("0.00"));
    booking->add(QStringLiteral("notes"), QStringLiteral("Booked online"));
    // The order of queueWrite calls is the order in which the updates go out.
    if (!guestsFirst)
        queueWrite(QStringLiteral("booking"), booking, bookingKey);
    for (qint32 room : rooms) {
        JsonObjectPtr guest = JsonObject::create();
        guest->add(QStringLiteral("bbbookingid"), reference(QStringLiteral("booking"), bookingKey));
        guest->add(QStringLiteral("bbroomid"), qint64(room));
        guest->add(QStringLiteral("bbclientid"), reference(QStringLiteral("client"), clientKey));
        guest->add(QStringLiteral("noadults"), 2);
        JsonArrayPtr nightsList = JsonArray::create();
        for (int i = 0; i < nights; ++i) {
            JsonObjectPtr night = JsonObject::create();
            night->add(QStringLiteral("caldate"), from.addDays(i).toString(QStringLiteral("yyyy-MM-dd")));
            night->add(QStringLiteral("roomrate"), rate);
            nightsList->append(night);
        }
        guest->add(QStringLiteral("dailyrates"), nightsList);
        queueWrite(QStringLiteral("guest"), guest);
    }
    if (guestsFirst)
        queueWrite(QStringLiteral("booking"), booking, bookingKey);
    return bookingKey;
}

// 0 when the program's row was never keyed here.
qint32 FakeSynchRounds::serviceKeyOf(const QString& table, qint32 localKey) const
{
    return m_serviceKeyOfLocal.value(localName(table, localKey));
}

// Reads column as the program's local key of a row of table. It adds a request only when that key
// is positive and has no service key yet. The map is not updated here, so two uploads in one round
// that name the same unknown row each add a request.
void FakeSynchRounds::askIfMissing(const QString& table, const JsonObject& values, const QString& column,
                                   JsonArray& requests)
{
    const qint32 local = qint32(values.value(column).toInt());
    if (local <= 0 || m_serviceKeyOfLocal.contains(localName(table, local)))
        return;
    JsonObjectPtr request = JsonObject::create();
    request->add(QStringLiteral("tablename"), table);
    request->add(QStringLiteral("bbtableid"), qint64(local));
    requests.append(request);
}

// Counts the upload and finds its local key. A row the service changed and still waits to have
// acknowledged counts as "own" only when mergeUploads is on. After the row is stored, an
// acknowledgement gives the program the service key.
void FakeSynchRounds::takeUpload(const JsonObject& update, JsonArray& acks, JsonArray& requests)
{
    ++uploadsReceived;
    const QString table = update.value(QStringLiteral("tablename")).toString();
    const QString type = update.value(QStringLiteral("logtype")).toString();
    const JsonValue values = update.value(QStringLiteral("values"));
    qint32 local = qint32(update.value(QStringLiteral("bbtableid")).toInt());
    JsonObjectPtr row = values.isObject() ? lowered(*values.object()) : nullptr;
    // With no bbtableid, the local key comes from the row's own "bb<table>id" column.
    if (local == 0 && row)
        local = qint32(row->value(QStringLiteral("bb") + table + QStringLiteral("id")).toInt());
    qint32 serviceKey = m_serviceKeyOfLocal.value(localName(table, local));
    const bool own = mergeUploads && serviceKey > 0 && changePending(table, serviceKey);
    // A deletion of a row with no service key removes nothing but is still acknowledged, with
    // tableid 0.
    if (type == QLatin1String("D")) {
        if (serviceKey > 0 && !own)
            m_rows[table].remove(serviceKey);
    } else if (row) {
        // The first upload of a local key gets a new service key, and later uploads of the same
        // local key reuse it.
        if (serviceKey == 0) {
            serviceKey = m_service.nextKey(table);
            m_serviceKeyOfLocal.insert(localName(table, local), serviceKey);
        }
        row->set(table + QStringLiteral("id"), qint64(serviceKey));
        // Each queued copy of the row takes the uploaded row with the service's changed columns
        // put back. The merged row then goes out in place of the old values.
        if (own) {
            for (Outgoing& o : m_pending)
                if (o.table == table && o.serviceKey == serviceKey && o.values) {
                    for (const QString& name : std::as_const(o.changed))
                        row->set(name, o.values->value(name));
                    o.values = row;
                }
        }
        m_rows[table][serviceKey] = row;
        if (table == QLatin1String("guest")) {
            askIfMissing(QStringLiteral("booking"), *row, QStringLiteral("bbbookingid"), requests);
            askIfMissing(QStringLiteral("client"), *row, QStringLiteral("bbclientid"), requests);
        } else if (table == QLatin1String("booking")) {
            askIfMissing(QStringLiteral("client"), *row, QStringLiteral("madeby"), requests);
        }
    }
    // The row stays stored and keyed; only the acknowledgement is left out.
    if (!acknowledgeUploads)
        return;
    JsonObjectPtr ack = JsonObject::create();
    ack->add(QStringLiteral("tablename"), table);
    // ackDblogid, when set, replaces the upload's own dblogid.
    ack->add(QStringLiteral("dblogid"), ackDblogid.value_or(update.value(QStringLiteral("dblogid")).toInt()));
    ack->add(QStringLiteral("tableid"), qint64(serviceKey));
    ack->add(QStringLiteral("bbtableid"), qint64(local));
    acks.append(ack);
}

// Only entries with values count, so a queued deletion never makes a row "own".
bool FakeSynchRounds::changePending(const QString& table, qint32 serviceKey) const
{
    return std::any_of(m_pending.begin(), m_pending.end(), [&](const Outgoing& o) {
        return o.table == table && o.serviceKey == serviceKey && o.values;
    });
}

// The program's acknowledgements of rows of ours: they are done.
void FakeSynchRounds::takeAcknowledgements(const JsonArray& list)
{
    // Each acknowledgement with a positive bbtableid records the service key that the program
    // reports for its row, so later uploads and askIfMissing find it. Every acknowledgement, keyed
    // or not, clears the queued entries that carry its dblogid.
    QSet<qint32> done;
    for (const JsonValue& v : list) {
        const JsonObject* ack = v.object();
        if (!ack)
            continue;
        const QString table = ack->value(QStringLiteral("tablename")).toString();
        const qint32 local = qint32(ack->value(QStringLiteral("bbtableid")).toInt());
        if (local > 0)
            m_serviceKeyOfLocal.insert(localName(table, local), qint32(ack->value(QStringLiteral("tableid")).toInt()));
        done.insert(qint32(ack->value(QStringLiteral("dblogid")).toInt()));
    }
    m_pending.removeIf([&](const Outgoing& o) { return done.contains(o.dblogid); });
}

FakeService::Reply FakeSynchRounds::handle(const FakeService::Request& request)
{
    // Credentials are checked before anything is parsed, and a failure changes no state.
    if (!m_service.credentialsMatch(request))
        return FakeService::failure(QStringLiteral("Login failed"));
    const JsonValue message = parseJSON(request.mydata);
    const JsonValue data = message.isObject() ? message.object()->value(QStringLiteral("data")) : JsonValue();
    if (!data.isObject())
        return FakeService::failure(QStringLiteral("No data"));
    // The lower-cased copy is kept for tests, even when the message has neither uploads nor
    // acknowledgements.
    messages << std::static_pointer_cast<JsonObject>(lowered(*data.object()));

    JsonArrayPtr acks = JsonArray::create();
    JsonArrayPtr requests = JsonArray::create();
    JsonArrayPtr updates = JsonArray::create();
    const JsonObject& d = *data.object();

    const JsonArray* uploads = d.value(QStringLiteral("logupdates")).array();
    const JsonArray* acknowledged = d.value(QStringLiteral("acknowledgements")).array();
    // With merging on, acknowledgements go first, so a change the program acknowledges in this
    // message no longer counts as pending and its upload replaces the row as sent. Without
    // merging, they go after the uploads. An upload of a row that this message first acknowledges
    // then finds no service key yet and gets a new one.
    if (acknowledged && mergeUploads)
        takeAcknowledgements(*acknowledged);
    if (uploads)
        for (const JsonValue& v : *uploads)
            if (v.object())
                takeUpload(*v.object(), *acks, *requests);
    if (acknowledged && !mergeUploads)
        takeAcknowledgements(*acknowledged);
    // Rows of ours the program asked for go out again.
    if (const JsonArray* list = d.value(QStringLiteral("requests")).array()) {
        // A requested row goes out again as a fresh "U" with no changed columns. This happens only
        // when the row is held and nothing for that key is queued yet, whether an update or a
        // deletion.
        for (const JsonValue& v : *list) {
            const JsonObject* req = v.object();
            if (!req)
                continue;
            const QString table = req->value(QStringLiteral("tablename")).toString();
            const qint32 key = qint32(req->value(QStringLiteral("tableid")).toInt());
            const JsonObjectPtr row = m_rows.value(table).value(key);
            const bool queued = std::any_of(m_pending.begin(), m_pending.end(), [&](const Outgoing& o) {
                return o.table == table && o.serviceKey == key;
            });
            if (row && !queued)
                m_pending.append({m_nextLogId++, table, QStringLiteral("U"), key, row, {}});
        }
    }
    // askFor is used once and then emptied.
    for (const auto& [table, local] : askFor) {
        JsonObjectPtr req = JsonObject::create();
        req->add(QStringLiteral("tablename"), table);
        req->add(QStringLiteral("bbtableid"), qint64(local));
        requests->append(req);
    }
    askFor.clear();

    // With 5 entries queued and updatesPerReply 2, each reply carries the first two until they are
    // acknowledged.
    int sent = 0;
    for (const Outgoing& o : m_pending) {
        if (updatesPerReply > 0 && sent >= updatesPerReply)
            break;
        JsonObjectPtr u = JsonObject::create();
        u->add(QStringLiteral("tablename"), o.table);
        u->add(QStringLiteral("logtype"), o.logtype);
        u->add(QStringLiteral("dblogid"), qint64(o.dblogid));
        u->add(QStringLiteral("tableid"), qint64(o.serviceKey));
        if (o.values)
            u->add(QStringLiteral("values"), o.values);
        updates->append(u);
        ++sent;
    }

    // The reply always holds all three arrays, empty or not, inside the service's standard success
    // object.
    JsonObjectPtr replyData = JsonObject::create();
    replyData->add(QStringLiteral("requests"), requests);
    replyData->add(QStringLiteral("acknowledgements"), acks);
    replyData->add(QStringLiteral("logupdates"), updates);
    JsonObjectPtr reply = FakeService::success();
    reply->add(QStringLiteral("data"), replyData);
    return FakeService::Reply::json(reply);
}
