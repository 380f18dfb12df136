// Times the silent double-booking check that runs at every start, on a large
// demo diary, against one plain SQLite query that finds the same clashes.
// deskvel-doublebookbench [--rooms N] [--years Y] [--repeat R]
// Prints each figure (fastest and median), then "ratio double_book_scan X"
// (fastest check over fastest floor) as its last line.
#include "BenchSupport.h"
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

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LargeDiary diary;
    diary.readOptions(app, QStringLiteral("Timed runs of each figure."), 20, 3);
    const int repeat = diary.repeat;
    const QString path = diary.path;
    const QByteArray key = diary.key;
    BenchSupport::NoWaitUi ui;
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
        clashes = BenchSupport::doubleBookScan(main.DB().handle());
        floorTimes.push_back(BenchSupport::msSince(t));
    }
    std::printf("floor: one SQLite query over the %d booked rooms, %d clashing: fastest %.3f ms, median %.3f ms\n",
                legs, clashes, BenchSupport::fastest(floorTimes), BenchSupport::median(floorTimes));

    qsizetype listed = 0;
    bool clean = true;
    for (int i = 0; i < repeat; ++i) {
        DoubleBook check;
        QElapsedTimer t;
        t.start();
        check.initialise(main, true);
        scanTimes.push_back(BenchSupport::msSince(t));
        listed = check.doubleBookings().size();
        clean = clean && check.NoDupes;
    }
    std::printf("silent start-up check (DoubleBook, %lld bookings listed%s): fastest %.3f ms, median %.3f ms\n",
                static_cast<long long>(listed), clean ? "" : ", program would end", BenchSupport::fastest(scanTimes),
                BenchSupport::median(scanTimes));
    Ui::setBackend(nullptr);
    std::printf("ratio double_book_scan %.2f\n", BenchSupport::fastest(scanTimes) / BenchSupport::fastest(floorTimes));
    return 0;
}
