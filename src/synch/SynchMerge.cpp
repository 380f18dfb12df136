#include "synch/SynchMerge.h"

#include "bookings/CancelLog.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/Transaction.h"
#include "records/DailyRate.h"
#include "records/DbLog.h"
#include "synch/JSON.h"

#include <QElapsedTimer>
#include <QHash>
#include <QStringList>

namespace {

QString keyOf(const QString& table, qint32 key)
{
    return table + QLatin1Char('_') + QString::number(key);
}

// A member of values by its lower-case name, whatever case the sender used.
const JsonValue* member(const JsonObject& values, const QString& lowerName)
{
    if (const JsonValue* v = values.find(lowerName))
        return v;
    for (const auto& [name, value] : values)
        if (name.compare(lowerName, Qt::CaseInsensitive) == 0)
            return &value;
    return nullptr;
}

qint32 toKey(const JsonValue& v)
{
    const qint64 n = v.toInt();
    return n > 0 && n <= 0x7fffffff ? qint32(n) : 0;
}

// The calendar day of a stored date, without going through the time zone.
QDate dayOf(const QString& stored)
{
    return QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd"));
}

JsonArray* arrayMember(const JsonObject& o, const QString& name, bool& wrongShape)
{
    const JsonValue* v = o.find(name);
    if (!v || v->isNull() || v->isEmpty())
        return nullptr;
    if (!v->isArray())
        wrongShape = true;
    return v->array();
}

} // namespace

SynchMerge::SynchMerge(Database& db)
    : requestedRecords(JsonArray::create()), outLogUpdates(JsonArray::create()),
      outAcknowledgements(JsonArray::create()), outRequests(JsonArray::create()), m_db(db)
{
}

void SynchMerge::failure(const QString& text)
{
    if (reportFailure)
        reportFailure(text);
}

void SynchMerge::say(const QString& text)
{
    if (progress)
        progress(text);
}

void SynchMerge::refused(const QString& text)
{
    if (reportRefused)
        reportRefused(text);
}

int SynchMerge::journalCount()
{
    return m_db.scalar(QStringLiteral("select count(*) as cnt from dblog")).toInt();
}

bool SynchMerge::moreToSynch()
{
    if (!outLogUpdates->isEmpty() || !outAcknowledgements->isEmpty() || !outRequests->isEmpty())
        return true;
    return m_db.scalar(QStringLiteral("select 1 from dblog limit 1")).isValid();
}

