#include "CalendarWindowFixture.h"

#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "app/StatusLists.h"
#include "app/WindowMetrics.h"
#include "calendar/CalendarMetrics.h"
#include "platform/Ui.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QDateEdit>
#include <QMenu>
#include <functional>

namespace {

TEST(CalendarMetrics, DayCountRoundsHalvesToEven)
{
    const std::pair<int, int> cases[] = {{15300, 30}, {15555, 30}, {15045, 30}, {16065, 32},
                                         {15400, 30}, {15556, 31}, {0, 0}};
    for (const auto& [twips, days] : cases)
        EXPECT_EQ(calendarDayCount(twips), days) << twips;
}

// The grid's columns past the fixed one turn round in place; the fixed column
// stays, and a new size starts again from plain columns.
TEST(CalendarGridCells, ShiftedColumnsShowTheirNeighboursCells)
{
    CalendarGrid grid;
    grid.setRows(2);
    grid.setCols(5);
    const auto shown = [&grid] {
        QString texts;
        for (int r = 0; r < grid.rows(); ++r)
            for (int c = 0; c < grid.cols(); ++c)
                texts += grid.textMatrix(r, c) + QLatin1Char(c + 1 < grid.cols() ? ' ' : '|');
        return texts;
    };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c)
            grid.cell(r, c).text = QString::number(r * 10 + c);
    grid.shiftColumns(1);
    EXPECT_EQ(shown(), QStringLiteral("0 2 3 4 1|10 12 13 14 11|"));
    grid.shiftColumns(-3);
    EXPECT_EQ(shown(), QStringLiteral("0 3 4 1 2|10 13 14 11 12|"));
    grid.shiftColumns(6);
    EXPECT_EQ(shown(), QStringLiteral("0 1 2 3 4|10 11 12 13 14|"));
    grid.shiftColumns(2);
    grid.cell(1, 4).text = QStringLiteral("x");
    EXPECT_EQ(shown(), QStringLiteral("0 3 4 1 2|10 13 14 11 x|"));
    grid.setCols(4);
    grid.cell(0, 1).text = QStringLiteral("y");
    EXPECT_EQ(shown(), QStringLiteral(" y  |   |"));
}

TEST(CalendarMetrics, MonthDateFallsBackToTheMonthsLastDay)
{
    EXPECT_EQ(monthDate(31, 2, 2023), QDate(2023, 2, 28));
    EXPECT_EQ(monthDate(31, 2, 2024), QDate(2024, 2, 29));
    EXPECT_EQ(monthDate(31, 4, 2024), QDate(2024, 4, 30));
    EXPECT_EQ(monthDate(15, 1, 2025), QDate(2025, 1, 15));
}

