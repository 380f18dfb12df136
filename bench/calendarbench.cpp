// Times the booking calendar on a large demo diary against the plain SQLite
// read of the same rows. deskvel-calbench [--rooms N] [--years Y] [--repeat R]
// Prints each figure (fastest and median of the runs), then the ratios (fastest
// time over the fastest floor): cold_redraw against the plain read on a fresh
// connection, as the cold drawing has; cold_redraw_vs_warm_floor against the
// same read on a warm connection; week_move against the warm read. Then
// "peak_rss_mb X" as the last line.
#include "LargeDiary.h"

#include "calendar/CalendarGrid.h"
#include "calendar/CalendarView.h"
#include "calendar/frmMain.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/DbKey.h"
#include "platform/ProgramFolder.h"
#include "records/Schema.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>
#include <vector>

namespace {

double msSince(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The floor: the rows behind the view straight from SQLite, columns read in
// place, with the arrival bounded below by the longest stay (found beforehand,
// not timed) so that the FromDate index is read from there on:
const char* const kFloorSql =
    "select booking.bbbookingid, guest.bbclientid, booking.status, guest.checkinout, booking.fromdate, "
    "booking.todate, guest.bbroomid, client.firstname, client.surname, client.company, guest.noadults, "
    "guest.child1 + guest.child2 "
    "from booking join guest on booking.bbbookingid = guest.bbbookingid "
    "join client on guest.bbclientid = client.bbclientid "
    "where booking.fromdate >= ?1 and booking.fromdate < ?2 and booking.todate >= ?3";

int floorRead(sqlite3* db, const QByteArray& lower, const QByteArray& upper, const QByteArray& departs)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kFloorSql, -1, &stmt, nullptr);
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

QByteArray day(const QDate& d)
{
    return DbDate::toText(d).toLatin1();
}

double fastest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LargeDiary diary;
    diary.readOptions(app, QStringLiteral("Timed runs of each figure."), 30, 3);
    const int repeat = diary.repeat;
    const QString path = diary.path;
    const QByteArray key = diary.key;

    try {
        diary.make();

        frmMain main;
        main.setDB(Database::open(path, key));
        main.enterPassword();
        // Wide enough for a five-week view: 35 nights.
        main.resize(1148, 900);
        main.show();
        main.initialise();
        QApplication::processEvents();
        CalendarView& calendar = main.calendarView();
        const QDate from = calendar.fromDate();
        const QDate last = calendar.lastNight();
        std::printf("view: %s, %d nights, %d rooms\n", qPrintable(from.toString(Qt::ISODate)),
                    static_cast<int>(from.daysTo(last)) + 1, static_cast<int>(main.Rooms().size()));

        // (a) floor: each read on a connection opened just before it (not timed), as
        // the cold figure's is; the same read on a connection already warm is shown too.
        const double longest =
            main.DB()
                .scalar(QStringLiteral("select max(julianday(todate) - julianday(fromdate)) from booking"))
                .toDouble();
        const QByteArray lower = day(from.addDays(-static_cast<int>(longest) - 1));
        const QByteArray upper = day(last.addDays(1));
        const QByteArray departs = day(from.addDays(1));
        int rows = 0;
        std::vector<double> floorTimes, warmFloorTimes;
        // Only the connection being timed is open, as in the cold figure below.
        main.exchangeDB(nullptr);
        for (int i = 0; i < repeat; ++i) {
            auto fresh = Database::open(path, key);
            QElapsedTimer t;
            t.start();
            rows = floorRead(fresh->handle(), lower, upper, departs);
            floorTimes.push_back(msSince(t));
            t.restart();
            floorRead(fresh->handle(), lower, upper, departs);
            warmFloorTimes.push_back(msSince(t));
        }
        const double coldFloorMs = fastest(floorTimes);
        const double floorMs = fastest(warmFloorTimes);
        std::printf("floor, fresh connection: plain SQLite read of the %d legs behind the view: fastest %.3f ms, "
                    "median %.3f ms\n",
                    rows, coldFloorMs, median(floorTimes));
        std::printf("floor, warm connection: the same read again: fastest %.3f ms, median %.3f ms\n", floorMs,
                    median(warmFloorTimes));

        // (b) cold: a fresh connection and an empty cache, then fillCache and drawCalendar.
        std::vector<double> coldTimes;
        for (int i = 0; i < repeat; ++i) {
            main.exchangeDB(Database::open(path, key));
            main.initCalendar();
            QElapsedTimer t;
            t.start();
            main.drawCalendar();
            coldTimes.push_back(msSince(t));
        }
        const double coldMs = fastest(coldTimes);
        std::printf("cold fillCache + drawCalendar, fresh connection: fastest %.3f ms, median %.3f ms\n", coldMs,
                    median(coldTimes));

        // (c) one week forward with the view's nights cached: seven new nights read, all redrawn.
        std::vector<double> weekTimes;
        for (int i = 0; i < repeat; ++i) {
            main.initCalendar();
            calendar.setFromDate(from);
            QElapsedTimer t;
            t.start();
            calendar.moveFrom(7, 0);
            weekTimes.push_back(msSince(t));
        }
        const double weekMs = fastest(weekTimes);
        std::printf("week forward, cache warm: fastest %.3f ms, median %.3f ms\n", weekMs, median(weekTimes));

        // Every night cached: the drawing without the database, and the paint of the visible cells.
        std::vector<double> drawTimes, paintTimes;
        for (int i = 0; i < repeat; ++i) {
            QElapsedTimer t;
            t.start();
            main.drawCalendar();
            drawTimes.push_back(msSince(t));
            t.restart();
            calendar.grid().viewport()->repaint();
            paintTimes.push_back(msSince(t));
        }
        std::printf("drawCalendar with every night cached: fastest %.3f ms, median %.3f ms\n", fastest(drawTimes),
                    median(drawTimes));
        std::printf("paint of the visible cells (Qt's paint event, not in the ratios): fastest %.3f ms, median %.3f ms\n",
                    fastest(paintTimes), median(paintTimes));

        main.endNicely();
        std::printf("ratio cold_redraw %.2f\n", coldMs / coldFloorMs);
        std::printf("ratio cold_redraw_vs_warm_floor %.2f\n", coldMs / floorMs);
        std::printf("ratio week_move %.2f\n", weekMs / floorMs);
        std::printf("peak_rss_mb %.0f\n", peakRssMb());
    } catch (const DbError& e) {
        std::fprintf(stderr, "deskvel-calbench: %s\n", e.what());
        return 1;
    }
    return 0;
}