void SynchMerge::buildLogUpdates()
{
    outLogUpdates = JsonArray::create();
    for (const JsonValue& v : *requestedRecords)
        outLogUpdates->append(v);

    struct Row {
        qint32 logid;
        QString logtype;
        QString sentTable;
        QString table;  // checked; empty for a name that is no journaled table
        qint32 key;
    };
    QList<Row> rows;
    {
        Recordset rs = m_db.query(QStringLiteral("select logid, logtype, tablename, bbtableid from dblog order by logid limit ?"),
                                  {logLimit + 1});
        QSet<QString> seen;
        for (; !rs.eof(); rs.moveNext()) {
            Row row{qint32(rs.value(0).toLongLong()), rs.value(1).toString(), rs.value(2).toString(), QString(),
                    qint32(rs.value(3).toLongLong())};
            row.table = SynchTables::checkedName(row.sentTable);
            const QString record = keyOf(row.sentTable.toLower(), row.key);
            if (seen.contains(record))
                continue;
            seen.insert(record);
            rows.append(row);
        }
    }

    // The records, read a few hundred at a time per table rather than one by one.
    QHash<QString, QList<qint32>> wanted;
    for (const Row& row : rows)
        if (!row.table.isEmpty() && row.logtype != QLatin1String("D"))
            wanted[row.table].append(row.key);
    QHash<QString, JsonValue> records;  // "table_key" -> values
    QHash<qint32, double> avgRates;     // guest key -> average nightly rate
    constexpr int chunk = 300;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const QString& table = it.key();
        const QString keyColumn = QStringLiteral("bb") + table + QStringLiteral("id");
        for (qsizetype from = 0; from < it->size(); from += chunk) {
            const QList<qint32> keys = it->mid(from, chunk);
            QVariantList params;
            QStringList marks;
            for (qint32 k : keys) {
                params << k;
                marks << QStringLiteral("?");
            }
            const QString in = marks.join(QLatin1Char(','));
            Recordset rs = m_db.query(QStringLiteral("select * from %1 where %2 in (%3)").arg(table, keyColumn, in), params);
            QElapsedTimer clock;
            clock.start();
            const JsonValue list = recordsetToCollection(rs, true);
            jsonNs += clock.nsecsElapsed();
            if (!list.isArray())
                throw DbError(QStringLiteral("Could not read %1 rows").arg(table));
            for (const JsonValue& values : *list.array())
                if (const JsonValue* k = values.object() ? member(*values.object(), keyColumn) : nullptr)
                    records.insert(keyOf(table, qint32(k->toInt())), values);
            if (table == QLatin1String("guest")) {
                Recordset avg = m_db.query(QStringLiteral("select guest.bbguestid, avg(roomrate) from guest, dailyrate"
                                                          " where guest.bbbookingid = dailyrate.bbbookingid"
                                                          " and guest.bbroomid = dailyrate.bbroomid"
                                                          " and guest.bbguestid in (%1) group by guest.bbguestid")
                                               .arg(in),
                                           params);
                for (; !avg.eof(); avg.moveNext())
                    avgRates.insert(qint32(avg.value(0).toLongLong()), avg.value(1).toDouble());
            }
        }
    }

    Transaction t(m_db);
    for (const Row& row : rows) {
        if (row.table.isEmpty()) {
            // Names no record that can be sent or acknowledged.
            clearDbLog(m_db, row.sentTable, row.key);
            continue;
        }
        JsonObjectPtr update = JsonObject::create();
        update->add(QStringLiteral("logtype"), row.logtype);
        update->add(QStringLiteral("dblogid"), QString::number(row.logid));
        update->add(QStringLiteral("tablename"), row.table);
        update->add(QStringLiteral("bbtableid"), QString::number(row.key));
        if (row.logtype != QLatin1String("D")) {
            const JsonValue values = records.value(keyOf(row.table, row.key));
            if (!values.isObject()) {
                // The record is gone: nothing to send, ever.
                clearDbLog(m_db, row.table, row.key);
                continue;
            }
            if (row.table == QLatin1String("guest"))
                values.object()->set(QStringLiteral("avgrate"), avgRates.value(row.key, 0.0));
            update->add(QStringLiteral("values"), values);
        }
        outLogUpdates->append(update);
    }
    t.commit();
}

QString SynchMerge::buildMessage() const
{
    JsonObjectPtr data = JsonObject::create();
    data->add(QStringLiteral("logupdates"), outLogUpdates);
    data->add(QStringLiteral("acknowledgements"), outAcknowledgements);
    data->add(QStringLiteral("requests"), outRequests);
    JsonObjectPtr message = JsonObject::create();
    message->add(QStringLiteral("data"), data);
    QElapsedTimer clock;
    clock.start();
    QString text = toJSON(message);
    jsonNs += clock.nsecsElapsed();
    return text;
}