TEST_F(CalendarWindowTest, HeadersRoomsAndCells)
{
    const qint32 smith = client(QStringLiteral("John"), QStringLiteral("Smith"));
    book(11, jan(8), 3, QStringLiteral("C"), smith, 2, 1);
    book(12, jan(5), 4, QStringLiteral("W"), client(QStringLiteral("Ann"), QStringLiteral("Brown")));
    book(13, jan(10), 2, QStringLiteral("U"), client(QStringLiteral("Closed"), QString()));
    book(12, jan(14), 1, QStringLiteral("C"), client(QStringLiteral("Eve"), QStringLiteral("Ng")), 1, 0, 0, {}, {},
         QStringLiteral("I"));
    main->initialise();

    EXPECT_EQ(main->calendarView().fromDate(), jan(8));
    EXPECT_EQ(grid().rows(), 6);
    // 1280 px at 96 dpi is 19,320 twips outside: 38 nights beyond the first.
    EXPECT_EQ(grid().cols(), 40);
    EXPECT_EQ(grid().textMatrix(0, 1), QStringLiteral("Jan"));
    EXPECT_EQ(grid().textMatrix(1, 1), QStringLiteral("Mon"));
    EXPECT_EQ(grid().textMatrix(2, 1), QStringLiteral("8"));
    EXPECT_EQ(grid().textMatrix(row(2), 0), QStringLiteral("Lily"));
    const CalendarGrid::Cell& saturday = grid().cell(1, col(jan(13)));
    EXPECT_TRUE(saturday.bold);
    EXPECT_EQ(saturday.back, QColor(192, 192, 192));
    EXPECT_FALSE(grid().cell(1, col(jan(12))).bold);
    EXPECT_EQ(grid().cell(1, col(jan(12))).back, QColor(230, 230, 230));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(grid().cell(r, col(jan(15))).fore, QColor(205, 60, 100));
    EXPECT_EQ(grid().cell(2, col(jan(16))).fore, QColor(Qt::black));

    // Party size on the arrival night only, never for an unavailable room.
    EXPECT_EQ(grid().textMatrix(row(1), col(jan(8))), QStringLiteral("2+1\r\nSmi"));
    EXPECT_EQ(grid().textMatrix(row(1), col(jan(9))), QStringLiteral("\r\nSmi"));
    EXPECT_EQ(grid().textMatrix(row(1), col(jan(11))), QString());
    EXPECT_EQ(grid().cell(row(1), col(jan(11))).back, QColor(Qt::white));
    EXPECT_EQ(grid().cell(row(1), col(jan(8))).back, QColor(85, 185, 255));
    EXPECT_EQ(grid().textMatrix(row(2), col(jan(8))), QStringLiteral("\r\nBro"));  // arrived before the view
    EXPECT_EQ(grid().cell(row(2), col(jan(8))).back, QColor(175, 240, 255));
    EXPECT_EQ(grid().textMatrix(row(3), col(jan(10))), QStringLiteral("\r\nClo"));
    EXPECT_EQ(grid().textMatrix(row(2), col(jan(14))), QStringLiteral("1\r\nNg"));
    EXPECT_EQ(grid().cell(row(2), col(jan(14))).back, QColor(250, 250, 90));
}

TEST_F(CalendarWindowTest, DayNotesColourTheirLineAndTheFirstNoteKeepsADay)
{
    db().execute(QStringLiteral("insert into event (eventindex, fromdate, todate, eventnote) values "
                                "(2, '2024-01-12 00:00:00', '2024-01-14 00:00:00', 'Wine festival'), "
                                "(2, '2024-01-14 00:00:00', '2024-01-16 00:00:00', 'Overlapping, from elsewhere'), "
                                "(1, '2024-01-20 00:00:00', '2024-01-20 00:00:00', 'Month line')"));
    main->initialise();
    for (int day = 12; day <= 16; ++day) {
        EXPECT_EQ(grid().cell(1, col(jan(day))).back, QColor(155, 210, 110)) << day;
        EXPECT_NE(grid().cell(0, col(jan(day))).back, QColor(155, 210, 110));
        EXPECT_NE(grid().cell(2, col(jan(day))).back, QColor(155, 210, 110));
    }
    EXPECT_EQ(grid().cell(0, col(jan(20))).back, QColor(255, 210, 110));
    EXPECT_EQ(main->calendarView().eventAt(jan(14), 2)->EventNote, QStringLiteral("Wine festival"));
    EXPECT_EQ(main->calendarView().eventAt(jan(15), 2)->EventNote, QStringLiteral("Overlapping, from elsewhere"));

    // Tool tips: the note, the invitation on a bare header, the room type.
    grid().MouseRow = 1;
    grid().MouseCol = col(jan(13));
    emit grid().mouseMoved();
    EXPECT_EQ(grid().toolTip(), QStringLiteral("Wine festival"));
    grid().MouseCol = col(jan(25));
    emit grid().mouseMoved();
    EXPECT_EQ(grid().toolTip(), QStringLiteral("Double-click date to add an event"));
    grid().MouseRow = row(2);
    grid().MouseCol = 0;
    emit grid().mouseMoved();
    EXPECT_EQ(grid().toolTip(), QStringLiteral("Twin"));
    grid().MouseRow = row(3);
    emit grid().mouseMoved();
    EXPECT_EQ(grid().toolTip(), QString());
}

