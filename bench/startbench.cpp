// Times the program's start on a large demo diary, offline and with no
// password to type, from opening the database to the main window's first
// drawn calendar, against its floor: the same file opened through SQLite, the
// two backup copies made as plain file copies, and the plain queries behind
// the work of every start (the rooms, the double-booking check's one query,
// the first view's cells).
// deskvel-startbench [--rooms N] [--years Y] [--repeat R]
// Prints each figure (fastest and median), a breakdown of the start, then
// "ratio start_up X" (fastest start over fastest floor) as its last line.
#include "BenchSupport.h"
#include "LargeDiary.h"

#include "app/AppContext.h"
#include "app/DatabaseOpen.h"
#include "startup/StartUp.h"
#include "bookings/DoubleBook.h"
#include "calendar/frmMain.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace {

void writeConfig(const QString& database)
{
    QFile f(ProgramFolder::file(QStringLiteral("qvconfig.ini")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write the settings file\n");
        std::exit(1);
    }
    // A closed port on this machine: the setup download fails at once, as offline.
    f.write(QStringLiteral("[Param]\nLanguage=1033\nDatabase=%1\nServer=http://127.0.0.1:9\n")
                .arg(database)
                .toUtf8());
}

int floorRooms(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "select * from room order by bbroomid", -1, &stmt, nullptr);
    int rows = 0;
    volatile qint64 sink = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            sink = sink + sqlite3_column_bytes(stmt, c);
    }
    sqlite3_finalize(stmt);
    return rows;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LargeDiary diary;
    diary.readOptions(app, QStringLiteral("Timed runs of each figure."), 10, 3);
    const int repeat = diary.repeat;
    BenchSupport::NoWaitUi ui;
    Ui::setBackend(&ui);

    diary.make();
    writeConfig(diary.path);
    const QString backups = ProgramFolder::file(QStringLiteral("floorcopies"));
    QDir().mkpath(backups);
    std::printf("database file: %.1f MB\n", static_cast<double>(QFileInfo(diary.path).size()) / 1e6);

    // The first view's range, as the main window opens it.
    const QDate from = Clock::today().addDays(-7);
    const QByteArray lower = DbDate::toText(from.addDays(-BenchSupport::longestStay(diary.path, diary.key))).toLatin1();
    const QByteArray upper = DbDate::toText(from.addDays(35)).toLatin1();
    const QByteArray departs = DbDate::toText(from).toLatin1();

    // (a) floor
    std::vector<double> floorTimes, openTimes, copyTimes;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        sqlite3* db = BenchSupport::open(diary.path, diary.key);
        const double opened = BenchSupport::msSince(t);
        for (const char* name : {"monthly.db", "rotating.db"}) {
            const QString target = QDir(backups).filePath(QLatin1String(name));
            QFile::remove(target);
            QFile::copy(diary.path, target);
        }
        const double copied = BenchSupport::msSince(t) - opened;
        floorRooms(db);
        BenchSupport::doubleBookScan(db);
        BenchSupport::calendarRead(db, lower, upper, departs);
        sqlite3_close(db);
        floorTimes.push_back(BenchSupport::msSince(t));
        openTimes.push_back(opened);
        copyTimes.push_back(copied);
    }
    std::printf("floor: open, two plain copies of the file, rooms, double-booking query, first view's cells: "
                "fastest %.3f ms, median %.3f ms (open %.3f, copies %.3f)\n",
                BenchSupport::fastest(floorTimes), BenchSupport::median(floorTimes), BenchSupport::fastest(openTimes),
                BenchSupport::fastest(copyTimes));

    // (b) the parts of the start on their own, to say where its time goes
    std::vector<double> backupTimes, checkTimes;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        backupDatabase(0);
        backupTimes.push_back(BenchSupport::msSince(t));
        AppContext context;
        context.exchangeDB(Database::open(diary.path, diary.key));
        context.loadRoomList();
        DoubleBook check;
        t.restart();
        check.initialise(context, true);
        checkTimes.push_back(BenchSupport::msSince(t));
    }
    std::printf("of the start: the backups %.3f ms, the silent double-booking check %.3f ms (fastest)\n",
                BenchSupport::fastest(backupTimes), BenchSupport::fastest(checkTimes));

    // (c) the start itself, through the first paint of the main window
    std::vector<double> startTimes;
    const StartUpOptions options{QStringLiteral("deskvel-startbench-%1").arg(QCoreApplication::applicationPid())};
    for (int i = 0; i < repeat + 1; ++i) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<frmMain> main = startUp(options);
        if (!main) {
            std::fprintf(stderr, "the start ended before the main window\n");
            return 1;
        }
        main->repaint();
        const double ms = BenchSupport::msSince(t);
        // The first start also loads fonts and styles once for the process: not counted.
        if (i > 0)
            startTimes.push_back(ms);
        main.reset();
        QApplication::processEvents();
    }
    std::printf("start to the first drawn calendar: fastest %.3f ms, median %.3f ms\n",
                BenchSupport::fastest(startTimes), BenchSupport::median(startTimes));
    Ui::setBackend(nullptr);
    std::printf("ratio start_up %.2f\n", BenchSupport::fastest(startTimes) / BenchSupport::fastest(floorTimes));
    return 0;
}