bool SynchMerge::processReply(const QString& replyText)
{
    journalRowsCleared = 0;
    updatesApplied = 0;
    QElapsedTimer clock;
    clock.start();
    const JsonValue reply = parseJSON(replyText);
    jsonNs += clock.nsecsElapsed();
    if (!reply.isObject() && !reply.isArray()) {
        failure(QStringLiteral("Nothing From Server"));
        return false;
    }
    if (!jsonErrorText().isEmpty() || !reply.isObject()) {
        // Part of a reply is no reply: applying the rest could lose what was cut.
        failure(QStringLiteral("Unreadable reply from server"));
        return false;
    }
    const JsonObject& o = *reply.object();
    if (!o.value(QStringLiteral("success")).toBool()) {
        const JsonValue error = o.value(QStringLiteral("error"));
        QString code, message;
        if (error.isObject()) {
            code = error.object()->value(QStringLiteral("code")).toString();
            message = error.object()->value(QStringLiteral("message")).toString();
        }
        failure(code + QStringLiteral(" - ") + message);
        return false;
    }
    const JsonValue data = o.value(QStringLiteral("data"));
    if (!data.isObject()) {
        failure(QStringLiteral("Reply from server without data"));
        return false;
    }
    bool wrongShape = false;
    const JsonArray* requests = arrayMember(*data.object(), QStringLiteral("requests"), wrongShape);
    const JsonArray* acks = arrayMember(*data.object(), QStringLiteral("acknowledgements"), wrongShape);
    const JsonArray* updates = arrayMember(*data.object(), QStringLiteral("logupdates"), wrongShape);
    if (wrongShape) {
        failure(QStringLiteral("Reply from server of the wrong shape"));
        return false;
    }
    try {
        Transaction t(m_db);
        say(QStringLiteral("Processing server requests..."));
        answerServerRequests(requests);
        say(QStringLiteral("Processing server acknowledgements..."));
        applyServerAcknowledgements(acks);
        say(QStringLiteral("Processing server updates..."));
        applyServerUpdates(updates);
        t.commit();
    } catch (const std::exception& e) {
        // The cycle's changes went back with the transaction; the service sends
        // its updates again because none of them was acknowledged.
        outAcknowledgements = JsonArray::create();
        outRequests = JsonArray::create();
        failure(QStringLiteral("Could not store the server updates: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void SynchMerge::answerServerRequests(const JsonArray* requests)
{
    requestedRecords = JsonArray::create();
    if (!requests)
        return;
    QSet<QString> seen;
    for (const JsonValue& item : *requests) {
        const JsonObject* request = item.object();
        if (!request)
            continue;
        const QString sent = request->value(QStringLiteral("tablename")).toString();
        const qint32 key = qint32(request->value(QStringLiteral("bbtableid")).toInt());
        if (seen.contains(keyOf(sent, key)))
            continue;
        seen.insert(keyOf(sent, key));
        const QString table = SynchTables::checkedName(sent);
        Recordset rs;
        if (!table.isEmpty())
            rs = m_db.query(QStringLiteral("select * from %1 where bb%1id = ?").arg(table), {key});
        if (table.isEmpty() || rs.eof()) {
            failure(QStringLiteral("Could not find server requested record for local table: ") + sent.left(40) +
                    QStringLiteral(" / ID: ") + QString::number(key));
            continue;
        }
        JsonObjectPtr update = JsonObject::create();
        update->add(QStringLiteral("logtype"), QStringLiteral("U"));
        update->add(QStringLiteral("dblogid"), QStringLiteral("0"));
        update->add(QStringLiteral("tablename"), table);
        update->add(QStringLiteral("values"), recordsetToCollection(rs, false));
        requestedRecords->append(update);
    }
}

void SynchMerge::applyServerAcknowledgements(const JsonArray* acknowledgements)
{
    if (!acknowledgements)
        return;
    struct Ack {
        qint32 serviceKey;
        qint32 localKey;
        qint64 dblogid;
    };
    QHash<QString, QList<Ack>> byTable;
    QList<QString> order;
    for (const JsonValue& item : *acknowledgements) {
        const JsonObject* ack = item.object();
        if (!ack)
            continue;
        const QString sent = ack->value(QStringLiteral("tablename")).toString();
        const QString table = SynchTables::checkedName(sent);
        if (table.isEmpty()) {
            refused(QStringLiteral("Acknowledgement for unknown table ignored: ") + sent.left(40));
            continue;
        }
        if (!byTable.contains(table))
            order << table;
        byTable[table].append({qint32(ack->value(QStringLiteral("tableid")).toInt()),
                               qint32(ack->value(QStringLiteral("bbtableid")).toInt()),
                               ack->value(QStringLiteral("dblogid")).toInt()});
    }
    // A few hundred at a time: a reply to a full re-send acknowledges thousands.
    constexpr int chunk = 200;
    for (const QString& table : order) {
        const QList<Ack>& acks = byTable.value(table);
        for (qsizetype from = 0; from < acks.size(); from += chunk) {
            const QList<Ack> part = acks.mid(from, chunk);
            QStringList whens, keys;
            QVariantList caseParams, keyParams;
            for (const Ack& a : part) {
                if (a.serviceKey <= 0)
                    continue;  // a deletion's acknowledgement has no row to key
                whens << QStringLiteral("when ? then ?");
                caseParams << a.localKey << a.serviceKey;
                keys << QStringLiteral("?");
                keyParams << a.localKey;
            }
            if (!whens.isEmpty())
                m_db.execute(QStringLiteral("update %1 set %1id = case bb%1id %2 end where bb%1id in (%3)")
                                 .arg(table, whens.join(QLatin1Char(' ')), keys.join(QLatin1Char(','))),
                             caseParams + keyParams);
            // Only the rows that went up: a change made after the message was
            // built has a later logid and must still be sent.
            QStringList tuples;
            QVariantList logParams;
            for (const Ack& a : part) {
                tuples << QStringLiteral("(?,?,?)");
                logParams << table << a.localKey << a.dblogid;
            }
            m_db.execute(QStringLiteral("with v(t, k, l) as (values %1) delete from dblog where logid in"
                                        " (select dblog.logid from dblog, v where dblog.tablename = v.t"
                                        " and dblog.bbtableid = v.k and dblog.logid <= v.l)")
                             .arg(tuples.join(QLatin1Char(','))),
                         logParams);
            journalRowsCleared += m_db.changes();
        }
    }
}

void SynchMerge::addAcknowledgement(const QString& table, qint32 dblogid, qint32 tableid, qint32 bbtableid)
{
    JsonObjectPtr ack = JsonObject::create();
    ack->add(QStringLiteral("tablename"), table);
    ack->add(QStringLiteral("dblogid"), qint64(dblogid));
    ack->add(QStringLiteral("tableid"), qint64(tableid));
    ack->add(QStringLiteral("bbtableid"), qint64(bbtableid));
    outAcknowledgements->append(ack);
}

void SynchMerge::addRequest(const QString& table, qint32 tableid)
{
    JsonObjectPtr request = JsonObject::create();
    request->add(QStringLiteral("tablename"), table);
    request->add(QStringLiteral("tableid"), qint64(tableid));
    outRequests->append(request);
}

void SynchMerge::applyServerUpdates(const JsonArray* updates)
{
    outAcknowledgements = JsonArray::create();
    outRequests = JsonArray::create();
    m_localIds.clear();
    m_stays.clear();
    m_roomsWithNights.clear();
    if (!updates)
        return;
    const qsizetype n = updates->count();
    QList<bool> done(n, false);
    QSet<QString> requested;
    QSet<QString> waiting;
    bool applied = true;
    while (applied) {
        applied = false;
        for (qsizetype i = 0; i < n; ++i) {
            if (done[i])
                continue;
            const JsonObject* update = updates->at(i).object();
            if (!update) {
                done[i] = true;
                continue;
            }
            const QString sent = update->value(QStringLiteral("tablename")).toString();
            const QString table = SynchTables::checkedName(sent);
            const QString type = update->value(QStringLiteral("logtype")).toString();
            const qint32 dblogid = qint32(update->value(QStringLiteral("dblogid")).toInt());
            const qint32 serviceKey = toKey(update->value(QStringLiteral("tableid")));
            if (table.isEmpty()) {
                refused(QStringLiteral("Server update for unknown table refused: ") + sent.left(40));
                done[i] = true;
                continue;
            }
            if (serviceKey == 0) {
                // Key 0 names the local rows not yet uploaded.
                refused(QStringLiteral("Server update without a service key refused: ") + table);
                done[i] = true;
                continue;
            }
            if (type == QLatin1String("D")) {
                if (table == QLatin1String("guest") || table == QLatin1String("booking"))
                    deleteBookingRecord(table, serviceKey);
                else
                    m_db.execute(QStringLiteral("delete from %1 where %1id = ?").arg(table), {serviceKey});
                if (auto it = m_localIds.find(table); it != m_localIds.end())
                    it->remove(serviceKey);
                addAcknowledgement(table, dblogid, serviceKey, 0);
                ++updatesApplied;
                done[i] = true;
                continue;
            }
            const JsonValue values = update->value(QStringLiteral("values"));
            if (!values.isObject()) {
                refused(QStringLiteral("Server update without values refused: ") + table);
                done[i] = true;
                continue;
            }
            const QString updateKey = keyOf(table, serviceKey);
            bool waitingAlready = waiting.contains(updateKey);
            switch (applyWrite(table, dblogid, serviceKey, *values.object(), requested, waitingAlready)) {
            case Write::Done:
                done[i] = true;
                applied = true;
                ++updatesApplied;
                break;
            case Write::Refused:
                done[i] = true;
                break;
            case Write::Waiting:
                if (waitingAlready)
                    waiting.insert(updateKey);
                break;
            }
        }
    }
}

SynchMerge::Write SynchMerge::applyWrite(const QString& table, qint32 dblogid, qint32 serviceKey, JsonObject& values,
                                         QSet<QString>& requested, bool& waitingAlready)
{
    bool complete = true;
    // Copy the member list: references are replaced in place as they resolve.
    const QList<JsonObject::Member> members = values.members();
    for (const auto& [name, value] : members) {
        const JsonObject* reference = value.object();
        if (!reference)
            continue;
        const QString sent = reference->value(QStringLiteral("table")).toString();
        const QString refTable = SynchTables::checkedName(sent);
        const qint32 refKey = toKey(reference->value(QStringLiteral("tableid")));
        if (refTable.isEmpty() || refKey == 0) {
            refused(QStringLiteral("Server update of %1 with an unusable reference refused: %2")
                        .arg(table, name.left(40)));
            return Write::Refused;
        }
        const qint32 local = getLocalId(refTable, refKey);
        if (local == -1) {
            complete = false;
            if (!waitingAlready) {
                if (!requested.contains(keyOf(refTable, refKey))) {
                    requested.insert(keyOf(refTable, refKey));
                    addRequest(refTable, refKey);
                }
                waitingAlready = true;
            }
            continue;
        }
        values.set(name, qint64(local));
    }
    if (!complete)
        return Write::Waiting;

    if (table == QLatin1String("guest"))
        moveGuestDailyRates(values, serviceKey);
    qint32 localKey = 0;
    if (!writeRecord(table, serviceKey, values, localKey))
        return Write::Refused;
    addAcknowledgement(table, dblogid, serviceKey, localKey);
    if (table == QLatin1String("booking"))
        markNewBooking(localKey);
    else if (table == QLatin1String("guest"))
        updateDailyRates(values);
    return Write::Done;
}

const QList<SynchTables::Column>& SynchMerge::getFieldNames(const QString& table)
{
    auto it = m_fieldNameCache.find(table);
    if (it == m_fieldNameCache.end())
        it = m_fieldNameCache.insert(table, SynchTables::columnsOf(m_db, table));
    return *it;
}

bool SynchMerge::writeRecord(const QString& table, qint32 serviceKey, JsonObject& values, qint32& localKey)
{
    const QString localKeyColumn = QStringLiteral("bb") + table + QStringLiteral("id");
    const QString serviceKeyColumn = table + QStringLiteral("id");
    const QList<SynchTables::Column>& columns = getFieldNames(table);

    localKey = getLocalId(table, serviceKey);
    const bool isNew = localKey == -1;

    QStringList names;
    QVariantList params;
    for (const SynchTables::Column& c : columns) {
        if (c.lower == localKeyColumn)
            continue;
        if (c.lower == serviceKeyColumn) {
            names << c.lower;
            params << serviceKey;
            continue;
        }
        const JsonValue* v = member(values, c.lower);
        if (!v)
            continue;  // an existing row keeps the column, a new one gets its default
        QVariant converted;
        if (!SynchTables::convert(c, *v, converted)) {
            refused(QStringLiteral("Server update of %1 %2 with an unusable %3 refused").arg(table).arg(serviceKey).arg(c.name));
            return false;
        }
        names << c.lower;
        params << converted;
    }

    if (isNew) {
        // The local key the service remembers from an earlier upload, unless
        // another row holds it by now.
        if (const JsonValue* sentKey = member(values, localKeyColumn)) {
            const qint32 wanted = toKey(*sentKey);
            if (wanted > 0 && lookupField(table, localKeyColumn, localKeyColumn, wanted) == -1) {
                names << localKeyColumn;
                params << wanted;
            }
        }
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        m_db.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                         .arg(table, names.join(QStringLiteral(", ")), marks.join(QLatin1Char(','))),
                     params);
        localKey = qint32(m_db.lastInsertId());
        m_localIds[table].insert(serviceKey, localKey);
    } else {
        QStringList sets;
        for (const QString& name : names)
            sets << name + QStringLiteral(" = ?");
        params << localKey;
        m_db.execute(QStringLiteral("update %1 set %2 where %3 = ?").arg(table, sets.join(QStringLiteral(", ")), localKeyColumn),
                     params);
    }
    values.set(localKeyColumn, qint64(localKey));
    if (table == QLatin1String("booking")) {
        // Its stay, for the nights of its rooms that follow.
        const int from = names.indexOf(QStringLiteral("fromdate"));
        const int to = names.indexOf(QStringLiteral("todate"));
        if (from >= 0 && to >= 0)
            m_stays.insert(localKey, {dayOf(params[from].toString()), dayOf(params[to].toString()), isNew});
        else
            m_stays.remove(localKey);
    }
    return true;
}

qint32 SynchMerge::lookupField(const QString& table, const QString& keyColumn, const QString& resultColumn, qint32 id)
{
    const QVariant v = m_db.scalar(QStringLiteral("select %1 from %2 where %3 = ? limit 1").arg(resultColumn, table, keyColumn),
                                   {id});
    return v.isValid() && !v.isNull() ? qint32(v.toLongLong()) : -1;
}

qint32 SynchMerge::getLocalId(const QString& table, qint32 serviceKey)
{
    auto it = m_localIds.find(table);
    if (it == m_localIds.end()) {
        // One read per table instead of one per reference: a reply can carry thousands.
        QHash<qint32, qint32> ids;
        Recordset rs = m_db.query(QStringLiteral("select %1id, bb%1id from %1 where %1id <> 0 order by bb%1id").arg(table));
        for (; !rs.eof(); rs.moveNext()) {
            const qint32 service = qint32(rs.value(0).toLongLong());
            if (!ids.contains(service))
                ids.insert(service, qint32(rs.value(1).toLongLong()));
        }
        it = m_localIds.insert(table, ids);
    }
    return it->value(serviceKey, -1);
}

qint32 SynchMerge::getServerId(const QString& table, qint32 localKey)
{
    return lookupField(table, QStringLiteral("bb") + table + QStringLiteral("id"), table + QStringLiteral("id"), localKey);
}

void SynchMerge::deleteBookingRecord(const QString& table, qint32 serviceKey)
{
    const QString kind = table.left(1).toUpper();
    Recordset rs = m_db.query(QStringLiteral("select * from %1 where %1id = ?").arg(table), {serviceKey});
    if (rs.eof())
        return;
    const QVariant localKey = rs.value(QStringLiteral("bb") + table + QStringLiteral("id"));
    if (!isLink)
        CancelLog::deleteRecord(m_db, rs, kind, QStringLiteral("synch"));
    m_db.execute(QStringLiteral("delete from %1 where bb%1id = ?").arg(table), {localKey});
    m_stays.remove(qint32(localKey.toLongLong()));
}

void SynchMerge::moveGuestDailyRates(const JsonObject& values, qint32 serviceKey)
{
    if (getLocalId(QStringLiteral("guest"), serviceKey) == -1)
        return;  // a new guest row has no nights to take along
    const QVariant previous =
        m_db.scalar(QStringLiteral("select bbbookingid from guest where guestid = ? limit 1"), {serviceKey});
    const JsonValue* booking = member(values, QStringLiteral("bbbookingid"));
    const JsonValue* room = member(values, QStringLiteral("bbroomid"));
    if (!previous.isValid() || !booking || !room)
        return;
    const qint64 newBooking = booking->toInt();
    if (previous.toLongLong() == newBooking)
        return;
    m_db.execute(QStringLiteral("update dailyrate set bbbookingid = ? where bbbookingid = ? and bbroomid = ?"),
                 {newBooking, previous, room->toInt()});
    m_roomsWithNights.insert(QString::number(newBooking) + QLatin1Char('_') + QString::number(room->toInt()));
}

void SynchMerge::updateDailyRates(const JsonObject& values)
{
    const JsonValue* bookingValue = member(values, QStringLiteral("bbbookingid"));
    const JsonValue* roomValue = member(values, QStringLiteral("bbroomid"));
    const qint32 booking = bookingValue ? qint32(bookingValue->toInt()) : 0;
    const qint32 room = roomValue ? qint32(roomValue->toInt()) : 0;
    const QString roomKey = QString::number(booking) + QLatin1Char('_') + QString::number(room);

    Stay stay;
    if (auto it = m_stays.find(booking); it != m_stays.end()) {
        stay = *it;
    } else {
        Recordset rs = m_db.query(QStringLiteral("select fromdate, todate from booking where bbbookingid = ?"), {booking});
        if (rs.eof())
            return;
        stay = {dayOf(rs.value(0).toString()), dayOf(rs.value(1).toString()), false};
    }

    // A booking written by this reply has no nights of its own yet.
    QSet<QString> localNights;
    if (!stay.isNew || m_roomsWithNights.contains(roomKey)) {
        Recordset rs = m_db.query(QStringLiteral("select caldate from dailyrate where bbbookingid = ? and bbroomid = ?"),
                                  {booking, room});
        for (; !rs.eof(); rs.moveNext())
            localNights.insert(rs.value(0).toString().left(10));
        m_db.execute(QStringLiteral("delete from dailyrate where bbbookingid = ? and bbroomid = ? and (caldate < ? or caldate >= ?)"),
                     {booking, room, stay.from.toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
                      stay.to.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))});
    }
    m_roomsWithNights.insert(roomKey);

    QHash<QString, double> serviceRates;
    if (const JsonValue* rates = member(values, QStringLiteral("dailyrates")); rates && rates->isArray()) {
        for (const JsonValue& night : *rates->array()) {
            const JsonObject* o = night.object();
            if (!o)
                continue;
            const JsonValue rate = o->value(QStringLiteral("roomrate"));
            serviceRates.insert(o->value(QStringLiteral("caldate")).toString().left(10),
                                rate.isNumber() ? rate.toDouble() : leadingNumber(rate.toString()));
        }
    }
    // The missing nights in one statement (a few hundred at most per statement).
    QVariantList params;
    QStringList tuples;
    auto flush = [&] {
        if (tuples.isEmpty())
            return;
        m_db.execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) values ") +
                         tuples.join(QLatin1Char(',')),
                     params);
        tuples.clear();
        params.clear();
    };
    for (QDate d = stay.from; d.isValid() && d < stay.to; d = d.addDays(1)) {
        const QString day = d.toString(QStringLiteral("yyyy-MM-dd"));
        if (localNights.contains(day))
            continue;
        tuples << QStringLiteral("(?,?,?,?)");
        params << day + QStringLiteral(" 00:00:00") << booking << room << roundAmount(serviceRates.value(day, 0.0));
        if (tuples.size() == 200)
            flush();
    }
    flush();
}

void SynchMerge::markNewBooking(qint32 bookingKey)
{
    m_db.execute(QStringLiteral("insert into newbooking (bbbookingid) select ? where not exists"
                                " (select 1 from newbooking where bbbookingid = ?)"),
                 {bookingKey, bookingKey});
    NewData = true;
}

bool SynchMerge::checkProgress(const QString& message)
{
    const bool same = message == m_lastMessage;
    m_lastMessage = message;
    if (same && journalRowsCleared == 0 && updatesApplied == 0) {
        failure(QStringLiteral("No progress: the server did not take the changes sent"));
        return false;
    }
    return true;
}
