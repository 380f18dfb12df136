#include "synch/SynchMerge.h"

#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/ExactAggregates.h"
#include "platform/Transaction.h"
#include "records/DbLog.h"
#include "records/RecordStore.h"
#include "synch/JSON.h"
#include "synch/SynchMergeDetail.h"

#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

using namespace SynchMergeDetail;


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
    return journalHasRows(m_db);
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
        qint32 serviceKey;  // of a removal
        qint64 upTo;        // the record's last row read
    };
    QList<Row> rows;
    m_sentRows.clear();
    m_sentFullResend = false;
    {
        // The rows sent, in logid order: a row after the last of them (logid
        // only grows) is a change the message misses, saved since or left for
        // a later round. An empty journal sends none: whatever is there later came after.
        m_sentUpTo = 0;
        Recordset rs = m_db.query(
            QStringLiteral("select logid, logtype, tablename, bbtableid, tableid from dblog order by logid limit ?"),
            {logLimit + 1});
        QHash<std::pair<QString, qint32>, qsizetype> seen;  // record -> its place in rows
        for (; !rs.eof(); rs.moveNext()) {
            m_sentUpTo = rs.value(0).toLongLong();
            Row row{qint32(rs.value(0).toLongLong()), rs.value(1).toString(), rs.value(2).toString(), QString(),
                    qint32(rs.value(3).toLongLong()), toKey(rs.value(4).toLongLong()), m_sentUpTo};
            row.table = SynchTables::checkedName(row.sentTable);
            const std::pair<QString, qint32> record{row.sentTable.toLower(), row.key};
            if (const auto it = seen.constFind(record); it != seen.cend()) {
                rows[*it].upTo = m_sentUpTo;
                continue;
            }
            seen.insert(record, rows.size());
            rows.append(row);
        }
    }

    // The records, read a few hundred at a time per table rather than one by one.
    QHash<QString, QList<qint32>> wanted;
    for (const Row& row : rows)
        if (!row.table.isEmpty() && row.logtype != QLatin1String("D"))
            wanted[row.table].append(row.key);
    // Each record goes into the message as the text it is sent as: thousands of
    // records need no dictionaries built, written out and freed again.
    QHash<std::pair<QString, qint32>, JsonValue> records;  // table and key -> values
    constexpr int chunk = 300;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const QString& table = it.key();
        const QString keyColumn = QStringLiteral("bb") + table + QStringLiteral("id");
        for (qsizetype from = 0; from < it->size(); from += chunk) {
            const QList<qint32> keys = it->mid(from, chunk);
            QVariantList params;
            for (qint32 k : keys)
                params << k;
            const QString in = RecordStore::parameterMarks(params.size());
            // A guest goes up with the average rate of its nights, read with
            // its row: over the nights whose rate can be read, since one
            // damaged by another program must not hold back every upload after it.
            const bool guests = table == QLatin1String("guest");
            const QString averageRate =
                guests ? QStringLiteral(", (select exact_avg(%1) from dailyrate where dailyrate.bbbookingid ="
                                        " guest.bbbookingid and dailyrate.bbroomid = guest.bbroomid)")
                             .arg(ExactAggregates::readableNumber(QStringLiteral("roomrate")))
                       : QString();
            Recordset rs = m_db.query(
                QStringLiteral("select *%4 from %1 where %2 in (%3)").arg(table, keyColumn, in, averageRate),
                params);
            const int columns = rs.fieldCount() - (guests ? 1 : 0);
            QStringList names;
            int keyIndex = -1;
            int serviceKeyIndex = -1;
            for (int i = 0; i < columns; ++i) {
                names << rs.fieldName(i);
                if (names.last().compare(keyColumn, Qt::CaseInsensitive) == 0)
                    keyIndex = i;
                else if (names.last().compare(table + QStringLiteral("id"), Qt::CaseInsensitive) == 0)
                    serviceKeyIndex = i;
            }
            if (keyIndex < 0)
                throw DbError(QStringLiteral("Could not read %1 rows").arg(table));
            QElapsedTimer clock;
            clock.start();
            // The chunk's records share one text; each value is its slice.
            QString text;
            QList<std::tuple<qint32, qsizetype, qsizetype>> slices;  // key, from, length
            for (; !rs.eof(); rs.moveNext()) {
                const qint32 key = qint32(rs.value(keyIndex).toLongLong());
                QList<std::pair<QString, JsonValue>> extra;
                if (serviceKeyIndex >= 0 && keySentAsRead(rs, serviceKeyIndex))
                    extra.append({names[serviceKeyIndex], storedKey(rs, serviceKeyIndex).value_or(0)});
                if (guests)  // 0 for a guest without a night that can be read
                    extra.append({QStringLiteral("avgrate"), rs.number(columns).value_or(0.0)});
                const qsizetype start = text.size();
                appendRecordJSON(text, rs, names, extra);
                slices.append({key, start, text.size() - start});
            }
            for (const auto& [key, start, length] : slices)
                records.insert({table, key}, JsonValue::encoded(text, start, length));
            jsonNs += clock.nsecsElapsed();
        }
    }

    // The updates too go out as one text, each its slice of it.
    QString text;
    QList<std::pair<qsizetype, qsizetype>> slices;
    // A row dropped goes by its own logid: the row another PC wrote for the
    // record since the journal was read (its removal) still goes up.
    const auto dropRow = [this](const Row& row) {
        m_db.execute(QStringLiteral("delete from dblog where logid = ?"), {row.logid});
    };
    ImmediateTransaction t(m_db);
    for (const Row& row : rows) {
        if (row.table.isEmpty()) {
            // Names no record that can be sent or acknowledged.
            dropRow(row);
            continue;
        }
        const bool deletion = row.logtype == QLatin1String("D");
        const JsonValue values = deletion ? JsonValue() : records.value({row.table, row.key});
        if (!deletion && values.isEmpty()) {
            // The record is gone: nothing to send, ever.
            dropRow(row);
            continue;
        }
        const char type = deletion ? 'D' : row.logtype.compare(u"I", Qt::CaseInsensitive) == 0 ? 'I' : 'U';
        m_sentRows[row.table].insert(row.key, {row.upTo, type, row.serviceKey});
        m_sentFullResend = m_sentFullResend || type == 'I';
        const qsizetype start = text.size();
        JsonObjectWriter update(text);
        update.add(u"logtype", row.logtype)
            .add(u"dblogid", QString::number(row.logid))
            .add(u"tablename", row.table)
            .add(u"bbtableid", QString::number(row.key));
        if (!deletion)
            update.add(u"values", values);
        update.end();
        slices.append({start, text.size() - start});
    }
    t.commit();
    for (const auto& [start, length] : slices)
        outLogUpdates->append(JsonValue::encoded(text, start, length));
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

