#pragma once

#include "synch/JsonValue.h"
#include "synch/SynchTables.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

class Database;

// What one synchronisation cycle does to the local database, without the
// wire: the journal rows turned into the log updates of the next message, the
// service's requests answered, its acknowledgements stored, and its updates
// written with their references turned into local keys. Nothing from a reply
// reaches SQL as text: table names are checked against the journaled tables
// and every key and value is a bound parameter.
class SynchMerge {
public:
    explicit SynchMerge(Database& db);

    // A booking from the service was written.
    bool NewData = false;
    // Deletions of bookings and guests skip the cancellation log.
    bool isLink = false;
    // Journal rows read per message: at most logLimit + 1.
    int logLimit = 300;

    // A failure of the cycle (the run ends after it); the text as reported.
    std::function<void(const QString&)> reportFailure;
    // An update or acknowledgement refused because it cannot be applied safely;
    // it is not acknowledged and the run goes on.
    std::function<void(const QString&)> reportRefused;
    // A record kept as the desk has it over a copy the service sent: told
    // once per run (table, local key, online key), after the reply is stored.
    std::function<void(const QString&)> reportKept;
    // The progress texts of the reply's steps.
    std::function<void(const QString&)> progress;
    // Asked first inside the transaction that applies a reply: false (the
    // synchronisation lock was taken over by another PC) applies nothing. A
    // reply with nothing to write (no acknowledgement, no update) takes no
    // such transaction and does not ask.
    std::function<bool()> lockStillHeld;

    JsonArrayPtr requestedRecords;
    JsonArrayPtr outLogUpdates;
    JsonArrayPtr outAcknowledgements;
    JsonArrayPtr outRequests;

    // Rebuilds outLogUpdates from requestedRecords and the journal, and notes
    // the journal rows it sends (m_sentUpTo, m_sentRows).
    void buildLogUpdates();
    // The "pcsynch" message of the current lists.
    QString buildMessage() const;
    bool moreToSynch();
    int journalCount();

    // Reads a reply and, when it says success, applies it in one transaction.
    // False (after reportFailure) when the reply is unreadable, refused or cannot be applied.
    bool processReply(const QByteArray& replyText);

    // Each step of processReply on its own (fixtures drive them directly).
    void answerServerRequests(const JsonArray* requests);
    void applyServerAcknowledgements(const JsonArray* acknowledgements);
    void applyServerUpdates(const JsonArray* updates);

    // Written as text; they join outAcknowledgements when the updates are applied.
    void addAcknowledgement(const QString& table, qint32 dblogid, qint32 tableid, qint32 bbtableid);
    void addRequest(const QString& table, qint32 tableid);

    // After a reply: false (after reportFailure) when the cycle sent the same
    // message as the one before and its reply changed nothing, so that a run
    // against a service that never acknowledges stops instead of looping.
    bool checkProgress(const QString& message);

    // Of the last processed reply.
    int journalRowsCleared = 0;
    int updatesApplied = 0;
    // Nanoseconds spent reading and writing JSON text (the benchmark reads it).
    mutable qint64 jsonNs = 0;

    qint32 getLocalId(const QString& table, qint32 serviceKey);
    qint32 getServerId(const QString& table, qint32 localKey);

private:
    enum class Write { Done, Waiting, Refused };
    Write applyWrite(const QString& table, qint32 dblogid, qint32 serviceKey, JsonObject& values,
                     QSet<QString>& requested, bool& waitingAlready);
    // The row's local key comes back in localKey (values are left as they came).
    bool writeRecord(const QString& table, qint32 serviceKey, const JsonObject& values, qint32& localKey);
    void deleteBookingRecord(const QString& table, qint32 serviceKey);
    // Reads, under the reply's write lock, the records whose change or
    // removal at the desk the service has not taken (m_savedSinceSent).
    void noteDeskChanges();
    // True for a record saved after the message went up, here or on another PC.
    bool savedSinceSent(const QString& table, qint32 localKey) const;
    // Tells reportKept the records the reply just stored kept as the desk has them.
    void tellKept();
    // Journals again each record kept as the desk has it that no journal row
    // sends any more, so that it goes up next round.
    void journalKeptAgain();
    // The local key of the record the service's copy stands for when the desk
    // removed it after the message went up (known by the online key its
    // removal keeps, or, where the removal knows none, by the local key the
    // copy carries); -1 for any other.
    qint32 removedSinceSent(const QString& table, qint32 serviceKey, const JsonObject& values) const;
    // The nights of a guest row the reply does not write: made to fit the stay
    // its booking has now, the service's rates for nights missing, unless that
    // booking too is kept as the desk stored it.
    void keptGuestNights(qint32 localGuest, const JsonObject& values);
    // Booking and room an existing leg stands on, as a list reads them; none
    // when they cannot be read (its nights are then not known).
    std::optional<std::pair<qint32, qint32>> legStands(qint32 localLeg);
    // True when the row would move the leg onto nights the rates window keeps
    // for a leg of that booking whose room cannot be read.
    bool movesOntoUnreadLegsNights(qint32 localLeg, const std::pair<qint32, qint32>& stood, const JsonObject& values);
    // Notes the nights of a guest row written; placeNights does them.
    void noteGuestNights(qint32 localLeg, const std::optional<std::pair<qint32, qint32>>& stood, bool newLeg,
                         const JsonObject& values);
    // Once every row of the application is written: every moved leg's nights
    // are lifted from where it stood, then placed where it went, so that each
    // takes its own whatever the order of the rows; then each row's room is
    // fitted to its stay with the service's rates for the nights missing.
    void placeNights();
    struct RoomNights;
    void noteRoomNights(qint32 localLeg, const RoomNights& nights);
    void updateDailyRates(qint32 booking, qint32 room, const JsonValue& rates);
    // Notes the booking; storeNewBookings writes the notes of a reply at its end.
    void markNewBooking(qint32 bookingKey);
    void storeNewBookings();
    qint32 lookupField(const QString& table, const QString& keyColumn, const QString& resultColumn, qint32 id);
    // A table's service keys with their local keys, read once per application of updates.
    QHash<qint32, qint32>& localIdsOf(const QString& table);
    const QList<SynchTables::Column>& getFieldNames(const QString& table);
    struct TableWriter;
    TableWriter& writerFor(const QString& table);
    void failure(const QString& text);
    void refused(const QString& text);
    void say(const QString& text);