// A day note another program damaged (its line, or one of its dates) never
// stops the drawing: it is left out of the colours, named once after the
// log-in and not again by later drawings, and the day-note editor is opened
// on it from a day of it that can be read.
TEST_F(CalendarWindowTest, ADamagedDayNoteIsLeftOutNamedOnceAfterTheLogInAndOpensFromItsDay)
{
    struct Case {
        const char* column;
        const char* value;
        QDate opensOn;  // a day of it that can be read
        int line;       // any line where the line cannot be read
        const char* named;
    } const cases[] = {
        {"eventindex", "'abc'", jan(13), 1, "Event note 12 Jan 2024 - 14 Jan 2024: Wine festival"},
        {"eventindex", "X'01'", jan(14), 3, "Event note 12 Jan 2024 - 14 Jan 2024: Wine festival"},
        {"eventindex", "1e20", jan(12), 2, "Event note 12 Jan 2024 - 14 Jan 2024: Wine festival"},
        {"fromdate", "''", jan(14), 2, "Event note 14 Jan 2024: Wine festival"},
        {"fromdate", "'1e999'", jan(14), 2, "Event note 14 Jan 2024: Wine festival"},
        {"fromdate", "1e20", jan(14), 2, "Event note 14 Jan 2024: Wine festival"},
        {"fromdate", "'2024-02-30 00:00:00'", jan(14), 2, "Event note 14 Jan 2024: Wine festival"},
        {"todate", "''", jan(12), 2, "Event note 12 Jan 2024: Wine festival"},
        {"todate", "1e20", jan(12), 2, "Event note 12 Jan 2024: Wine festival"},
        {"todate", "'2024-13-01 00:00:00'", jan(12), 2, "Event note 12 Jan 2024: Wine festival"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value);
        db().execute(QStringLiteral("delete from event"));
        db().execute(QStringLiteral("insert into event (eventindex, fromdate, todate, eventnote) values "
                                    "(2, '2024-01-12 00:00:00', '2024-01-14 00:00:00', 'Wine festival'), "
                                    "(2, '2024-01-20 00:00:00', '2024-01-20 00:00:00', 'Fair')"));
        db().execute(QStringLiteral("update event set %1 = %2 where eventnote = 'Wine festival'")
                         .arg(QLatin1String(c.column), QLatin1String(c.value)));
        {
            ScriptedUi quiet;  // nothing is said before the log-in has been told
            main->initialise();
        }
        for (int line = 1; line <= 3; ++line)
            for (int day = 12; day <= 14; ++day) {
                EXPECT_NE(grid().cell(line - 1, col(jan(day))).back, QColor(155, 210, 110)) << day;
                EXPECT_EQ(main->calendarView().eventAt(jan(day), line), nullptr) << day;
            }
        EXPECT_EQ(grid().cell(1, col(jan(20))).back, QColor(155, 210, 110));
        {
            ScriptedUi ui;
            ui.expectMessage(QStringLiteral("left out of the calendar. Double-click one of their days to mend or "
                                            "delete them:\n\n") +
                             QLatin1String(c.named));
            main->tellAfterLogIn();
            EXPECT_TRUE(ui.done());
        }
        {
            ScriptedUi quiet;  // named once
            main->drawCalendar();
            main->calendarView().moveFrom(7, 0);
            main->calendarView().moveFrom(-7, 0);
        }
        const EventData* opened = main->calendarView().noteAt(c.opensOn, c.line);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->EventNote, QStringLiteral("Wine festival"));
        EXPECT_FALSE(opened->readInFull());
        EXPECT_EQ(main->calendarView().noteAt(jan(16), c.line), nullptr);
        EXPECT_EQ(main->calendarView().noteAt(jan(20), 2)->EventNote, QStringLiteral("Fair"));
        // The tip over that day says its note cannot be read, not that the day is free for one.
        grid().MouseRow = c.line - 1;
        grid().MouseCol = col(c.opensOn);
        emit grid().mouseMoved();
        EXPECT_EQ(grid().toolTip(), QStringLiteral("Wine festival (this event note could not be read in full: "
                                                   "double-click the date to mend or delete it)"));
        grid().MouseCol = col(jan(16));
        emit grid().mouseMoved();
        EXPECT_EQ(grid().toolTip(), QStringLiteral("Double-click date to add an event"));
    }
}

