#pragma once

#include "app/UnreadRows.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QWidget>
#include <memory>
#include <optional>

class AppContext;
class CalendarCache;
class CalendarGrid;
class EventData;
class QDateEdit;
class QLabel;
class QPushButton;
class QToolButton;
class Room;
class WindowMetrics;

// What the person has selected on the calendar, in the calendar's terms.
struct CalendarSelection {
    QDate firstNight;       // the leftmost selected night
    int nights = 0;         // how many nights are selected
    QList<qint32> roomIDs;  // the rooms of the selected rows, top to bottom
    // The booking drawn in the top-left selected cell, and its room.
    struct Booked {
        qint32 roomID = 0;
        qint32 bookingID = 0;
    };
    std::optional<Booked> booked;  // none when that cell is free
};

// The booking calendar: the room-by-day grid (gdCal) drawn from the context's
// calendar cache with the day notes of the nights in view, and the strip that
// moves it in time (dpFrom, cmdToday, the week and month buttons). It reads
// the diary through the application context alone; what it asks of the window
// around it (a day note, a booking, the status colours, the end of the
// program) and what the booking panel follows (the selection, the first
// night) it signals.
class CalendarView : public QWidget {
    Q_OBJECT
public:
    explicit CalendarView(AppContext& context, QWidget* parent = nullptr);
    ~CalendarView() override;

    CalendarGrid& grid() const { return *gdCal; }

    // The grid from the first night on, as many nights as the window's width
    // allows; the database is read only for nights not yet in the cache.
    void drawCalendar();
    // Empties the calendar cache, draws again and gives the grid the focus.
    void refreshCalendar();

    // The nights in view: the first, and the last once drawn.
    QDate fromDate() const;
    QDate lastNight() const;
    // Starts the calendar on that day, draws it and tells firstNightChanged.
    void setFromDate(const QDate& date);
    // The first night of the next drawing, set without drawing or telling
    // anybody (a reload draws once at its end).
    void startAt(const QDate& date);
    // Days or months forward (negative: back); a month keeps the day where
    // the month has it, else its last day.
    void moveFrom(int days, int months);
    void highlightToday();
    // The pause between the flashes of highlightToday.
    int flashPauseMs = 150;

    // The day note covering that night on that line (1 to 3), of those read
    // for the last drawing.
    const EventData* eventAt(const QDate& night, int line) const;
    // The note the day-note editor opens there: the one drawn, else one left
    // out of the drawing because a value of it cannot be read (on that line,
    // or on any when its line is what cannot be read) covering that night by
    // the days that can be read, so that it can be mended or deleted; never
    // one whose key cannot be read, which nothing could write by its key.
    const EventData* noteAt(const QDate& night, int line) const;
    // A note left out of the drawing on that day and line, its key unread too.
    const EventData* unreadNoteAt(const QDate& night, int line) const;

    // The notes left out of the drawings are named once each, in a box after
    // the drawing that found them, from the first telling on (after the
    // log-in); a drawing inside a transaction keeps them for the next one.
    void tellUnreadNotes();
    // Another database: nothing named yet, and nothing until told again.
    void forgetUnreadNotes();

    CalendarSelection selection() const;

    // A double click on the grid: the booking of the selection's top-left
    // cell, or the day note of a header line; the frame's View button does the same.
    void gdCal_DblClick();

    // Captions, tool tips and date names in the current language.
    void setCaptions();

    // Places the grid at rect (in the parent's coordinates), the date strip
    // just above it; the grid's geometry stays readable through grid().
    void placeGrid(const QRect& rect);
    // The height of the date strip above the grid, with its gap.
    static int stripHeight();
    // Puts the date strip in the window's tab order just after that widget.
    void stripFollows(QWidget* previous);

signals:
    // The person's selection; a move made by code raises nothing.
    void selectionChanged();
    // After every move of the first night: the stay being prepared starts there.
    void firstNightChanged(const QDate& night);
    void dayNoteAsked(const QDate& night, int line);
    void bookingAsked(qint32 roomID, qint32 bookingID);
    // Ctrl+P on the grid.
    void statusColoursAsked();
    // A booked cell whose client has no label: the cache and the database
    // disagree, the message is shown and the program is to end.
    void endAsked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A week before today, then today's column flashes.
    void cmdToday_Click();
    // The tool tip of the cell under the mouse.
    void gdCal_MouseMove();
    void buildStrip();
    void dpFrom_Change();
    void getEvents(const QDate& fromDate, const QDate& toDate);
    QColor headerCellColour(const QDate& night, int line) const;
    // The three header rows of the nights from that one on: month, weekday and day.
    void drawHeaders(const QDate& from, int nights, const WindowMetrics& metrics);
    // False when the cell's client has no label: the program is then ending.
    bool paintBookingCell(int row, int col, const CalendarCache& entry);
    // A booked cell's text: the label under an empty line, or the party size
    // of the leg's first night above it.
    QString labelText(const QString& label);
    QString arrivalText(const CalendarCache& entry, const QString& labelText);
    QColor statusColour(const QString& status);
    // Looks the colours of the statuses drawn so far up again; false when one
    // of them has changed.
    bool statusColoursKept();
    void selectionBounds(int& top, int& bottom, int& first, int& last) const;
    QDate nightOfColumn(int col) const;
    // nullptr outside the room rows.
    const Room* roomOfRow(int row) const;
    std::optional<CalendarSelection::Booked> bookedCell(int row, int col) const;

    AppContext& m_context;
    CalendarGrid* gdCal = nullptr;
    QLabel* lblViewCalendarFrom = nullptr;
    QDateEdit* dpFrom = nullptr;
    QPushButton* cmdToday = nullptr;
    QToolButton* cmdPrevMonth = nullptr;
    QToolButton* cmdPrevWeek = nullptr;
    QToolButton* cmdNextWeek = nullptr;
    QToolButton* cmdNextMonth = nullptr;

    QDate m_drawnFrom;  // the first night as the drawing in progress read it
    QHash<qint64, std::shared_ptr<EventData>> m_events;  // by night and line
    QList<std::shared_ptr<EventData>> m_unreadEvents;    // left out of the drawing
    UnreadRows m_notesUnread{UnreadRows::Shown::LeftOut, UnreadRows::Handing::Kept};
    bool m_tellNotes = false;
    QHash<QString, QColor> m_statusColours;
    QColor m_letterColours[128];  // those of one-letter statuses, by letter; invalid where not found yet
    // The header's month and day names in the language they were made in.
    QLocale m_namesLocale;
    QString m_monthNames[13];
    QString m_dayNames[8];

    // A leg's colour and texts, made once per drawing for all its nights.
    struct CellLook {
        QColor back;
        QString text;     // the label under an empty first line
        QString arrival;  // the party size above the label, made when first shown
        bool showsParty = true;
    };
    QHash<const CalendarCache*, CellLook> m_looks;
    const CalendarCache* m_lastEntry = nullptr;
    CellLook* m_lastLook = nullptr;
    // The texts made so far, by label (and party size); they depend on nothing else.
    QHash<quint64, QString> m_labelTexts;
    QHash<std::pair<quint64, quint32>, QString> m_arrivalTexts;

    // What the last complete drawing showed: the next one moves the cells of
    // the nights that stay in view instead of making them again, as long as
    // nothing they show has changed since.
    struct Drawn {
        QDate from;
        int nights = 0;
        quint64 revision = 0;
        QList<qint32> rooms;
        bool complete = false;
    };
    Drawn m_drawn;
};