bool SynchMerge::processReply(const QByteArray& replyText)
{
    journalRowsCleared = 0;
    updatesApplied = 0;
    QElapsedTimer clock;
    clock.start();
    // The updates are read one by one as they are applied.
    static const QStringList kUpdates{QStringLiteral("data"), QStringLiteral("logupdates")};
    const JsonValue reply = parseJSON(replyText, kUpdates);
    jsonNs += clock.nsecsElapsed();
    if (!reply.isObject() && !reply.isArray()) {
        failure(QStringLiteral("Nothing From Server"));
        return false;
    }
    if (!jsonErrorText().isEmpty() || !reply.isObject()) {
        // Part of a reply is no reply: applying the rest could lose what was cut.
        failure(getString(65748, QStringLiteral("The service's reply could not be read.")));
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
        failure(getString(65827, QStringLiteral("The service's reply holds no data.")));
        return false;
    }
    bool wrongShape = false;
    const JsonArray* requests = arrayMember(*data.object(), QStringLiteral("requests"), wrongShape);
    const JsonArray* acks = arrayMember(*data.object(), QStringLiteral("acknowledgements"), wrongShape);
    const JsonArray* updates = arrayMember(*data.object(), QStringLiteral("logupdates"), wrongShape);
    if (wrongShape) {
        failure(getString(65828, QStringLiteral("The service's reply is not in the expected form.")));
        return false;
    }
    bool lockLost = false;
    m_kept.clear();
    // A reply that acknowledges nothing and brings no updates writes nothing:
    // its requests are answered from the file as it stands, with no write
    // lock taken and no commit to flush to the disk.
    const bool writes = (acks && !acks->isEmpty()) || (updates && !updates->isEmpty());
    try {
        std::optional<ImmediateTransaction> t;
        if (writes) {
            t.emplace(m_db);
            // Under the same transaction as what it guards: no other PC's run
            // can take the lock over between this test and the last write.
            lockLost = lockStillHeld && !lockStillHeld();
            if (lockLost)
                throw std::runtime_error(
                    getString(65829, QStringLiteral("Another PC took over the synchronisation lock.")).toStdString());
        }
        say(QStringLiteral("Processing server requests..."));
        answerServerRequests(requests);
        say(QStringLiteral("Processing server acknowledgements..."));
        applyServerAcknowledgements(acks);
        say(QStringLiteral("Processing server updates..."));
        applyServerUpdates(updates);
        if (t)
            t->commit();
    } catch (const std::exception& e) {
        // The cycle's changes went back with the transaction; the service sends
        // its updates again because none of them was acknowledged.
        outAcknowledgements = JsonArray::create();
        outRequests = JsonArray::create();
        m_kept.clear();
        failure(lockLost ? QString::fromUtf8(e.what())
                         : getString(65826, QStringLiteral("The service's updates could not be stored: ")) +
                               errorText(e));
        return false;
    }
    tellKept();
    return true;
}

