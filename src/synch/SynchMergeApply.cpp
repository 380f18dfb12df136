#include "synch/SynchMerge.h"

// Applying the service's updates: references turned into local keys, rows
// written by their service key, deletions, nights and the new-bookings mark.
#include "bookings/CancelLog.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "records/DailyRate.h"
#include "records/DbLog.h"
#include "records/ListCells.h"
#include "records/RecordStore.h"
#include "records/RoomAvailability.h"
#include "synch/JSON.h"
#include "synch/SynchMergeDetail.h"

#include <QHash>
#include <QVarLengthArray>
#include <QStringList>
#include <limits>

using namespace SynchMergeDetail;

void SynchMerge::applyServerUpdates(const JsonArray* updates)
{
    outAcknowledgements = JsonArray::create();
    outRequests = JsonArray::create();
    m_ackText.clear();
    m_ackSlices.clear();
    m_localIds.clear();
    m_lastIds = nullptr;
    m_stays.clear();
    m_roomsWithNights.clear();
    m_movedLegs.clear();
    m_movedLegAt.clear();
    m_newLegs.clear();
    m_nightsToMerge.clear();
    m_nightsToMergeAt.clear();
    m_newBookings.clear();
    m_newBookingSet.clear();
    m_savedSinceSent.clear();
    m_removedSinceSent.clear();
    m_removedByServiceKey.clear();
    if (!updates)
        return;
    noteDeskChanges();
    const qsizetype n = updates->count();
    // One acknowledgement for most updates, some seventy characters each.
    m_ackText.reserve(80 * n);
    m_ackSlices.reserve(n);
    QList<bool> done(n, false);
    JsonItemReader reader;
    // An update waiting for a reference keeps the references it resolved.
    QHash<qsizetype, JsonValue> waitingTrees;
    QSet<QString> requested;
    QSet<QString> waiting;
    bool applied = true;
    while (applied) {
        applied = false;
        for (qsizetype i = 0; i < n; ++i) {
            if (done[i])
                continue;
            auto kept = waitingTrees.find(i);
            const JsonValue item = kept != waitingTrees.end() ? *kept : reader.read(updates->at(i));
            const JsonObject* update = item.object();
            if (!update) {
                done[i] = true;
                continue;
            }
            // The members read where they stand, not copied out.
            const JsonValue* sentName = update->find(QStringLiteral("tablename"));
            const JsonValue* sentType = update->find(QStringLiteral("logtype"));
            const JsonValue* sentLogId = update->find(QStringLiteral("dblogid"));
            const JsonValue* sentKey = update->find(QStringLiteral("tableid"));
            const QString sent = sentName ? sentName->toString() : QString();
            const QString table = SynchTables::checkedName(sent);
            const qint32 dblogid = sentLogId ? qint32(sentLogId->toInt()) : 0;
            const qint32 serviceKey = sentKey ? toKey(*sentKey) : 0;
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
            if (sentType && sentType->toString() == QLatin1String("D")) {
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
            JsonObject* values = nullptr;
            if (const JsonValue* sentValues = update->find(QStringLiteral("values")))
                values = sentValues->object();
            if (!values) {
                refused(QStringLiteral("Server update without values refused: ") + table);
                done[i] = true;
                continue;
            }
            // Mostly nothing waits: the key is made only when it is wanted.
            bool waitingAlready = !waiting.isEmpty() && waiting.contains(keyOf(table, serviceKey));
            switch (applyWrite(table, dblogid, serviceKey, *values, requested, waitingAlready)) {
            case Write::Done:
                done[i] = true;
                applied = true;
                ++updatesApplied;
                break;
            case Write::Refused:
                done[i] = true;
                break;
            case Write::Waiting:
                if (kept == waitingTrees.end())
                    waitingTrees.insert(i, item);
                if (waitingAlready)
                    waiting.insert(keyOf(table, serviceKey));
                break;
            }
        }
    }
    placeNights();
    journalKeptAgain();
    storeNewBookings();
    // Only now: a value made earlier would share the text while it still grows.
    outAcknowledgements->reserve(m_ackSlices.size());
    for (const auto& [start, length] : m_ackSlices)
        outAcknowledgements->append(JsonValue::encoded(m_ackText, start, length));
}

SynchMerge::Write SynchMerge::applyWrite(const QString& table, qint32 dblogid, qint32 serviceKey, JsonObject& values,
                                         QSet<QString>& requested, bool& waitingAlready)
{
    // A record saved after the message went up is newer than the copy the
    // service sent: it stays as stored, and its journal row sends it next
    // round. The update is acknowledged, so that the older copy is not sent again.
    if (!m_savedSinceSent.isEmpty()) {
        qint32 local = getLocalId(table, serviceKey);
        if (local == -1)
            local = removedSinceSent(table, serviceKey, values);
        if (local != -1 && savedSinceSent(table, local)) {
            addAcknowledgement(table, dblogid, serviceKey, local);
            m_kept.append({table, local, serviceKey, m_removedSinceSent.contains(keyOf(table, local))});
            if (table == QLatin1String("guest"))
                keptGuestNights(local, values);
            return Write::Done;
        }
    }
    bool complete = true;
    // References are replaced in place as they resolve; the members stay where they are.
    for (qsizetype i = 0; i < values.count(); ++i) {
        const JsonObject* reference = values.members().at(i).second.object();
        if (!reference)
            continue;
        const QString& name = values.members().at(i).first;
        const JsonValue* sentTable = reference->find(QStringLiteral("table"));
        const JsonValue* sentKey = reference->find(QStringLiteral("tableid"));
        const QString sent = sentTable ? sentTable->toString() : QString();
        const QString refTable = SynchTables::checkedName(sent);
        const qint32 refKey = sentKey ? toKey(*sentKey) : 0;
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
        values.setAt(i, qint64(local));
    }
    if (!complete)
        return Write::Waiting;

    // A booking's nights go with the booking (a change to them journals it):
    // a room that stays where it was on a booking saved here since the message
    // went up keeps its nights as stored; a room new to it gets its nights.
    bool nightsKept = false;
    if (table == QLatin1String("guest") && !m_savedSinceSent.isEmpty()) {
        const JsonValue* booking = member(values, QStringLiteral("bbbookingid"));
        const JsonValue* room = member(values, QStringLiteral("bbroomid"));
        Recordset was = m_db.query(QStringLiteral("select bbbookingid, bbroomid from guest where guestid = ? limit 1"),
                                   {serviceKey});
        nightsKept = booking && room && !was.eof() && was.value(0).toLongLong() == booking->toInt() &&
                     was.value(1).toLongLong() == room->toInt() &&
                     savedSinceSent(QStringLiteral("booking"), qint32(booking->toInt()));
    }
    // Where the leg stood before the row is written: its nights are moved
    // only once the row is (a refused row changes nothing).
    const bool guestNights = table == QLatin1String("guest") && !nightsKept;
    const qint32 leg = guestNights ? getLocalId(table, serviceKey) : -1;
    std::optional<std::pair<qint32, qint32>> stood;
    if (leg != -1 && member(values, QStringLiteral("bbbookingid")) && member(values, QStringLiteral("bbroomid"))) {
        stood = legStands(leg);
        if (stood && movesOntoUnreadLegsNights(leg, *stood, values)) {
            refused(QStringLiteral("Server update of guest %1 refused: the nights where it goes may be those of a "
                                   "leg of that booking whose room cannot be read")
                        .arg(serviceKey));
            return Write::Refused;
        }
    }
    qint32 localKey = 0;
    if (!writeRecord(table, serviceKey, values, localKey))
        return Write::Refused;
    addAcknowledgement(table, dblogid, serviceKey, localKey);
    if (table == QLatin1String("booking"))
        markNewBooking(localKey);
    else if (guestNights)
        noteGuestNights(localKey, stood, leg == -1, values);
    return Write::Done;
}

SynchMerge::TableWriter& SynchMerge::writerFor(const QString& table)
{
    auto it = m_fieldNameCache.find(table);
    if (it == m_fieldNameCache.end()) {
        TableWriter w;
        w.columns = SynchTables::columnsOf(m_db, table);
        for (qsizetype i = 0; i < w.columns.size(); ++i)
            w.columnIndex.insert(w.columns[i].lower, i);
        w.localKeyColumn = QStringLiteral("bb") + table + QStringLiteral("id");
        w.serviceKeyColumn = table + QStringLiteral("id");
        w.localKeyIndex = w.columnIndex.value(w.localKeyColumn, -1);
        w.serviceKeyIndex = w.columnIndex.value(w.serviceKeyColumn, -1);
        w.fromIndex = w.columnIndex.value(QStringLiteral("fromdate"), -1);
        w.toIndex = w.columnIndex.value(QStringLiteral("todate"), -1);
        it = m_fieldNameCache.insert(table, w);
    }
    return *it;
}

const QList<SynchTables::Column>& SynchMerge::getFieldNames(const QString& table)
{
    return writerFor(table).columns;
}

bool SynchMerge::writeRecord(const QString& table, qint32 serviceKey, const JsonObject& values, qint32& localKey)
{
    TableWriter& w = writerFor(table);
    const QList<SynchTables::Column>& columns = w.columns;
    const QString& localKeyColumn = w.localKeyColumn;

    localKey = getLocalId(table, serviceKey);
    const bool isNew = localKey == -1;

    // Each member to its column: a row carries a few of a table's many columns.
    m_rowValues.fill(nullptr, columns.size());
    bool lowerAscii = true;
    for (qsizetype k = 0; k < values.count(); ++k) {
        const auto& [name, value] = values.members().at(k);
        const auto seen = [&] {
            return TableWriter::Member{name, w.columnIndex.value(name, -1), nameIsLowerAscii(name)};
        };
        if (k == w.lastMembers.size())
            w.lastMembers.append(seen());
        TableWriter::Member& last = w.lastMembers[k];
        if (last.name.constData() != name.constData() || last.name.size() != name.size())
            last = seen();
        if (last.column >= 0)
            m_rowValues[last.column] = &value;
        lowerAscii = lowerAscii && last.lowerAscii;
    }
    if (!lowerAscii)
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (!m_rowValues[i])
                m_rowValues[i] = member(values, columns[i].lower);

    // The row's shape names its statement: one byte per column, then whether
    // it inserts and whether it sets the local key.
    m_rowShape.resize(columns.size() + 2);
    QVariantList& params = m_rowParams;
    params.clear();
    params.reserve(columns.size() + 1);
    qsizetype fromParam = -1, toParam = -1;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const SynchTables::Column& c = columns[i];
        char used = 0;
        if (i == w.localKeyIndex) {
        } else if (i == w.serviceKeyIndex) {
            params.emplaceBack(serviceKey);
            used = 1;
        } else if (const JsonValue* v = m_rowValues[i]) {
            // Without a member an existing row keeps the column, a new one gets its default.
            QVariant converted;
            if (!SynchTables::convert(c, *v, converted)) {
                refused(QStringLiteral("Server update of %1 %2 with an unusable %3 refused").arg(table).arg(serviceKey).arg(c.name));
                return false;
            }
            if (i == w.fromIndex)
                fromParam = params.size();
            else if (i == w.toIndex)
                toParam = params.size();
            params.emplaceBack(std::move(converted));
            used = 1;
        }
        m_rowShape[i] = used;
    }
    m_rowShape[columns.size()] = isNew ? 1 : 0;
    m_rowShape[columns.size() + 1] = 0;

    if (isNew) {
        // The local key the service remembers from an earlier upload, unless
        // another row holds it by now, or a removal of the record it named
        // waits to go up (the removal would then name this row).
        if (const qsizetype i = w.localKeyIndex; i >= 0 && m_rowValues[i]) {
            const qint32 wanted = toKey(*m_rowValues[i]);
            if (wanted > 0 && lookupField(table, localKeyColumn, localKeyColumn, wanted) == -1 &&
                !m_removedSinceSent.contains(keyOf(table, wanted)) &&
                !m_db.scalar(QStringLiteral("select 1 from dblog where tablename = ? and bbtableid = ? limit 1"),
                             {table, wanted})
                     .isValid()) {
                params.emplaceBack(wanted);
                m_rowShape[columns.size() + 1] = 1;
            }
        }
    } else {
        params.emplaceBack(localKey);
    }
    auto sql = w.statements.constFind(m_rowShape);
    if (sql == w.statements.constEnd()) {
        QStringList names;
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (m_rowShape[i])
                names << columns[i].lower;
        if (m_rowShape[columns.size() + 1])
            names << localKeyColumn;
        sql = w.statements.insert(QByteArray(m_rowShape.constData(), m_rowShape.size()),
                                  isNew ? RecordStore::insertSql(table, names)
                                        : RecordStore::updateSql(table, names, localKeyColumn));
    }
    m_db.execute(*sql, params);
    if (isNew) {
        localKey = qint32(m_db.lastInsertId());
        localIdsOf(table).insert(serviceKey, localKey);
    }
    if (table == QLatin1String("booking")) {
        // Its stay, for the nights of its rooms that follow.
        if (fromParam >= 0 && toParam >= 0)
            m_stays.insert(localKey, {dayOf(params[fromParam].toString()), dayOf(params[toParam].toString()), isNew});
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
    return localIdsOf(table).value(serviceKey, -1);
}

QHash<qint32, qint32>& SynchMerge::localIdsOf(const QString& table)
{
    // Mostly the table of the last call, found without hashing its name.
    if (m_lastIds && m_lastIdsTable.constData() == table.constData() && m_lastIdsTable.size() == table.size())
        return *m_lastIds;
    auto it = m_localIds.find(table);
    if (it == m_localIds.end()) {
        // One read per table instead of one per reference: a reply can carry thousands.
        QHash<qint32, qint32> ids;
        Recordset rs = m_db.query(QStringLiteral("select %1id, bb%1id from %1 where %1id <> 0 order by bb%1id").arg(table));
        for (; !rs.eof(); rs.moveNext()) {
            // A key that cannot be read stands for none: the record matches no service record.
            const std::optional<qint32> service = storedKey(rs, 0);
            if (service && *service != 0 && !ids.contains(*service))
                ids.insert(*service, qint32(rs.value(1).toLongLong()));
        }
        it = m_localIds.insert(table, ids);
    }
    m_lastIdsTable = table;
    m_lastIds = &*it;
    return *it;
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

void SynchMerge::noteDeskChanges()
{
    // Before any message is built, every journal row counts as sent.
    if (m_sentUpTo == std::numeric_limits<qint64>::max())
        return;
    QHash<QString, QVariantList> unkeyed;  // removals of bookings and rooms journaled without their online key
    const auto note = [&](const QString& table, qint32 localKey, bool removal, qint32 serviceKey) {
        m_savedSinceSent.insert(keyOf(table, localKey));
        if (!removal)
            return;
        qint32& known = m_removedSinceSent[keyOf(table, localKey)];
        if (serviceKey > 0) {
            known = serviceKey;
            m_removedByServiceKey.insert(keyOf(table, serviceKey), localKey);
        } else if (table == QLatin1String("booking") || table == QLatin1String("guest")) {
            unkeyed[table] << localKey;
        }
    };
    // Read under the reply's write lock: no save lands between this and the
    // writes. A full re-send's rows ("I") only queue records to go up again:
    // the service has seen what they hold.
    Recordset rs = m_db.query(QStringLiteral("select tablename, bbtableid, logtype, tableid from dblog"
                                             " where logid > ? and logtype <> 'I'"),
                              {m_sentUpTo});
    for (; !rs.eof(); rs.moveNext())
        if (const QString table = SynchTables::checkedName(rs.value(0).toString()); !table.isEmpty())
            note(table, qint32(rs.value(1).toLongLong()),
                 rs.value(2).toString().compare(u"D", Qt::CaseInsensitive) == 0, toKey(rs.value(3).toLongLong()));
    // While a full re-send is under way, a change or removal it found pending
    // keeps its own row and is the desk's until the service has taken it,
    // also in the reply to the message that sends it: the service's copy in
    // that reply may have been made before it saw the change.
    if (m_sentFullResend ||
        m_db.scalar(QStringLiteral("select 1 from dblog where logid > ? and logtype = 'I' limit 1"), {m_sentUpTo})
            .isValid())
        for (auto table = m_sentRows.cbegin(); table != m_sentRows.cend(); ++table)
            for (auto row = table->cbegin(); row != table->cend(); ++row)
                if (row->type != 'I')
                    note(table.key(), row.key(), row->type == 'D', row->serviceKey);
    // A booking or room whose removal an earlier version journaled without
    // its online key has that key in its cancellation-log copy.
    constexpr qsizetype chunk = 300;
    for (auto it = unkeyed.cbegin(); it != unkeyed.cend(); ++it) {
        for (qsizetype from = 0; from < it->size(); from += chunk) {
            const QVariantList keys = it->mid(from, chunk);
            Recordset cancelled =
                m_db.query(QStringLiteral("select %1id, bb%1id from %1del where %1id <> 0 and bb%1id in (%2)")
                               .arg(it.key(), RecordStore::parameterMarks(keys.size())),
                           keys);
            for (; !cancelled.eof(); cancelled.moveNext()) {
                const qint32 serviceKey = toKey(cancelled.value(0).toLongLong());
                const qint32 localKey = qint32(cancelled.value(1).toLongLong());
                if (serviceKey == 0)
                    continue;
                m_removedByServiceKey.insert(keyOf(it.key(), serviceKey), localKey);
                m_removedSinceSent[keyOf(it.key(), localKey)] = serviceKey;
            }
        }
    }
}

void SynchMerge::journalKeptAgain()
{
    // A record kept here normally still has the later row that sends it. One
    // whose row this reply's acknowledgement cleared (a change a full re-send
    // sent) would not go up again, and the service's copy it was kept over
    // may hold what the service kept of its own over that upload.
    QSet<QString> seen;
    for (const Kept& k : std::as_const(m_kept)) {
        if (seen.contains(keyOf(k.table, k.localKey)))
            continue;
        seen.insert(keyOf(k.table, k.localKey));
        if (m_db.scalar(QStringLiteral("select 1 from dblog where tablename = ? and bbtableid = ? limit 1"),
                        {k.table, k.localKey})
                .isValid())
            continue;
        if (k.removed)
            logDelete(m_db, k.table, k.localKey, k.serviceKey);
        else
            logUpdate(m_db, k.table, k.localKey);
    }
}

bool SynchMerge::savedSinceSent(const QString& table, qint32 localKey) const
{
    return m_savedSinceSent.contains(keyOf(table, localKey));
}

qint32 SynchMerge::removedSinceSent(const QString& table, qint32 serviceKey, const JsonObject& values) const
{
    if (m_removedSinceSent.isEmpty())
        return -1;
    if (const auto it = m_removedByServiceKey.constFind(keyOf(table, serviceKey)); it != m_removedByServiceKey.cend())
        return *it;
    // The local key the service remembers from the record's upload, for a
    // removal that knows no online key: a copy under another online key than
    // the removal's is a record of its own, whatever local key it names.
    if (const JsonValue* own = member(values, QStringLiteral("bb") + table + QStringLiteral("id")))
        if (const qint32 key = toKey(*own); key > 0 && m_removedSinceSent.value(keyOf(table, key), -1) == 0)
            return key;
    return -1;
}

void SynchMerge::keptGuestNights(qint32 localGuest, const JsonObject& values)
{
    Recordset rs = m_db.query(QStringLiteral("select bbbookingid, bbroomid from guest where bbguestid = ?"), {localGuest});
    if (rs.eof() || savedSinceSent(QStringLiteral("booking"), qint32(rs.value(0).toLongLong())))
        return;
    // The room as stored here, the stay as the booking now has it, the service's rates for nights missing.
    const JsonValue* rates = member(values, QStringLiteral("dailyrates"));
    noteRoomNights(localGuest, {qint32(rs.value(0).toLongLong()), qint32(rs.value(1).toLongLong()),
                                rates ? *rates : JsonValue()});
}

void SynchMerge::noteRoomNights(qint32 localLeg, const RoomNights& nights)
{
    if (const auto it = m_nightsToMergeAt.constFind(localLeg); it != m_nightsToMergeAt.cend()) {
        m_nightsToMerge[*it] = nights;
        return;
    }
    m_nightsToMergeAt.insert(localLeg, m_nightsToMerge.size());
    m_nightsToMerge.append(nights);
}

std::optional<std::pair<qint32, qint32>> SynchMerge::legStands(qint32 localLeg)
{
    const Recordset was =
        m_db.query(QStringLiteral("select bbbookingid, bbroomid from guest where bbguestid = ?"), {localLeg});
    if (was.eof())
        return std::nullopt;
    ListCells cells(was);
    const std::optional<qint32> booking = cells.whole(QStringLiteral("bbbookingid"));
    const std::optional<qint32> room = cells.whole(QStringLiteral("bbroomid"));
    if (!booking || !room)
        return std::nullopt;
    return std::pair{*booking, *room};
}

bool SynchMerge::movesOntoUnreadLegsNights(qint32 localLeg, const std::pair<qint32, qint32>& stood,
                                           const JsonObject& values)
{
    const JsonValue* booking = member(values, QStringLiteral("bbbookingid"));
    const JsonValue* room = member(values, QStringLiteral("bbroomid"));
    if (!booking || !room)
        return false;
    const std::pair<qint32, qint32> to{qint32(booking->toInt()), qint32(room->toInt())};
    if (to == stood)
        return false;
    // Nights another leg stands on, or left in this application, are that leg's.
    for (const MovedLeg& m : std::as_const(m_movedLegs))
        if (m.from == to)
            return false;
    return !roomHeldByOtherLeg(m_db, to.second, to.first, localLeg) &&
           DailyRate::keptForUnreadLeg(m_db, to.first, to.second);
}

void SynchMerge::noteGuestNights(qint32 localLeg, const std::optional<std::pair<qint32, qint32>>& stood, bool newLeg,
                                 const JsonObject& values)
{
    const JsonValue* booking = member(values, QStringLiteral("bbbookingid"));
    const JsonValue* room = member(values, QStringLiteral("bbroomid"));
    const JsonValue* rates = member(values, QStringLiteral("dailyrates"));
    const std::pair<qint32, qint32> to{booking ? qint32(booking->toInt()) : 0, room ? qint32(room->toInt()) : 0};
    noteRoomNights(localLeg, {to.first, to.second, rates ? *rates : JsonValue()});
    if (newLeg) {
        m_newLegs.insert(localLeg);
        return;
    }
    if (!booking || !room || !stood)
        return;
    // Written twice in one application, a leg moves from where it stood before the first.
    if (const auto it = m_movedLegAt.constFind(localLeg); it != m_movedLegAt.cend())
        m_movedLegs[*it].to = to;
    else if (*stood != to) {
        m_movedLegAt.insert(localLeg, m_movedLegs.size());
        m_movedLegs.append({localLeg, *stood, to, {}});
    }
}

void SynchMerge::placeNights()
{
    // A leg the service put where another leg of that booking stands shares
    // that room's nights, as the two legs did before; its own stay where they were.
    QList<qsizetype> placed;
    for (qsizetype i = 0; i < m_movedLegs.size(); ++i) {
        const MovedLeg& m = m_movedLegs[i];
        if (m.from != m.to && !roomHeldByOtherLeg(m_db, m.to.second, m.to.first, m.leg))
            placed << i;
    }
    // A leg that stays where a moved one stood keeps the nights there.
    const auto stayedAt = [&](const std::pair<qint32, qint32>& room, qint32 leg) {
        for (Recordset rs = m_db.query(QStringLiteral("select bbguestid from guest where bbbookingid = ? and "
                                                      "bbroomid = ? and bbguestid <> ?"),
                                       {room.first, room.second, leg});
             !rs.eof(); rs.moveNext()) {
            const qint32 other = qint32(rs.value(0).toLongLong());
            const auto moved = m_movedLegAt.constFind(other);
            if (!m_newLegs.contains(other) &&
                (moved == m_movedLegAt.cend() || m_movedLegs[*moved].from == m_movedLegs[*moved].to))
                return true;
        }
        return false;
    };
    // Every moved leg's nights are lifted from where it stood before any is
    // placed, so that one placed first does not take or replace another's.
    QSet<std::pair<qint32, qint32>> liftedFrom;
    QSet<qint64> lifted;
    for (const qsizetype i : std::as_const(placed)) {
        MovedLeg& m = m_movedLegs[i];
        if (liftedFrom.contains(m.from) || stayedAt(m.from, m.leg))
            continue;
        liftedFrom.insert(m.from);
        for (Recordset rs = m_db.query(QStringLiteral("select rowid from dailyrate where bbbookingid = ? and bbroomid = ?"),
                                       {m.from.first, m.from.second});
             !rs.eof(); rs.moveNext()) {
            m.nights << rs.value(0).toLongLong();
            lifted.insert(m.nights.last());
        }
    }
    for (const qsizetype i : std::as_const(placed)) {
        const MovedLeg& m = m_movedLegs[i];
        // What else the room holds is no leg's (a cancelled room's): the leg's own nights take its place.
        QVariantList stale;
        for (Recordset rs = m_db.query(QStringLiteral("select rowid from dailyrate where bbbookingid = ? and bbroomid = ?"),
                                       {m.to.first, m.to.second});
             !rs.eof(); rs.moveNext())
            if (!lifted.contains(rs.value(0).toLongLong()))
                stale << rs.value(0);
        for (const QVariant& row : std::as_const(stale))
            m_db.execute(QStringLiteral("delete from dailyrate where rowid = ?"), {row});
        for (const qint64 row : m.nights)
            m_db.execute(QStringLiteral("update dailyrate set bbbookingid = ?, bbroomid = ? where rowid = ?"),
                         {m.to.first, m.to.second, row});
        m_roomsWithNights.insert(m.to);
    }
    for (const RoomNights& n : std::as_const(m_nightsToMerge))
        updateDailyRates(n.booking, n.room, n.rates);
}

void SynchMerge::updateDailyRates(qint32 booking, qint32 room, const JsonValue& rates)
{
    const std::pair<qint64, qint64> roomKey{booking, room};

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
                     {booking, room, DbDate::toText(stay.from), DbDate::toText(stay.to)});
    }
    m_roomsWithNights.insert(roomKey);

    // The service's nights as sent; a night sent twice counts its last rate.
    QVarLengthArray<std::pair<QString, double>, 32> serviceRates;
    if (rates.isArray()) {
        for (const JsonValue& night : *rates.array()) {
            const JsonObject* o = night.object();
            if (!o)
                continue;
            const JsonValue* rate = o->find(QStringLiteral("roomrate"));
            const JsonValue* day = o->find(QStringLiteral("caldate"));
            const double value = !rate ? 0.0 : rate->isNumber() ? rate->toDouble() : leadingNumber(rate->toString());
            serviceRates.append({day ? day->toString().left(10) : QString(), value});
        }
    }
    auto rateOf = [&](QStringView day) {
        for (auto it = serviceRates.crbegin(); it != serviceRates.crend(); ++it)
            if (it->first == day)
                return it->second;
        return 0.0;
    };
    QVariantList params;  // one list for all the nights
    params.reserve(4);
    for (QDate d = stay.from; d.isValid() && d < stay.to; d = d.addDays(1)) {
        QString stored = DbDate::toText(d);
        const QStringView day = QStringView(stored).left(10);
        if (!localNights.isEmpty() && localNights.contains(day.toString()))
            continue;
        const double rate = roundAmount(rateOf(day));
        params.clear();
        params.emplaceBack(std::move(stored));
        params.emplaceBack(booking);
        params.emplaceBack(room);
        params.emplaceBack(rate);
        m_db.execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) values (?,?,?,?)"),
                     params);
    }
}

