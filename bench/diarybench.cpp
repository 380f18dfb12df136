// Times a large demo diary: making it, and reading one month of it the way the
// calendar does. deskvel-bench [--rooms N] [--years Y] [--repeat R]
// With DESKVEL_DB_KEY set the database is encrypted, as an installation's is.
#include "LargeDiary.h"

#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/DbKey.h"
#include "platform/ProgramFolder.h"
#include "records/Schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Nanoseconds over 1e6 give milliseconds with the fraction kept, so 2,500,000 ns prints as 2.5 ms.
double msSince(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// rows counts the joined booking/guest rows read; cells counts distinct night-and-room pairs, so
// two rows covering the same room on the same night count once.
struct MonthRead {
    int rows = 0;
    int cells = 0;
};

// Every booked room on the nights first..last with its booking and client,
// read forward once, each night of it placed in a cell set keyed by night and room.
MonthRead readMonth(Database& db, const QDate& first, const QDate& last)
{
    MonthRead r;
    QSet<QString> cells;
    // The two bounds keep every stay that overlaps the window, not only those arriving in it: a
    // stay from 28 January to 2 February is kept for a window starting 1 February, because its
    // todate is after first.
    Recordset rs = db.query(
        QStringLiteral("select booking.bbbookingid, client.bbclientid, booking.status, guest.checkinout, "
                       "booking.fromdate, booking.todate, guest.bbroomid, client.firstname, client.surname, "
                       "client.company, guest.noadults, guest.child1 + guest.child2 as children "
                       "from booking inner join guest on booking.bbbookingid = guest.bbbookingid "
                       "inner join client on guest.bbclientid = client.bbclientid "
                       "where booking.fromdate <= ? and booking.todate > ?"),
        {last, first});
    for (; !rs.eof(); rs.moveNext()) {
        ++r.rows;
        const QDate from = rs.getDate(QStringLiteral("fromdate")).date();
        const QDate to = rs.getDate(QStringLiteral("todate")).date();
        const qint64 room = rs.getInt(QStringLiteral("bbroomid"));
        // These values are read and dropped so that the time includes fetching each column the
        // calendar needs.
        rs.getInt(QStringLiteral("bbbookingid"));
        rs.getInt(QStringLiteral("bbclientid"));
        rs.getText(QStringLiteral("status"));
        rs.getText(QStringLiteral("checkinout"));
        rs.getText(QStringLiteral("surname"));
        rs.getInt(QStringLiteral("noadults"));
        rs.getInt(QStringLiteral("children"));
        // The nights run from the later of arrival and first, and stop before departure or after
        // last. For an arrival on 29 January, departure on 3 February and first on 1 February, the
        // nights are 1 and 2 February, giving two cells.
        for (QDate night = std::max(from, first); night < to && night <= last; night = night.addDays(1))
            cells.insert(night.toString(QStringLiteral("dd/MM/yy")) + QLatin1Char('/') + QString::number(room));
    }
    r.cells = static_cast<int>(cells.size());
    return r;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    LargeDiary diary;
    diary.readOptions(app, QStringLiteral("Timed reads of the month."), 20, 1);
    const int repeat = diary.repeat;
    const QString path = diary.path;
    const QByteArray key = diary.key;

    try {
        QElapsedTimer t;
        t.start();
        auto db = Schema::createDelivered(path, key);
        const double schemaMs = msSince(t);
        t.restart();
        const DemoCounts c = fillDemoDatabase(db, diary.options);
        const double fillMs = msSince(t);
        // Releases the handle used for making the diary, so the timed read below starts on a
        // connection of its own.
        db.reset();
        std::printf("diary: %d rooms, %d years, %d clients, %d bookings, %d room nights%s\n", c.rooms, diary.options.years,
                    c.clients, c.bookings, c.nights, key.isEmpty() ? "" : " (encrypted)");
        std::printf("create: schema %.1f ms, fill %.1f ms\n", schemaMs, fillMs);

        const QDate first(Clock::today().year(), Clock::today().month(), 1);
        // Thirty days on from the first of the month gives a 31-night window, which can run past
        // the month's end: 1 February plus 30 is 3 March in a common year.
        const QDate last = first.addDays(30);
        // The timer restarts before the open, so the cold figure includes opening the connection.
        t.restart();
        auto fresh = Database::open(path, key);
        const MonthRead cold = readMonth(*fresh, first, last);
        const double coldMs = msSince(t);
        std::printf("month %s..%s: %d booked rooms, %d cells\n", qPrintable(first.toString(Qt::ISODate)),
                    qPrintable(last.toString(Qt::ISODate)), cold.rows, cold.cells);
        std::printf("read month, first on a new connection (open included): %.2f ms\n", coldMs);

        std::vector<double> times;
        for (int i = 0; i < repeat; ++i) {
            // The repeated reads reuse the connection that the cold read has already warmed.
            t.restart();
            readMonth(*fresh, first, last);
            times.push_back(msSince(t));
        }
        // Once sorted, the middle element is the median (the upper of the two middle ones for an
        // even count), front is the fastest and back the slowest; repeat is at least 1, so times
        // is never empty.
        std::sort(times.begin(), times.end());
        std::printf("read month, %d more: median %.2f ms, fastest %.2f ms, slowest %.2f ms\n", repeat,
                    times[times.size() / 2], times.front(), times.back());
    } catch (const DbError& e) {
        std::fprintf(stderr, "deskvel-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