void SynchMerge::tellKept()
{
    for (const Kept& k : std::exchange(m_kept, {})) {
        const QString record = keyOf(k.table, k.localKey);
        if (!reportKept || m_keptTold.contains(record))
            continue;
        m_keptTold.insert(record);
        const QString text =
            k.removed ? getString(66001, QStringLiteral("Kept the removal made here over the service's copy of "
                                                        "%1 %2 (online number %3)."))
                      : getString(66000, QStringLiteral("Kept the change made here over the service's copy of "
                                                        "%1 %2 (online number %3)."));
        reportKept(text.arg(k.table).arg(k.localKey).arg(k.serviceKey));
    }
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
        // An online key that cannot be read goes as none yet, as in the journal's updates.
        QString unreadKey;
        qint32 keyAsRead = 0;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const bool serviceKey = rs.fieldName(i).compare(table + QStringLiteral("id"), Qt::CaseInsensitive) == 0;
            if (serviceKey && keySentAsRead(rs, i)) {
                unreadKey = rs.fieldName(i);
                keyAsRead = storedKey(rs, i).value_or(0);
            }
        }
        JsonValue values = recordsetToCollection(rs, false);
        if (!unreadKey.isEmpty())
            values.object()->set(unreadKey, keyAsRead);
        update->add(QStringLiteral("values"), values);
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
                               qint32(ack->value(QStringLiteral("bbtableid")).toInt())});
    }
    // Before any message is built nothing tells what went up: an
    // acknowledgement clears every row of its record.
    const bool messageBuilt = m_sentUpTo != std::numeric_limits<qint64>::max();
    // A few hundred at a time: a reply to a full re-send acknowledges thousands.
    constexpr int chunk = 200;
    for (const QString& table : order) {
        const QList<Ack>& acks = byTable.value(table);
        const QHash<qint32, SentRow> sent = m_sentRows.value(table);
        for (qsizetype from = 0; from < acks.size(); from += chunk) {
            const QList<Ack> part = acks.mid(from, chunk);
            QStringList whens;
            QVariantList caseParams, keyParams;
            for (const Ack& a : part) {
                if (a.serviceKey <= 0)
                    continue;  // a deletion's acknowledgement has no row to key
                whens << QStringLiteral("when ? then ?");
                caseParams << a.localKey << a.serviceKey;
                keyParams << a.localKey;
            }
            if (!whens.isEmpty()) {
                m_db.execute(QStringLiteral("update %1 set %1id = case bb%1id %2 end where bb%1id in (%3)")
                                 .arg(table, whens.join(QLatin1Char(' ')),
                                      RecordStore::parameterMarks(keyParams.size())),
                             caseParams + keyParams);
                // A record removed here meanwhile: its removal takes the online
                // key, by which a copy the service sends before it has taken the
                // removal is known.
                if (m_db.changes() < keyParams.size())
                    for (const Ack& a : part)
                        if (a.serviceKey > 0)
                            m_db.execute(QStringLiteral("update dblog set tableid = ? where tablename = ?"
                                                        " and bbtableid = ? and logtype = 'D'"),
                                         {a.serviceKey, table, a.localKey});
            }
            // Only the rows that went up, up to the record's last row this
            // message sent, whatever dblogid the acknowledgement carries (the
            // service may echo another): a change journaled after it (saved
            // since the message was built) must still be sent.
            QStringList tuples;
            QVariantList logParams;
            for (const Ack& a : part) {
                qint64 upTo = std::numeric_limits<qint64>::max();
                if (messageBuilt) {
                    const auto it = sent.constFind(a.localKey);
                    if (it == sent.cend())
                        continue;  // nothing of the record went up in this message
                    upTo = it->upTo;
                }
                tuples << QStringLiteral("(?,?,?)");
                logParams << table << a.localKey << upTo;
            }
            if (tuples.isEmpty())
                continue;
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
    const qsizetype start = m_ackText.size();
    JsonObjectWriter(m_ackText)
        .add(u"tablename", table)
        .add(u"dblogid", qint64(dblogid))
        .add(u"tableid", qint64(tableid))
        .add(u"bbtableid", qint64(bbtableid))
        .end();
    m_ackSlices.append({start, m_ackText.size() - start});
}

void SynchMerge::addRequest(const QString& table, qint32 tableid)
{
    JsonObjectPtr request = JsonObject::create();
    request->add(QStringLiteral("tablename"), table);
    request->add(QStringLiteral("tableid"), qint64(tableid));
    outRequests->append(request);
}


bool SynchMerge::checkProgress(const QString& message)
{
    const bool same = message == m_lastMessage;
    m_lastMessage = message;
    if (same && journalRowsCleared == 0 && updatesApplied == 0) {
        failure(getString(65830, QStringLiteral("No progress: the service did not take the changes sent.")));
        return false;
    }
    return true;
}
