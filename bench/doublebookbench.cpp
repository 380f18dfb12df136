// Times the silent double-booking check that runs at every start, on a large
// demo diary, against one plain SQLite query that finds the same clashes.
// deskvel-doublebookbench [--rooms N] [--years Y] [--repeat R]
// Prints each figure (fastest and median), then "ratio double_book_scan X"
// (fastest check over fastest floor) as its last line.
#include "LargeDiary.h"

#include "app/AppContext.h"
#include "bookings/DoubleBook.h"
#include "platform/Database.h"
#include "platform/DbKey.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"
#include "records/Schema.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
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

double fastest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

// A diary with clashes would open the list: answered at once, never waited on.
class NoWaitUi : public UiBackend {
public:
    MsgAnswer messageBox(const QString&, MsgButtons, MsgIcon, const QString&) override { return MsgAnswer::OK; }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    int runModal(QDialog&) override { return QDialog::Rejected; }
};

// The floor: the booked rooms read once by one SQLite query, in room and
// arrival order, so that a single pass with the latest departure so far finds
// every stay that begins before an earlier one of its room has left (stored
// dates compare as text).
const char* const kFloorSql =
    "select guest.bbroomid, booking.bbbookingid, booking.fromdate, booking.todate from booking "
    "join guest on guest.bbbookingid = booking.bbbookingid where booking.todate > booking.fromdate "
    "order by guest.bbroomid, booking.fromdate";

int floorScan(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, kFloorSql, -1, &stmt, nullptr) != SQLITE_OK) {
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

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LargeDiary diary;
    diary.readOptions(app, QStringLiteral("Timed runs of each figure."), 20, 3);
    const int repeat = diary.repeat;
    const QString path = diary.path;
    const QByteArray key = diary.key;
    NoWaitUi ui;
    Ui::setBackend(&ui);

    diary.make();
    AppContext main;
    main.exchangeDB(Database::open(path, key));
    main.loadRoomList();
    const int legs = main.DB().scalar(QStringLiteral("select count(*) from guest")).toInt();

    std::vector<double> floorTimes, scanTimes;
    int clashes = 0;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        clashes = floorScan(main.DB().handle());
        floorTimes.push_back(msSince(t));
    }
    std::printf("floor: one SQLite query over the %d booked rooms, %d clashing: fastest %.3f ms, median %.3f ms\n",
                legs, clashes, fastest(floorTimes), median(floorTimes));

    qsizetype listed = 0;
    bool clean = true;
    for (int i = 0; i < repeat; ++i) {
        DoubleBook check;
        QElapsedTimer t;
        t.start();
        check.initialise(main, true);
        scanTimes.push_back(msSince(t));
        listed = check.doubleBookings().size();
        clean = clean && check.NoDupes;
    }
    std::printf("silent start-up check (DoubleBook, %lld bookings listed%s): fastest %.3f ms, median %.3f ms\n",
                static_cast<long long>(listed), clean ? "" : ", program would end", fastest(scanTimes),
                median(scanTimes));
    Ui::setBackend(nullptr);
    std::printf("ratio double_book_scan %.2f\n", fastest(scanTimes) / fastest(floorTimes));
    return 0;
}