    Database& m_db;
    // Per table: its columns, and the statements of the rows written so far,
    // by the columns a row carries (a reply's rows of one table mostly share them).
    struct TableWriter {
        QList<SynchTables::Column> columns;
        QHash<QString, qsizetype> columnIndex;  // lower-case name -> column
        QString localKeyColumn;                 // bb<table>id
        QString serviceKeyColumn;               // <table>id
        // Where those and the stay's dates are among the columns; -1 where not.
        qsizetype localKeyIndex = -1;
        qsizetype serviceKeyIndex = -1;
        qsizetype fromIndex = -1;
        qsizetype toIndex = -1;
        // The last row's member names with their columns: the next row mostly
        // has the same names, the reader's one copy of each, in the same order.
        struct Member {
            QString name;
            qsizetype column = -1;
            bool lowerAscii = false;
        };
        QList<Member> lastMembers;
        QHash<QByteArray, QString> statements;
    };
    QHash<QString, TableWriter> m_fieldNameCache;
    QByteArray m_rowShape;                   // which columns the row being written carries
    QList<const JsonValue*> m_rowValues;     // its value of each column
    QVariantList m_rowParams;                // and its statement's values
    QString m_lastMessage;
    // Within one application of server updates: service key to local key per
    // table (loaded once, kept up to date by the writes), and the stays of the
    // bookings written, whose rooms have no nights yet unless noted.
    QHash<QString, QHash<qint32, qint32>> m_localIds;
    // The map of the table asked for last, while no other table's map is added.
    QString m_lastIdsTable;
    QHash<qint32, qint32>* m_lastIds = nullptr;
    struct Stay {
        QDate from;
        QDate to;
        bool isNew = false;
    };
    QHash<qint32, Stay> m_stays;
    QSet<std::pair<qint64, qint64>> m_roomsWithNights;  // booking and room given nights in this application
    // The legs this application moves, from where they stood before it to
    // where they stand after it (booking, room), and the rows of the nights
    // lifted for each.
    struct MovedLeg {
        qint32 leg = 0;
        std::pair<qint32, qint32> from;
        std::pair<qint32, qint32> to;
        QList<qint64> nights;
    };
    QList<MovedLeg> m_movedLegs;
    QHash<qint32, qsizetype> m_movedLegAt;  // leg -> its entry
    QSet<qint32> m_newLegs;                 // written new in this application
    // The rooms to fit to their stays once the moved nights are placed, in the order written.
    struct RoomNights {
        qint32 booking = 0;
        qint32 room = 0;
        JsonValue rates;
    };
    QList<RoomNights> m_nightsToMerge;
    QHash<qint32, qsizetype> m_nightsToMergeAt;  // leg -> its entry: a leg written again is fitted where it ends
    QList<qint32> m_newBookings;  // written in this application, in order
    // The acknowledgements of this application as JSON text, one slice each.
    QString m_ackText;
    QList<std::pair<qsizetype, qsizetype>> m_ackSlices;
    QSet<qint32> m_newBookingSet;
    // The last journal row the message going up sent: a record whose change
    // is journaled later (saved after the request went up, or left for a
    // later round by logLimit) is newer than the reply's copy of it. Before
    // any message is built, every journal row counts as sent.
    qint64 m_sentUpTo = std::numeric_limits<qint64>::max();
    // The records the message going up sent from the journal, by table and
    // local key: the last journal row of the record read for it (an
    // acknowledgement clears the record's rows up to it, whatever dblogid it
    // carries), its type ('U', 'D', or 'I' for a full re-send's row) and the
    // online key a removal carries.
    struct SentRow {
        qint64 upTo = 0;
        char type = 'U';
        qint32 serviceKey = 0;
    };
    QHash<QString, QHash<qint32, SentRow>> m_sentRows;
    bool m_sentFullResend = false;  // the message sent a full re-send's row
    // Within one application of server updates: the records whose change the
    // service has not taken, as keyOf(table, local key): journaled later than
    // m_sentUpTo, and while a full re-send is under way those the message sent too.
    QSet<QString> m_savedSinceSent;
    // Of those, the records removed ("D"), with the online key their removal
    // knows (0 for none), and by that key (keyOf(table, service key) to local key).
    QHash<QString, qint32> m_removedSinceSent;
    QHash<QString, qint32> m_removedByServiceKey;
    // The records the reply being applied leaves as the desk has them, and
    // those told so far in the run (keyOf(table, local key)).
    struct Kept {
        QString table;
        qint32 localKey = 0;
        qint32 serviceKey = 0;
        bool removed = false;
    };
    QList<Kept> m_kept;
    QSet<QString> m_keptTold;
};