TEST_F(CalendarWindowTest, NavigationByDayWeekAndMonth)
{
    main->initialise();
    main->calendarView().flashPauseMs = 0;
    struct Case {
        QDate start;
        int days, months;
        QDate expected;
    };
    const Case cases[] = {
        {QDate(2024, 1, 31), 0, 1, QDate(2024, 2, 29)},  {QDate(2023, 1, 31), 0, 1, QDate(2023, 2, 28)},
        {QDate(2023, 12, 15), 0, 1, QDate(2024, 1, 15)}, {QDate(2024, 3, 31), 0, -1, QDate(2024, 2, 29)},
        {QDate(2024, 1, 10), 0, -1, QDate(2023, 12, 10)}, {QDate(2024, 1, 10), 7, 0, QDate(2024, 1, 17)},
        {QDate(2024, 1, 10), -7, 0, QDate(2024, 1, 3)},
    };
    for (const Case& c : cases) {
        main->calendarView().setFromDate(c.start);
        main->calendarView().moveFrom(c.days, c.months);
        EXPECT_EQ(main->calendarView().fromDate(), c.expected) << qPrintable(c.start.toString());
        // The stay being prepared starts again from the first night shown.
        EXPECT_EQ(dpInDate()->date(), c.expected);
        EXPECT_EQ(grid().textMatrix(2, 1), QString::number(c.expected.day()));
    }
    press("cmdToday");
    EXPECT_EQ(main->calendarView().fromDate(), jan(8));
    EXPECT_EQ(col(jan(15)), 8);
}

// Every booked or free cell as a person sees it, row by row.
QStringList cellsShown(const CalendarGrid& g)
{
    QStringList shown;
    for (int r = g.FixedRows; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c) {
            const CalendarGrid::Cell& cell = g.cell(r, c);
            shown << QStringLiteral("%1,%2 %3 %4 %5%6")
                         .arg(r)
                         .arg(c)
                         .arg(cell.text, cell.back.name(), cell.fore.name())
                         .arg(cell.bold ? " bold" : "");
        }
    return shown;
}

TEST_F(CalendarWindowTest, MovesAndRedrawsShowWhatAFreshDrawingShows)
{
    const qint32 smith = client(QStringLiteral("John"), QStringLiteral("Smith"));
    book(11, jan(8), 3, QStringLiteral("C"), smith, 2, 1);
    book(12, jan(5), 20, QStringLiteral("W"), client(QStringLiteral("Ann"), QStringLiteral("Brown")));
    book(13, jan(20), 30, QStringLiteral("P"), client(QStringLiteral("Eve"), QStringLiteral("Ng")), 1);
    book(11, jan(30), 40, QStringLiteral("C"), smith, 3, 0, 1);
    main->initialise();
    CalendarView& view = main->calendarView();
    // What changes in the cache or the colours before each move, and the move.
    struct Step {
        const char* what;
        std::function<void()> change;
        int days, months;
    };
    const Step steps[] = {
        {"a week forward", {}, 7, 0},
        {"a week back", {}, -7, 0},
        {"a night patched in view",
         [&] {
             auto entry = std::make_shared<CalendarCache>();
             entry->BBBookingID = 99;
             entry->BBClientID = smith;
             entry->Status = QStringLiteral("R");
             entry->Arrival = jan(16);
             entry->NoAdults = 4;
             main->addCalEntry(jan(16), 13, entry);
         },
         7, 0},
        {"a night freed in view", [&] { main->deleteCalEntry(12, jan(17)); }, 1, 0},
        {"a client renamed", [&] { main->cacheGuest(smith, QStringLiteral("Smy")); }, -3, 0},
        {"a status colour changed",
         [&] {
             db().execute(QStringLiteral("update status set red = 1, green = 2, blue = 3 where status = 'W'"));
             loadStatuses(db());
         },
         0, 0},
        {"a month forward", {}, 0, 1},
        {"a month back", {}, 0, -1},
        {"further than the view is wide", {}, 60, 0},
    };
    for (const Step& step : steps) {
        if (step.change)
            step.change();
        if (step.days != 0 || step.months != 0)
            view.moveFrom(step.days, step.months);
        else
            view.drawCalendar();
        // A calendar of its own over the same cache draws every cell afresh.
        CalendarView fresh(*main);
        fresh.resize(main->width(), 400);
        fresh.startAt(view.fromDate());
        fresh.drawCalendar();
        EXPECT_EQ(cellsShown(grid()), cellsShown(fresh.grid())) << step.what;
    }
}

