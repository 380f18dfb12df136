// Times the synchronisation rounds against the test double of the service on
// 127.0.0.1: applying 10,000 server updates (bookings with guests, clients
// and nights) and uploading 10,000 journal rows. The floor of each, timed in
// the same run, is inserting the same rows with statements prepared once, in
// one transaction: for the upload, the rows with their journal rows, committed
// once per message of the upload (each reply's acknowledgements are stored in
// a transaction of their own before the next message goes, so an upload can
// never commit fewer times than it has messages).
// deskvel-roundsbench [--updates N] [--repeat R]
#include "FakeService.h"
#include "FakeSynchRounds.h"

#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/ProgramFolder.h"
#include "platform/Transaction.h"
#include "records/Schema.h"
#include "synch/SynchRun.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlcipher/sqlite3.h>

namespace {

constexpr int kRooms = 20;
constexpr int kNights = 3;
// Journal rows per message: the LogLimit setting's default, 300, plus one.
constexpr int kMessageRows = 301;

std::unique_ptr<Database> freshDatabase(const QString& path)
{
    QFile::remove(path);
    auto db = Schema::createDelivered(path, QByteArray());
    db->execute(QStringLiteral("insert into bbsetup (bbid, password, lastupdated) values (10001, 'demo', '2030-01-01 00:00:00')"));
    Transaction t(*db);
    for (int r = 1; r <= kRooms; ++r)
        db->execute(QStringLiteral("insert into room (bbroomid, roomname) values (?, ?)"), {r, QStringLiteral("Room %1").arg(r)});
    t.commit();
    return db;
}

// The program's own time: the test double answers on the same thread, so its
// work is measured apart and left out (a real service runs elsewhere).
struct Timing {
    double totalMs = 1e300;
    double jsonMs = 0;
    double httpMs = 0;
    double sqliteMs = 0;
    double serviceMs = 0;
};

// One run of the engine; false when it failed.
bool runOnce(Database& db, const FakeSynchRounds& rounds, Timing& best)
{
    SynchRun run;
    run.setDB(db);
    run.setBBID(10001);
    run.setPassword(QStringLiteral("demo"));
    run.setLastUpdated(QStringLiteral("2030-01-01 00:00:00"));
    run.setShowForm(false);
    QElapsedTimer clock;
    clock.start();
    const bool ok = run.SynchData();
    const double service = double(rounds.handlerNs) / 1e6;
    const double total = double(clock.nsecsElapsed()) / 1e6 - service;
    if (ok && total < best.totalMs)
        best = {total, double(run.jsonMs), double(run.exchangeMs) - service, double(run.mergeMs - run.jsonMs), service};
    return ok;
}

// The rows of one booking made online, inserted with statements prepared once.
struct Floor {
    explicit Floor(Database& db) : h(db.handle())
    {
        prep(client, "insert into client (clientid, surname, clienttype, createdon, active) values (?,?,?,?,?)");
        prep(booking, "insert into booking (bookingid, bookingtype, fromdate, todate, status, madeby, notes) values (?,?,?,?,?,?,?)");
        prep(guest, "insert into guest (guestid, bbbookingid, bbroomid, bbclientid, noadults) values (?,?,?,?,?)");
        prep(night, "insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) values (?,?,?,?)");
        prep(log, "insert into dblog (logdate, logtype, tablename, bbtableid) values (?,?,?,?)");
    }
    ~Floor()
    {
        for (sqlite3_stmt* s : {client, booking, guest, night, log})
            sqlite3_finalize(s);
    }
    void prep(sqlite3_stmt*& s, const char* sql) { sqlite3_prepare_v2(h, sql, -1, &s, nullptr); }
    static void text(sqlite3_stmt* s, int i, const QByteArray& t) { sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT); }
    static void step(sqlite3_stmt* s)
    {
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3* h;
    sqlite3_stmt* client = nullptr;
    sqlite3_stmt* booking = nullptr;
    sqlite3_stmt* guest = nullptr;
    sqlite3_stmt* night = nullptr;
    sqlite3_stmt* log = nullptr;
};

// Inserts bookings with their client, two guests and their nights; journal
// rows too when journal is set (the upload's starting point). With
// rowsPerCommit, a commit follows every so many journal rows.
void insertBookings(Database& db, int bookings, bool journal, int rowsPerCommit = 0)
{
    Floor f(db);
    sqlite3_exec(f.h, "begin", nullptr, nullptr, nullptr);
    const QDate start(2025, 1, 1);
    qint64 clientKey = 0, bookingKey = 0, guestKey = 0;
    int journalRows = 0;
    auto journalRow = [&](const char* table, qint64 key) {
        if (!journal)
            return;
        Floor::text(f.log, 1, "2025-01-01 10:00:00");
        Floor::text(f.log, 2, "U");
        Floor::text(f.log, 3, table);
        sqlite3_bind_int64(f.log, 4, key);
        Floor::step(f.log);
        if (rowsPerCommit > 0 && ++journalRows % rowsPerCommit == 0) {
            sqlite3_exec(f.h, "commit", nullptr, nullptr, nullptr);
            sqlite3_exec(f.h, "begin", nullptr, nullptr, nullptr);
        }
    };
    for (int b = 0; b < bookings; ++b) {
        const QDate from = start.addDays(b % 300);
        sqlite3_bind_int(f.client, 1, journal ? 0 : 500001 + b);
        Floor::text(f.client, 2, QStringLiteral("Guest %1").arg(b).toUtf8());
        Floor::text(f.client, 3, "I");
        Floor::text(f.client, 4, "N");
        Floor::text(f.client, 5, "Y");
        Floor::step(f.client);
        clientKey = sqlite3_last_insert_rowid(f.h);
        journalRow("client", clientKey);
        sqlite3_bind_int(f.booking, 1, journal ? 0 : 600001 + b);
        Floor::text(f.booking, 2, "N");
        Floor::text(f.booking, 3, DbDate::toText(from).toUtf8());
        Floor::text(f.booking, 4, DbDate::toText(from.addDays(kNights)).toUtf8());
        Floor::text(f.booking, 5, "C");
        sqlite3_bind_int64(f.booking, 6, clientKey);
        Floor::text(f.booking, 7, "Booked online");
        Floor::step(f.booking);
        bookingKey = sqlite3_last_insert_rowid(f.h);
        journalRow("booking", bookingKey);
        for (int g = 0; g < 2; ++g) {
            const int room = 1 + (2 * b + g) % kRooms;
            sqlite3_bind_int(f.guest, 1, journal ? 0 : 700001 + 2 * b + g);
            sqlite3_bind_int64(f.guest, 2, bookingKey);
            sqlite3_bind_int(f.guest, 3, room);
            sqlite3_bind_int64(f.guest, 4, clientKey);
            sqlite3_bind_int(f.guest, 5, 2);
            Floor::step(f.guest);
            guestKey = sqlite3_last_insert_rowid(f.h);
            journalRow("guest", guestKey);
            for (int n = 0; n < kNights; ++n) {
                Floor::text(f.night, 1, DbDate::toText(from.addDays(n)).toUtf8());
                sqlite3_bind_int64(f.night, 2, bookingKey);
                sqlite3_bind_int(f.night, 3, room);
                sqlite3_bind_double(f.night, 4, 85.5);
                Floor::step(f.night);
            }
        }
    }
    sqlite3_exec(f.h, "commit", nullptr, nullptr, nullptr);
}

double floorMs(const QString& path, int bookings, int repeat, bool journal)
{
    double best = 1e300;
    for (int i = 0; i < repeat; ++i) {
        auto db = freshDatabase(path);
        QElapsedTimer clock;
        clock.start();
        insertBookings(*db, bookings, journal, journal ? kMessageRows : 0);
        best = std::min(best, double(clock.nsecsElapsed()) / 1e6);
    }
    return best;
}

void print(const char* name, int rows, const Timing& t, double floor)
{
    std::printf("%s: %d rows in %.1f ms (%.0f rows/s): JSON %.1f ms, HTTP %.1f ms, SQLite and the rest %.1f ms;"
                " floor %.1f ms; the test double's own work %.1f ms (left out)\n",
                name, rows, t.totalMs, rows / (t.totalMs / 1000.0), t.jsonMs, t.httpMs,
                t.totalMs - t.jsonMs - t.httpMs, floor, t.serviceMs);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption updatesOption(QStringLiteral("updates"), QStringLiteral("Server updates and journal rows."),
                                           QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption repeatOption(QStringLiteral("repeat"), QStringLiteral("Runs of each; the best counts."),
                                          QStringLiteral("R"), QStringLiteral("3"));
    const QCommandLineOption onlyOption(QStringLiteral("only"), QStringLiteral("Times one side alone (for profiling): apply or upload."),
                                        QStringLiteral("SIDE"));
    parser.addOptions({updatesOption, repeatOption, onlyOption});
    parser.process(app);
    const int bookings = std::max(1, parser.value(updatesOption).toInt() / 4);  // client, booking, two guests
    const int rows = bookings * 4;
    const int repeat = std::max(1, parser.value(repeatOption).toInt());

    QTemporaryDir dir;
    ProgramFolder::set(dir.path());
    FakeService service;
    if (!service.listen()) {
        std::fprintf(stderr, "Cannot listen on 127.0.0.1\n");
        return 1;
    }
    {
        auto db = freshDatabase(dir.filePath(QStringLiteral("service.db")));
        service.loadSetupFrom(*db);
    }
    QFile ini(dir.filePath(QStringLiteral("qvconfig.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write(("[Param]\r\nServer=" + service.server() + "\r\n").toUtf8());
    ini.close();
    const QString local = dir.filePath(QStringLiteral("QVbase.db"));

    const QString only = parser.value(onlyOption);
    // Each run is followed by its floor, so that both see the machine as it
    // is at that moment; the best of each counts.
    // Applying: every booking made online arrives in one reply.
    Timing apply;
    double applyFloor = 1e300;
    for (int i = 0; i < (only == QLatin1String("upload") ? 0 : repeat); ++i) {
        FakeSynchRounds rounds(service);
        for (int b = 0; b < bookings; ++b)
            rounds.bookOnline(QStringLiteral("Guest %1").arg(b), QDate(2025, 1, 1).addDays(b % 300), kNights,
                              {1 + (2 * b) % kRooms, 1 + (2 * b + 1) % kRooms}, 85.5);
        auto db = freshDatabase(local);
        if (!runOnce(*db, rounds, apply) || rounds.pending() != 0) {
            std::fprintf(stderr, "apply run failed\n");
            return 1;
        }
        applyFloor = std::min(applyFloor, floorMs(local, bookings, 1, false));
    }

    // Uploading: the same rows made at the desk, journaled, go up.
    // The upload's floor counts the journal rows it starts from: those are the
    // rows it reads, sends, keys and clears; and one commit per message.
    Timing upload;
    double uploadFloor = 1e300;
    for (int i = 0; i < (only == QLatin1String("apply") ? 0 : repeat); ++i) {
        FakeSynchRounds rounds(service);
        auto db = freshDatabase(local);
        insertBookings(*db, bookings, true);
        if (!runOnce(*db, rounds, upload) || rounds.uploadsReceived != rows ||
            db->scalar(QStringLiteral("select count(*) from dblog")).toInt() != 0) {
            std::fprintf(stderr, "upload run failed\n");
            return 1;
        }
        uploadFloor = std::min(uploadFloor, floorMs(local, bookings, 1, true));
    }

    if (only != QLatin1String("upload"))
        print("apply_updates", rows, apply, applyFloor);
    if (only != QLatin1String("apply"))
        print("upload", rows, upload, uploadFloor);
    if (only != QLatin1String("upload"))
        std::printf("ratio apply_updates %.2f\n", apply.totalMs / applyFloor);
    if (only != QLatin1String("apply"))
        std::printf("ratio upload %.2f\n", upload.totalMs / uploadFloor);
    return 0;
}
