// The booking calendar's widgets, its moves in time and what the person does
// on its grid; the drawing is in CalendarViewDrawing.cpp.
#include "calendar/CalendarView.h"

#include "app/AppContext.h"
#include "app/DatePickers.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "calendar/CalendarGrid.h"
#include "calendar/CalendarMetrics.h"
#include "calendar/EventData.h"
#include "platform/Clock.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <algorithm>

namespace {

// The strip's controls are one row this high, the grid starts this far below its top.
constexpr int kStripRow = 28;
// The strip's 28-pixel row plus a 12-pixel gap; placeGrid and resizeEvent put the grid this far
// down the view.
constexpr int kStripHeight = 40;
// Ctrl+P on the grid opens the status colours; the grid reports a key pressed
// with Ctrl as its control character (Ctrl+A is 1).
constexpr int kCtrlP = Qt::Key_P - Qt::Key_A + 1;

// Signals are blocked only for the one setDate and then put back as they were, so a caller that
// had already blocked them keeps them blocked; dpFrom_Change does not run from here.
void setDateQuietly(QDateEdit* picker, const QDate& date)
{
    const bool blocked = picker->blockSignals(true);
    picker->setDate(date);
    picker->blockSignals(blocked);
}

QToolButton* arrowButton(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QLatin1String(text));
    return b;
}

} // namespace

CalendarView::CalendarView(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("calendarView"));
    gdCal = new CalendarGrid(this);
    QFont small = font();
    small.setPointSizeF(8);
    gdCal->setFont(small);
    buildStrip();
    connectGuarded(gdCal, &CalendarGrid::selectionChanged, this, &CalendarView::selectionChanged);
    connectGuarded(gdCal, &CalendarGrid::cellDoubleClicked, this, &CalendarView::gdCal_DblClick);
    connectGuarded(gdCal, &CalendarGrid::mouseMoved, this, &CalendarView::gdCal_MouseMove);
    // Only Ctrl+P is acted on; every other key the grid reports is ignored here.
    connectGuarded(gdCal, &CalendarGrid::keyPressed, this, [this](int code) {
        if (code == kCtrlP)
            emit statusColoursAsked();
    });
}

CalendarView::~CalendarView() = default;

void CalendarView::buildStrip()
{
    lblViewCalendarFrom = new QLabel(QStringLiteral("View Calendar From:"), this);
    lblViewCalendarFrom->setObjectName(QStringLiteral("lblViewCalendarFrom"));
    lblViewCalendarFrom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dpFrom = new QDateEdit(this);
    dpFrom->setObjectName(QStringLiteral("dpFrom"));
    dpFrom->setCalendarPopup(true);
    dpFrom->setDisplayFormat(QStringLiteral("ddd dd/MM/yyyy"));
    cmdToday = new QPushButton(QStringLiteral("&Today"), this);
    cmdToday->setObjectName(QStringLiteral("cmdToday"));
    cmdPrevMonth = arrowButton(this, "cmdPrevMonth", "<<");
    cmdPrevWeek = arrowButton(this, "cmdPrevWeek", "<");
    cmdNextWeek = arrowButton(this, "cmdNextWeek", ">");
    cmdNextMonth = arrowButton(this, "cmdNextMonth", ">>");

    // One row from x 0: the label spans 0–140, the picker 146–296 and Today 304–384, then the four
    // arrows are 36 wide and start every 40 pixels, at 396, 436, 476 and 516.
    lblViewCalendarFrom->setGeometry(0, 0, 140, kStripRow);
    dpFrom->setGeometry(146, 0, 150, kStripRow);
    cmdToday->setGeometry(304, 0, 80, kStripRow);
    int x = 396;
    for (QToolButton* b : {cmdPrevMonth, cmdPrevWeek, cmdNextWeek, cmdNextMonth}) {
        b->setGeometry(x, 0, 36, kStripRow);
        x += 40;
    }

    // A date the person picks redraws and tells firstNightChanged; dates set by code go through
    // setDateQuietly and skip this connection.
    connectGuarded(dpFrom, &QDateEdit::userDateChanged, this, [this] { dpFrom_Change(); });
    connectGuarded(cmdToday, &QPushButton::clicked, this, &CalendarView::cmdToday_Click);
    connectGuarded(cmdNextWeek, &QToolButton::clicked, this, [this] { moveFrom(7, 0); });
    connectGuarded(cmdPrevWeek, &QToolButton::clicked, this, [this] { moveFrom(-7, 0); });
    connectGuarded(cmdNextMonth, &QToolButton::clicked, this, [this] { moveFrom(0, 1); });
    connectGuarded(cmdPrevMonth, &QToolButton::clicked, this, [this] { moveFrom(0, -1); });
}