// Moves read only the nights they bring into view, each from what the cache
// kept of the nights beside them; the cells must be those of a drawing read
// afresh from the file.
TEST_F(CalendarWindowTest, MovesOverAKeptCacheShowWhatTheFileHolds)
{
    main->initialise();
    CalendarView& view = main->calendarView();
    const QDate start = view.fromDate();
    const int nights = grid().cols() - 1;
    const QDate firstNew = start.addDays(nights);  // the first night a week forward brings
    const qint32 smith = client(QStringLiteral("John"), QStringLiteral("Smith"));
    const qint32 brown = client(QStringLiteral("Ann"), QStringLiteral("Brown"));
    const qint32 ng = client(QStringLiteral("Eve"), QStringLiteral("Ng"));
    book(11, start.addDays(-20), nights + 60, QStringLiteral("C"), smith, 2, 1);  // over every move
    book(12, start.addDays(-2), nights + 3, QStringLiteral("W"), brown);          // leaves among the new nights
    book(12, firstNew.addDays(3), 2, QStringLiteral("P"), ng, 1);
    book(13, firstNew, 4, QStringLiteral("C"), ng, 3);                             // arrives on the first new night
    book(13, firstNew.addDays(7), 1, QStringLiteral("C"), brown, 1);               // ...of the second week
    book(13, start.addDays(-7), 7, QStringLiteral("C"), smith, 2);                 // leaves as the view begins
    book(12, start.addDays(-12), 8, QStringLiteral("W"), ng, 1);                   // before a week back
    const QList<int> moves = {7, 7, -7, -7, -7, 7, 7, 7, 1, -1, -14, 3};
    for (qsizetype count = 1; count <= moves.size(); ++count) {
        main->initCalendar();
        view.startAt(start);
        view.drawCalendar();
        for (qsizetype i = 0; i < count; ++i)
            view.moveFrom(moves.at(i), 0);
        const QStringList moved = cellsShown(grid());
        main->initCalendar();
        view.drawCalendar();
        EXPECT_EQ(moved, cellsShown(grid())) << "after move " << count;
    }

    // A leg written to the file by another hand between two moves, over
    // nights already read and new ones: the new nights show it.
    main->initCalendar();
    view.startAt(start);
    view.drawCalendar();
    book(13, firstNew.addDays(-2), 4, QStringLiteral("C"), brown, 2);
    view.moveFrom(7, 0);
    EXPECT_EQ(grid().textMatrix(row(3), col(firstNew)), QStringLiteral("\r\nBro"));
    EXPECT_EQ(grid().textMatrix(row(3), col(firstNew.addDays(1))), QStringLiteral("\r\nBro"));
}

// One night's column as a person sees it, the header rows with the day notes' colours included.
QStringList columnShown(const CalendarGrid& g, int c)
{
    QStringList shown;
    for (int r = 0; r < g.rows(); ++r) {
        const CalendarGrid::Cell& cell = g.cell(r, c);
        shown << QStringLiteral("%1 %2 %3 %4%5")
                     .arg(r)
                     .arg(cell.text, cell.back.name(), cell.fore.name())
                     .arg(cell.bold ? " bold" : "");
    }
    return shown;
}