void SynchMerge::markNewBooking(qint32 bookingKey)
{
    if (!m_newBookingSet.contains(bookingKey)) {
        m_newBookingSet.insert(bookingKey);
        m_newBookings.append(bookingKey);
    }
    NewData = true;
}

void SynchMerge::storeNewBookings()
{
    if (m_newBookings.isEmpty())
        return;
    // The bookings noted already (by a reply the desk has not been shown yet),
    // read once under the reply's write lock: only a whole number there can
    // be one of the keys.
    QSet<qint32> noted;
    for (Recordset rs = m_db.query(QStringLiteral("select bbbookingid from newbooking")); !rs.eof(); rs.moveNext())
        if (const Recordset::Field f = rs.field(0); f.kind == Recordset::Field::Kind::Integer &&
                                                     f.integer >= std::numeric_limits<qint32>::min() &&
                                                     f.integer <= std::numeric_limits<qint32>::max())
            noted.insert(qint32(f.integer));
    QVariantList keys;
    for (qint32 k : std::as_const(m_newBookings))
        if (!noted.contains(k))
            keys << k;
    // A few hundred in one statement: a reply can bring thousands of bookings.
    constexpr qsizetype chunk = 200;
    for (qsizetype from = 0; from < keys.size(); from += chunk) {
        const QVariantList part = keys.mid(from, chunk);
        QString rows = QStringLiteral("(?)");
        rows.reserve(4 * part.size());
        for (qsizetype i = 1; i < part.size(); ++i)
            rows += QStringLiteral(",(?)");
        m_db.execute(QStringLiteral("insert into newbooking (bbbookingid) values ") + rows, part);
    }
    m_newBookings.clear();
    m_newBookingSet.clear();
}