void CalendarView::setCaptions()
{
    localiseDatePickers(this);
    // Each caption goes through applyString with its string id, its English text and a setter that
    // places the result; the date pickers are localised first.
    const auto text = [](int id, const QString& english, auto&& apply) { applyString(id, english, apply); };
    text(1311, QStringLiteral("Next Month"), [this](const QString& t) { cmdNextMonth->setToolTip(t); });
    text(1315, QStringLiteral("Next Week"), [this](const QString& t) { cmdNextWeek->setToolTip(t); });
    text(1313, QStringLiteral("Previous Month"), [this](const QString& t) { cmdPrevMonth->setToolTip(t); });
    text(1317, QStringLiteral("Previous Week"), [this](const QString& t) { cmdPrevWeek->setToolTip(t); });
    text(1308, QStringLiteral("&Today"), [this](const QString& t) { cmdToday->setText(t); });
    text(1334, QStringLiteral("View Calendar From:"), [this](const QString& t) { lblViewCalendarFrom->setText(t); });
}

int CalendarView::stripHeight()
{
    return kStripHeight;
}

void CalendarView::stripFollows(QWidget* previous)
{
    // Chains the tab order from previous through the picker, Today and the four arrows, each link
    // starting from the widget placed before it.
    for (QWidget* w : std::initializer_list<QWidget*>{dpFrom, cmdToday, cmdPrevMonth, cmdPrevWeek, cmdNextWeek,
                                                      cmdNextMonth}) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void CalendarView::placeGrid(const QRect& rect)
{
    // The view starts kStripHeight above rect so that its grid lands on rect: rect (10, 100, 600,
    // 300) gives the view (10, 60, 600, 340) and the grid (0, 40, 600, 300). A negative width or
    // height counts as 0.
    setGeometry(rect.x(), rect.y() - kStripHeight, std::max(rect.width(), 0), kStripHeight + std::max(rect.height(), 0));
    gdCal->setGeometry(0, kStripHeight, width(), height() - kStripHeight);
}

void CalendarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the grid under the strip at any size, with its height never below 0.
    gdCal->setGeometry(0, kStripHeight, width(), std::max(height() - kStripHeight, 0));
}

// The start-up draws before the window is shown, when the grid has no
// width on screen yet and the nights are counted from the window's width
// alone; once shown, the drawing keeps only the nights that fit whole.
void CalendarView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show the program makes, not one from the window system, redraws, and only after a
    // complete drawing, so the nights are counted again from the grid's real width.
    if (!event->spontaneous() && m_drawn.complete)
        runGuarded([this] { drawCalendar(); });
}

QDate CalendarView::fromDate() const
{
    return dpFrom->date();
}

QDate CalendarView::lastNight() const
{
    // Column 0 holds the room names, so the grid has nights only when it has more columns than
    // FixedCols; otherwise the result is an invalid date.
    return gdCal->cols() > gdCal->FixedCols ? nightOfColumn(gdCal->cols() - 1) : QDate();
}

QDate CalendarView::nightOfColumn(int col) const
{
    // Column 1 is the first night: with dpFrom on 1 March, column 30 is 30 March.
    return dpFrom->date().addDays(col - 1);
}

const Room* CalendarView::roomOfRow(int row) const
{
    // The header rows come first, so the first room is row FixedRows; a row outside the room list
    // gives nullptr.
    const int index = row - gdCal->FixedRows;
    return index >= 0 && index < m_context.Rooms().size() ? &m_context.Rooms().at(index) : nullptr;
}

void CalendarView::startAt(const QDate& date)
{
    setDateQuietly(dpFrom, date);
}

void CalendarView::setFromDate(const QDate& date)
{
    setDateQuietly(dpFrom, date);
    dpFrom_Change();
}

void CalendarView::dpFrom_Change()
{
    drawCalendar();
    emit firstNightChanged(dpFrom->date());
}

void CalendarView::cmdToday_Click()
{
    // Today's column comes out as 8, seven nights after the first.
    setFromDate(Clock::today().addDays(-7));
    highlightToday();
}

void CalendarView::moveFrom(int days, int months)
{
    const QDate from = dpFrom->date();
    if (months == 0) {
        setFromDate(from.addDays(days));
        return;
    }
    // Only a step of one year either way is wrapped, which is enough for the ±1 the month buttons
    // pass. December plus one gives January of the next year, and 31 January plus one asks
    // monthDate for 31 February, which gives February's last day.
    int month = from.month() + months;
    int year = from.year();
    if (month > 12) {
        month = 1;
        ++year;
    } else if (month < 1) {
        month = 12;
        --year;
    }
    setFromDate(monthDate(from.day(), month, year));
}

