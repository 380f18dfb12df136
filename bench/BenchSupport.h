#pragma once

// Timing helpers, a box answerer and the plain SQLite work shared by the
// benchmarks' floors.

#include "platform/Ui.h"

#include <QByteArray>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <vector>

namespace BenchSupport {

// Every box a benchmark meets is answered at once, never waited on.
class NoWaitUi : public UiBackend {
public:
    MsgAnswer messageBox(const QString&, MsgButtons, MsgIcon, const QString&) override { return MsgAnswer::OK; }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    int runModal(QDialog&) override { return QDialog::Rejected; }
};

inline double msSince(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double fastest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

// The file opened straight through SQLite, keyed, with its schema read.
inline sqlite3* open(const QString& path, const QByteArray& key)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        std::exit(1);
    }
    if (!key.isEmpty())
        sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    return db;
}

// The longest stay in whole nights (rounded up), so a read bounded below by
// arrival finds every stay still under way.
inline int longestStay(const QString& path, const QByteArray& key)
{
    sqlite3* db = open(path, key);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "select max(julianday(todate) - julianday(fromdate)) from booking", -1, &stmt, nullptr);
    int nights = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        nights = static_cast<int>(sqlite3_column_double(stmt, 0)) + 1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return nights;
}

// The double-booking check's floor: the booked rooms read once, in room and
// arrival order, so that a single pass with the latest departure so far finds
// every stay that begins before an earlier one of its room has left (stored
// dates compare as text). Gives the number of clashes.
inline int doubleBookScan(sqlite3* db)
{
    static const char* const sql =
        "select guest.bbroomid, booking.bbbookingid, booking.fromdate, booking.todate from booking "
        "join guest on guest.bbbookingid = booking.bbbookingid where booking.todate > booking.fromdate "
        "order by guest.bbroomid, booking.fromdate";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "floor query: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    int clashes = 0;
    qint64 room = -1;
    std::string latest;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const qint64 r = sqlite3_column_int64(stmt, 0);
        const char* from = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        const char* to = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
        if (r != room) {
            room = r;
            latest.clear();
        } else if (latest.compare(from) > 0) {
            ++clashes;
        }
        if (latest.compare(to) < 0)
            latest = to;
    }
    sqlite3_finalize(stmt);
    return clashes;
}

// The calendar's floor: the rows behind a view straight from SQLite, columns
// read in place, with the arrival bounded below by the longest stay so that
// the FromDate index is read from there on. Gives the number of rows.
inline int calendarRead(sqlite3* db, const QByteArray& lower, const QByteArray& upper, const QByteArray& departs)
{
    static const char* const sql =
        "select booking.bbbookingid, guest.bbclientid, booking.status, guest.checkinout, booking.fromdate, "
        "booking.todate, guest.bbroomid, client.firstname, client.surname, client.company, guest.noadults, "
        "guest.child1 + guest.child2 "
        "from booking join guest on booking.bbbookingid = guest.bbbookingid "
        "join client on guest.bbclientid = client.bbclientid "
        "where booking.fromdate >= ?1 and booking.fromdate < ?2 and booking.todate >= ?3";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, lower.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, upper.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 3, departs.constData(), -1, SQLITE_STATIC);
    int rows = 0;
    volatile qint64 sink = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        sink = sink + sqlite3_column_int64(stmt, 0) + sqlite3_column_int64(stmt, 6) + sqlite3_column_bytes(stmt, 4) +
               sqlite3_column_bytes(stmt, 8);
    }
    sqlite3_finalize(stmt);
    return rows;
}

} // namespace BenchSupport
