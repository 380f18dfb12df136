// Times the booking calendar on a large demo diary against plain work of the
// same size. deskvel-calbench [--rooms N] [--years Y] [--repeat R]
// Prints each figure (fastest and median of the runs), then the ratios (fastest
// time over the fastest floor): cold_redraw against the plain read of the rows
// behind the view on a fresh connection, as the cold drawing has;
// cold_redraw_vs_warm_floor against the same read on a warm connection;
// week_move against the warm read; paint, the grid's paint of the visible
// cells against a plain widget that fills and labels the same cells. Then
// "peak_rss_mb X" as the last line.
#include "BenchSupport.h"
#include "LargeDiary.h"

#include "app/Config.h"

#include "calendar/CalendarGrid.h"
#include "calendar/CalendarView.h"
#include "calendar/frmMain.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

using BenchSupport::fastest;
using BenchSupport::median;
using BenchSupport::msSince;

QByteArray day(const QDate& d)
{
    return DbDate::toText(d).toLatin1();
}

double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The paint floor: a plain widget that fills and labels the cells the grid
// shows, at the same rectangles, with the same texts, colours and font.
class PaintFloor : public QWidget {
public:
    struct Cell {
        QRect rect;
        QRect textRect;
        int flags = Qt::AlignCenter;
        QColor back, fore;
        bool bold = false;
        QString text;
    };

    explicit PaintFloor(const CalendarGrid& grid)
    {
        setFont(grid.font());
        m_bold = grid.font();
        m_bold.setBold(true);
        resize(grid.viewport()->size());
        const QRect view = grid.viewport()->rect();
        for (int r = 0; r < grid.rows(); ++r)
            for (int c = 0; c < grid.cols(); ++c) {
                // The cell as the grid paints it: its rectangle less the grid line.
                const QRect rect = grid.cellRect(r, c).adjusted(0, 0, -1, -1);
                if (!rect.intersects(view))
                    continue;
                const CalendarGrid::Cell& g = grid.cell(r, c);
                Cell cell{rect, rect, Qt::AlignCenter, g.back, g.fore, g.bold, g.text};
                cell.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                if (c < grid.FixedCols) {
                    cell.textRect = rect.adjusted(4, 0, -2, 0);
                    cell.flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
                }
                m_cells.push_back(cell);
            }
    }
    int cellCount() const { return static_cast<int>(m_cells.size()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (const Cell& c : m_cells) {
            p.fillRect(c.rect, c.back);
            if (c.text.isEmpty())
                continue;
            p.setFont(c.bold ? m_bold : font());
            p.setPen(c.fore);
            p.drawText(c.textRect, c.flags, c.text);
        }
    }

private:
    QFont m_bold;
    std::vector<Cell> m_cells;
};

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

    // A box met on the way (none is expected) is answered at once.
    BenchSupport::NoWaitUi ui;
    Ui::setBackend(&ui);

    try {
        diary.make();
        // The start's backup copies this database, as a real start does.
        writeConfig(QStringLiteral("Database"), path);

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
        // The longest stay is found beforehand, not timed.
        const QByteArray lower = day(from.addDays(-BenchSupport::longestStay(path, key)));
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
            rows = BenchSupport::calendarRead(fresh->handle(), lower, upper, departs);
            floorTimes.push_back(msSince(t));
            t.restart();
            BenchSupport::calendarRead(fresh->handle(), lower, upper, departs);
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

        // (d) every night cached: the drawing without the database.
        std::vector<double> drawTimes;
        for (int i = 0; i < repeat; ++i) {
            QElapsedTimer t;
            t.start();
            main.drawCalendar();
            drawTimes.push_back(msSince(t));
        }
        std::printf("drawCalendar with every night cached: fastest %.3f ms, median %.3f ms\n", fastest(drawTimes),
                    median(drawTimes));

        // (e) the paint that follows a drawing (all that the drawing left to be
        // repainted) against the plain widget, taken in turns so that both meet the
        // same load.
        QApplication::processEvents();
        PaintFloor paintFloor(calendar.grid());
        paintFloor.show();
        QApplication::processEvents();
        std::vector<double> paintTimes, paintFloorTimes;
        for (int i = 0; i < repeat; ++i) {
            QElapsedTimer t;
            t.start();
            paintFloor.repaint();
            paintFloorTimes.push_back(msSince(t));
            main.drawCalendar();
            t.restart();
            calendar.grid().viewport()->repaint();
            paintTimes.push_back(msSince(t));
        }
        const double paintFloorMs = fastest(paintFloorTimes);
        const double paintMs = fastest(paintTimes);
        std::printf("paint floor, a plain widget filling and labelling the %d visible cells: fastest %.3f ms, "
                    "median %.3f ms\n",
                    paintFloor.cellCount(), paintFloorMs, median(paintFloorTimes));
        std::printf("paint of the visible cells (Qt's paint event of the grid): fastest %.3f ms, median %.3f ms\n",
                    paintMs, median(paintTimes));

        main.endNicely();
        std::printf("ratio cold_redraw %.2f\n", coldMs / coldFloorMs);
        std::printf("ratio cold_redraw_vs_warm_floor %.2f\n", coldMs / floorMs);
        std::printf("ratio week_move %.2f\n", weekMs / floorMs);
        std::printf("ratio paint %.2f\n", paintMs / paintFloorMs);
        std::printf("peak_rss_mb %.0f\n", peakRssMb());
    } catch (const DbError& e) {
        std::fprintf(stderr, "deskvel-calbench: %s\n", e.what());
        return 1;
    }
    return 0;
}