void CalendarView::refreshCalendar()
{
    m_context.initCalendar();
    drawCalendar();
    gdCal->setFocus();
}

void CalendarView::selectionBounds(int& top, int& bottom, int& first, int& last) const
{
    // The anchor and the moving corner can lie either way round; min and max give the top-left and
    // bottom-right corners.
    top = std::min(gdCal->Row, gdCal->RowSel);
    bottom = std::max(gdCal->Row, gdCal->RowSel);
    first = std::min(gdCal->Col, gdCal->ColSel);
    last = std::max(gdCal->Col, gdCal->ColSel);
}

std::optional<CalendarSelection::Booked> CalendarView::bookedCell(int row, int col) const
{
    // What the cell shows, not only what the cache holds: a leg patched into
    // the cache after the drawing is not selected until it is drawn.
    const Room* room = roomOfRow(row);
    // A cell with no text counts as free even when the cache has an entry for it, and so does any
    // cell outside the room rows or the night columns.
    if (!room || row >= gdCal->rows() || col < gdCal->FixedCols || col >= gdCal->cols() ||
        gdCal->textMatrix(row, col).isEmpty())
        return std::nullopt;
    const CalendarCache* entry = m_context.calendar().entryAt(nightOfColumn(col), room->BBRoomID);
    if (!entry)
        return std::nullopt;
    return CalendarSelection::Booked{room->BBRoomID, entry->BBBookingID};
}

CalendarSelection CalendarView::selection() const
{
    int top, bottom, first, last;
    selectionBounds(top, bottom, first, last);
    CalendarSelection s;
    s.firstNight = nightOfColumn(first);
    // A selection over columns 3 to 5 gives 3 nights. Rows outside the room list add no room, and
    // the booking is taken from the top-left cell alone.
    s.nights = last - first + 1;
    for (int r = top; r <= bottom; ++r)
        if (const Room* room = roomOfRow(r))
            s.roomIDs << room->BBRoomID;
    s.booked = bookedCell(top, first);
    return s;
}

void CalendarView::gdCal_DblClick()
{
    const int row = gdCal->MouseRow;
    const int col = gdCal->MouseCol;
    if (row >= 0 && row < gdCal->FixedRows) {
        gdCal->setSelection(0, gdCal->Col, 0, gdCal->ColSel);
        emit dayNoteAsked(nightOfColumn(col), row + 1);
        return;
    }
    int top, bottom, first, last;
    selectionBounds(top, bottom, first, last);
    // The selection keeps its far corner and starts again at its top-left cell, which is the cell
    // whose booking is opened.
    gdCal->setSelection(top, first, gdCal->RowSel, gdCal->ColSel);
    const std::optional<CalendarSelection::Booked> booked = bookedCell(top, first);
    if (!booked) {
        Ui::msgBox(QStringLiteral("No booking selected."), MsgButtons::OK, MsgIcon::Critical,
                   QStringLiteral("Please select a booking"));
        return;
    }
    emit bookingAsked(booked->roomID, booked->bookingID);
}

void CalendarView::gdCal_MouseMove()
{
    QString tip;
    const int row = gdCal->MouseRow;
    const int col = gdCal->MouseCol;
    // In the header lines past the room-name column, the tip is the drawn note's text, else the
    // unread note's, else an invitation to add one.
    if (row >= 0 && row < gdCal->FixedRows && col >= 1) {
        const QDate night = nightOfColumn(col);
        if (const EventData* note = eventAt(night, row + 1)) {
            tip = singleLine(note->EventNote);
        } else if (const EventData* unread = unreadNoteAt(night, row + 1)) {
            // A note is there, left out of the drawing: the tip says it cannot
            // be read, never that the day is free for one.
            tip = unread->isUnread(QStringLiteral("BBEventID"))
                ? getString(66134, QStringLiteral("%1 (its number cannot be read, so it cannot be opened here)"))
                      .arg(singleLine(unread->EventNote))
                : unread->EventNote.trimmed().isEmpty()
                ? getString(66101, QStringLiteral("This event note could not be read in full: double-click the date "
                                                  "to mend or delete it."))
                : getString(66100, QStringLiteral("%1 (this event note could not be read in full: double-click the "
                                                  "date to mend or delete it)"))
                      .arg(singleLine(unread->EventNote));
        } else {
            tip = QStringLiteral("Double-click date to add an event");
        }
    } else if (row >= gdCal->FixedRows && col == 0) {
        // In the room-name column the tip is the room type's name, and empty for a room whose type
        // is 0.
        if (const Room* room = roomOfRow(row))
            tip = room->BBRTID == 0 ? QString() : m_context.RTName(room->BBRTID);
    }
    // Every move sets a tip, an empty one where none of the cases above applies.
    gdCal->setTipText(tip);
}