// Another PC writes to the file between two moves. The nights a move reads
// and the day notes of every night show the file as it now is; every cell
// shows what a drawing of the whole cache afresh shows; forward, back and a
// jump past the view.
TEST_F(CalendarWindowTest, MovesAfterAnotherPcWroteShowTheFileOnTheNightsTheyRead)
{
    main->initialise();
    CalendarView& view = main->calendarView();
    const QDate start = view.fromDate();
    const int nights = grid().cols() - 1;
    const qint32 smith = client(QStringLiteral("John"), QStringLiteral("Smith"));
    const qint32 brown = client(QStringLiteral("Ann"), QStringLiteral("Brown"));
    book(11, start.addDays(-3), 2 * nights, QStringLiteral("C"), smith);  // over every move
    book(12, start.addDays(nights + 2), 3, QStringLiteral("P"), brown, 1);
    book(13, start.addDays(4), 2, QStringLiteral("W"), brown);
    auto other = Database::open(db().path(), {});
    const auto otherBooks = [&other](qint32 room, const QDate& from, int stay, const char* status, qint32 who) {
        other->execute(QStringLiteral("insert into booking (fromdate, todate, status) values (?, ?, ?)"),
                       {from.startOfDay(), from.addDays(stay).startOfDay(), QString::fromLatin1(status)});
        other->execute(QStringLiteral("insert into guest (bbbookingid, bbroomid, bbclientid, noadults) "
                                      "values (?, ?, ?, 3)"),
                       {other->lastInsertId(), room, who});
    };
    struct Step {
        const char* what;
        std::function<void()> write;  // by the other PC, before the move
        int days;
    };
    const Step steps[] = {
        {"a leg over read and new nights, a week forward",
         [&] { otherBooks(13, start.addDays(nights - 2), 5, "C", smith); }, 7},
        {"a client renamed whose stay the move reads, a week forward",
         [&] { other->execute(QStringLiteral("update client set surname = 'Jones' where bbclientid = ?"), {brown}); },
         7},
        {"a day note over read and new nights and a leg, a week back",
         [&] {
             other->execute(QStringLiteral("insert into event (fromdate, todate, eventindex, eventnote) "
                                           "values (?, ?, 2, 'Fair')"),
                            {start.addDays(-4).startOfDay(), start.addDays(2).startOfDay()});
             otherBooks(12, start.addDays(-6), 4, "R", brown);
         },
         -7},
        {"a status changed, a jump past the view",
         [&] { other->execute(QStringLiteral("update booking set status = 'W' where status = 'P'")); }, nights + 4},
    };
    for (const Step& step : steps) {
        main->initCalendar();
        view.startAt(start);
        view.drawCalendar();
        step.write();
        view.moveFrom(step.days, 0);
        const QDate from = view.fromDate();
        QList<QStringList> moved;
        for (int c = 0; c <= nights; ++c)
            moved << columnShown(grid(), c);
        CalendarView again(*main);
        again.resize(main->width(), 400);
        again.startAt(from);
        again.drawCalendar();
        main->initCalendar();
        view.drawCalendar();  // read afresh from the file
        for (int c = 1; c <= nights; ++c) {
            const QDate night = from.addDays(c - 1);
            EXPECT_EQ(moved.at(c), columnShown(again.grid(), c)) << step.what << ", the cache drawn afresh, " << c;
            if (night < start || night >= start.addDays(nights))
                EXPECT_EQ(moved.at(c), columnShown(grid(), c)) << step.what << ", the file, " << c;
            else
                EXPECT_EQ(moved.at(c).mid(0, 3), columnShown(grid(), c).mid(0, 3)) << step.what << ", notes, " << c;
        }
    }
}

TEST_F(CalendarWindowTest, MissingLabelSaysSoAndLeavesThroughTheNormalWayOut)
{
    main->initialise();
    auto entry = std::make_shared<CalendarCache>();
    entry->BBBookingID = 77;
    entry->BBClientID = 5;
    entry->Status = QStringLiteral("C");
    main->addCalEntry(jan(9), 11, entry);
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Could not find guest data for booking: 77"));
    main->drawCalendar();
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("System error."));
    EXPECT_FALSE(main->hasDB());
}

TEST_F(CalendarWindowTest, AReadThatFailsLeavesTheGridDrawingAndThePointerNormal)
{
    book(11, jan(9), 2);
    main->initialise();
    const QString drawn = grid().textMatrix(row(1), col(jan(9)));
    // The day notes cannot be read: the drawing stops half-way with the error.
    db().execute(QStringLiteral("alter table event rename to event_away"));
    EXPECT_THROW(main->drawCalendar(), std::exception);
    EXPECT_TRUE(grid().redraw());
    EXPECT_FALSE(Ui::hourglass());
    db().execute(QStringLiteral("alter table event_away rename to event"));
    main->drawCalendar();
    EXPECT_EQ(grid().textMatrix(row(1), col(jan(9))), drawn);
}

TEST_F(CalendarWindowTest, AStatusTheTableDoesNotKnowStillShowsABookedRoom)
{
    book(11, jan(9), 2, QStringLiteral("X"));
    main->initialise();
    EXPECT_EQ(grid().cell(row(1), col(jan(9))).back, QColor(200, 200, 200));
    EXPECT_EQ(grid().textMatrix(row(1), col(jan(9))), QStringLiteral("2\r\nSmi"));
}

TEST_F(CalendarWindowTest, LanguageChangeRecaptionsMenusTitleAndHeaders)
{
    main->initialise();
    main->DBNumber = 1;
    main->setWindowTitle(QStringLiteral("Quorvel - Beach Lodge"));
    LanguageNotifier::instance().notify(3082, languageName(3082));
    EXPECT_EQ(control<QAction>("m2Language")->text(), QStringLiteral("Elegir &idioma"));
    EXPECT_EQ(control<QMenu>("m1File")->title(), QStringLiteral("&Archivo"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("quorvel"));
    EXPECT_EQ(control<QPushButton>("cmdCheck")->text(), QStringLiteral("Elegir habitación(es)"));
    EXPECT_EQ(grid().textMatrix(1, 1), QStringLiteral("lun"));
    LanguageNotifier::instance().notify(1033, languageName(1033));
    EXPECT_EQ(control<QMenu>("m1File")->title(), QStringLiteral("&File"));
    EXPECT_EQ(control<QAction>("m2Language")->text(), QStringLiteral("Choose &Language"));
    EXPECT_EQ(grid().textMatrix(1, 1), QStringLiteral("Mon"));
}

// On screen the calendar ends with a whole night: none is left cut off at
// the right edge, as the window's width alone would give. Drawn first and
// shown after, as the start-up does.
TEST_F(CalendarWindowTest, ShownCalendarEndsWithAWholeNight)
{
    main->initialise();
    main->show();
    QApplication::processEvents();
    const int last = grid().cols() - 1;
    ASSERT_GT(last, 20);
    const QRect shown = grid().cellRect(row(1), last);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_LE(shown.right(), grid().viewport()->width());
    EXPECT_FALSE(grid().horizontalScrollBar()->isVisible());
    EXPECT_LE(last, calendarDayCount(WindowMetrics(main.get()).outerWidth(main->width())) + 1);
}

// Check-in, check-out and swap room each carry a picture of their own, the
// program's pictures rather than the style's arrows.
TEST_F(CalendarWindowTest, CheckInOutAndSwapHaveTheirOwnPictures)
{
    const std::pair<QPushButton*, const char*> buttons[] = {
        {control<QPushButton>("cmdCheckIn"), ":/icons/checkin.svg"},
        {control<QPushButton>("cmdCheckOut"), ":/icons/checkout.svg"},
        {control<QPushButton>("cmdSwapRoom"), ":/icons/swaproom.svg"}};
    QList<QImage> pictures;
    for (const auto& [button, file] : buttons) {
        const QImage own = QIcon(QString::fromLatin1(file)).pixmap(QSize(20, 20)).toImage();
        ASSERT_FALSE(own.isNull()) << file;
        EXPECT_EQ(button->icon().pixmap(QSize(20, 20)).toImage(), own) << file;
        EXPECT_FALSE(pictures.contains(own)) << file;
        pictures << own;
    }
}

} // namespace
