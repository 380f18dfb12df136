// Drawing the booking calendar from the calendar cache: the header rows with
// the day notes' colours, the room names and every booked cell.
#include "calendar/CalendarView.h"

#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "app/StatusLists.h"
#include "app/WindowMetrics.h"
#include "calendar/CalendarGrid.h"
#include "calendar/CalendarMetrics.h"
#include "calendar/EventData.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"

#include <QDateEdit>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <charconv>
#include <string_view>
#include <stdexcept>
#include <utility>

namespace {

const QColor kEventLine[] = {QColor(255, 210, 110), QColor(155, 210, 110), QColor(190, 190, 70)};
const QColor kWeekend(192, 192, 192);
const QColor kWeekday(230, 230, 230);
const QColor kToday(205, 60, 100);
const QColor kHeaderText(Qt::black);
const QColor kCheckedIn(250, 250, 90);
const QColor kCheckedOut(255, 255, 215);
const QColor kFlash(255, 180, 255);

bool isWeekend(const QDate& d)
{
    return d.dayOfWeek() >= 6;
}

// The day of the month as the header shows it, made once for the program.
const QString& dayNumber(int day)
{
    static const QList<QString> numbers = [] {
        QList<QString> n;
        for (int d = 0; d <= 31; ++d)
            n << QString::number(d);
        return n;
    }();
    return numbers.at(day);
}

// Short ASCII text followed by a QString, made in one piece.
QString joined(std::string_view head, const QString& tail)
{
    QString text(static_cast<qsizetype>(head.size()) + tail.size(), Qt::Uninitialized);
    QChar* out = std::copy(head.begin(), head.end(), text.data());
    std::copy_n(tail.constData(), tail.size(), out);
    return text;
}

// The party size above the label on a leg's first night: "2" or "2+1".
QString partyText(const CalendarCache& entry, const QString& labelText)
{
    char digits[16];
    char* end = std::to_chars(digits, digits + 6, entry.NoAdults).ptr;
    if (entry.Children > 0) {
        *end++ = '+';
        end = std::to_chars(end, digits + sizeof digits, entry.Children).ptr;
    }
    return joined(std::string_view(digits, static_cast<size_t>(end - digits)), labelText);
}

// A label of up to three characters as one number, 0 for a longer one.
quint64 labelKey(QStringView label)
{
    if (label.size() > 3)
        return 0;
    quint64 key = 1u + static_cast<quint64>(label.size());
    for (qsizetype i = 0; i < label.size(); ++i)
        key |= static_cast<quint64>(label[i].unicode()) << (16 * (i + 1));
    return key;
}

// A note left out of the drawing as the person finds it: the days of it that
// can be read, and its text.
QString unreadNoteName(const EventData& note)
{
    QStringList days;
    if (!note.isUnread(QStringLiteral("FromDate")))
        days << shortDateText(note.FromDate.date());
    if (!note.isUnread(QStringLiteral("ToDate")) && (days.isEmpty() || note.ToDate.date() != note.FromDate.date()))
        days << shortDateText(note.ToDate.date());
    QString name = getString(66034, QStringLiteral("Event note"));
    if (!days.isEmpty())
        name += QLatin1Char(' ') + days.join(QStringLiteral(" - "));
    if (!note.EventNote.isEmpty())
        name += QStringLiteral(": ") + singleLine(note.EventNote);
    if (note.isUnread(QStringLiteral("BBEventID")))
        name = getString(66134, QStringLiteral("%1 (its number cannot be read, so it cannot be opened here)"))
                   .arg(name);
    return name;
}

// The event cache key: the night's day number and the line, in one number.
qint64 eventKey(const QDate& night, int line)
{
    return night.toJulianDay() * 4 + line;
}

} // namespace

void CalendarView::getEvents(const QDate& fromDate, const QDate& toDate)
{
    m_events.clear();
    m_unreadEvents.clear();
    for (const EventData& note : EventData::getEvents(m_context.DB(), fromDate, toDate)) {
        auto shared = std::make_shared<EventData>(note);
        if (!note.readInFull()) {
            // Left out of the drawing, named once; the editor opens it from a day it can read.
            m_unreadEvents << shared;
            m_notesUnread.note(false, [&] { return unreadNoteName(note); });
            continue;
        }
        // Only the nights in view are looked up.
        const QDate first = std::max(note.FromDate.date(), fromDate);
        const QDate last = std::min(note.ToDate.date(), toDate);
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            // Notes written elsewhere may overlap on a line: the first one keeps the day.
            const qint64 key = eventKey(d, note.EventIndex);
            if (!m_events.contains(key))
                m_events.insert(key, shared);
        }
    }
}

const EventData* CalendarView::eventAt(const QDate& night, int line) const
{
    const auto it = m_events.constFind(eventKey(night, line));
    return it == m_events.constEnd() ? nullptr : it->get();
}

const EventData* CalendarView::noteAt(const QDate& night, int line) const
{
    if (const EventData* drawn = eventAt(night, line))
        return drawn;
    // A note whose key cannot be read is not opened: nothing could write or remove it by its key.
    const EventData* found = unreadNoteAt(night, line);
    return found && found->isUnread(QStringLiteral("BBEventID")) ? nullptr : found;
}

const EventData* CalendarView::unreadNoteAt(const QDate& night, int line) const
{
    for (const std::shared_ptr<EventData>& note : m_unreadEvents)
        if (note->covers(night) && (note->isUnread(QStringLiteral("EventIndex")) || note->EventIndex == line))
            return note.get();
    return nullptr;
}

void CalendarView::tellUnreadNotes()
{
    m_tellNotes = true;
    m_notesUnread.tell();
}

void CalendarView::forgetUnreadNotes()
{
    m_tellNotes = false;
    m_notesUnread = UnreadRows(UnreadRows::Shown::LeftOut, UnreadRows::Handing::Kept);
}

QColor CalendarView::headerCellColour(const QDate& night, int line) const
{
    if (eventAt(night, line) && line >= 1 && line <= 3)
        return kEventLine[line - 1];
    return isWeekend(night) ? kWeekend : kWeekday;
}

void CalendarView::drawCalendar()
{
    if (!m_context.hasDB())
        return;
    const Ui::BusyPointer busy;
    const CalendarGrid::RedrawOff redrawOff(*gdCal);
    // Until this drawing is complete, none of its cells is kept by the next.
    const Drawn last = std::exchange(m_drawn, Drawn());
    const QList<Room>& rooms = m_context.Rooms();
    const int rowCount = static_cast<int>(rooms.size()) + 3;
    const bool sameRows = gdCal->rows() == rowCount;
    gdCal->setRows(rowCount);
    const QDate from = dpFrom->date();
    m_drawnFrom = from;
    // The nights the window's width gives, less those a grid on screen would show cut off.
    const WindowMetrics metrics(this);
    int days = calendarDayCount(metrics.outerWidth(window()->width()));
    if (gdCal->isVisible())
        days = std::max(
            std::min(days, (gdCal->viewport()->width() - metrics.px(2000)) / std::max(metrics.px(450), 1) - 1), 0);
    const QDate end = from.addDays(days);
    // The notes and the legs are read under one lock of the file, not one each.
    Transaction read(m_context.DB());
    getEvents(from, end);
    const int nights = days + 1;
    const bool sameCols = gdCal->cols() == nights + 1;
    gdCal->setCols(nights + 1);
    m_context.fillCache(from, end);
    read.commit();
    const CalendarStore& store = m_context.calendar();
    QList<qint32> roomIDs;
    roomIDs.reserve(rooms.size());
    for (const Room& room : rooms)
        roomIDs << room.BBRoomID;
    const bool coloursKept = statusColoursKept();
    // A move in time keeps the cells of the nights still in view; anything
    // else that could change a cell draws every cell again.
    const qint64 shift = last.from.daysTo(from);
    const bool unchanged = last.complete && coloursKept && last.revision == store.revision();
    const bool keep = unchanged && sameRows && sameCols && last.nights == nights && last.rooms == roomIDs &&
                      shift > -nights && shift < nights;
    // The looks of the legs hold while the cache does: its entries are the same objects.
    if (!unchanged) {
        // Room for every cell in view to bring a leg of its own, so that the
        // moves that follow add looks without growing the table.
        const qsizetype room = std::max(m_looks.size(), static_cast<qsizetype>(rooms.size()) * nights);
        m_looks.clear();
        m_looks.reserve(room);
    }
    m_lastEntry = nullptr;
    const int rowHeight = metrics.px(500);
    const QColor white(Qt::white);
    const qint64 firstDay = from.toJulianDay();
    // A move keeps the cells of the nights still in view where they are and
    // turns the grid's columns under them; only the nights it brings are made.
    int firstMade = 1, lastMade = nights;
    if (keep) {
        gdCal->shiftColumns(static_cast<int>(shift));
        if (shift >= 0)
            firstMade = nights - static_cast<int>(shift) + 1;
        else
            lastMade = static_cast<int>(-shift);
    }
    drawHeaders(from, nights, metrics);
    for (int r = 3; r < rooms.size() + 3; ++r) {
        const Room& room = rooms.at(r - 3);
        gdCal->cell(r, 0).text = room.RoomName;
        gdCal->setRowHeight(r, rowHeight);
        for (int c = firstMade; c <= lastMade; ++c) {
            if (const CalendarCache* entry = store.entryAt(firstDay + c - 1, room.BBRoomID)) {
                if (!paintBookingCell(r, c, *entry))
                    return;
            } else {
                CalendarGrid::Cell& cell = gdCal->cell(r, c);
                cell.back = white;
                if (!cell.text.isEmpty())
                    cell.text = QString();
            }
        }
    }
    m_drawn = {from, nights, store.revision(), roomIDs, true};
    // Not while a caller's transaction holds the file: the box waits for the person.
    if (m_tellNotes && !Database::anyHoldsLock())
        m_notesUnread.tell();
}

void CalendarView::drawHeaders(const QDate& from, int nights, const WindowMetrics& metrics)
{
    gdCal->setColWidth(0, metrics.px(2000));
    // Month and day names are the language's; they are made again only when it changes.
    const QLocale locale = programLocale();
    if (locale != m_namesLocale) {
        m_namesLocale = locale;
        for (QString& name : m_monthNames)
            name.clear();
        for (QString& name : m_dayNames)
            name.clear();
    }
    const QDate today = Clock::today();
    const int nightWidth = metrics.px(450);
    for (int c = 1; c <= nights; ++c) {
        const QDate d = from.addDays(c - 1);
        int year = 0, month = 0, day = 0;
        d.getDate(&year, &month, &day);
        const int weekday = d.dayOfWeek();
        gdCal->setColWidth(c, nightWidth);
        QString& monthName = m_monthNames[month];
        if (monthName.isEmpty())
            monthName = locale.toString(d, QStringLiteral("MMM"));
        QString& dayName = m_dayNames[weekday];
        if (dayName.isEmpty())
            dayName = locale.toString(d, QStringLiteral("ddd"));
        const QString* texts[] = {&monthName, &dayName, &dayNumber(day)};
        for (int r = 0; r < 3; ++r) {
            CalendarGrid::Cell& cell = gdCal->cell(r, c);
            cell.bold = isWeekend(d);
            cell.back = headerCellColour(d, r + 1);
            cell.fore = d == today ? kToday : kHeaderText;
            if (!cell.text.isSharedWith(*texts[r]))
                cell.text = *texts[r];
        }
    }
}

bool CalendarView::paintBookingCell(int row, int col, const CalendarCache& entry)
{
    // The nights of a leg lie side by side, so the cell before usually has this one's look.
    if (&entry != m_lastEntry) {
        const qsizetype before = m_looks.size();
        CellLook& look = m_looks[&entry];
        if (m_looks.size() != before) {
            if (isStatus(entry.Status, 'I'))
                look.back = kCheckedIn;
            else if (isStatus(entry.Status, 'K'))
                look.back = kCheckedOut;
            else
                look.back = statusColour(entry.Status);
            const QString* label = m_context.calendar().labelOf(entry.BBClientID);
            if (!label) {
                // The cache and the database disagree: say so and leave through the normal way out.
                m_looks.remove(&entry);
                gdCal->setRedraw(true);
                Ui::msgBox(QStringLiteral("Could not find guest data for booking: ") +
                               QString::number(entry.BBBookingID),
                           MsgButtons::OK, MsgIcon::Critical, QStringLiteral("System error."));
                emit endAsked();
                return false;
            }
            look.text = labelText(*label);
            look.showsParty = !isStatus(entry.Status, 'U');
        }
        m_lastEntry = &entry;
        m_lastLook = &look;
    }
    CalendarGrid::Cell& cell = gdCal->cell(row, col);
    cell.back = m_lastLook->back;
    if (m_lastLook->showsParty && m_drawnFrom.toJulianDay() + col - 1 == entry.Arrival.toJulianDay()) {
        if (m_lastLook->arrival.isEmpty())
            m_lastLook->arrival = arrivalText(entry, m_lastLook->text);
        cell.text = m_lastLook->arrival;
    } else {
        cell.text = m_lastLook->text;
    }
    return true;
}

QString CalendarView::labelText(const QString& label)
{
    // Labels repeat from leg to leg: one text each, shared by their cells.
    const quint64 key = labelKey(label);
    if (key == 0)
        return joined("\r\n", label);
    auto it = m_labelTexts.constFind(key);
    if (it == m_labelTexts.constEnd()) {
        if (m_labelTexts.size() > 4096)
            m_labelTexts.clear();
        it = m_labelTexts.insert(key, joined("\r\n", label));
    }
    return *it;
}

QString CalendarView::arrivalText(const CalendarCache& entry, const QString& labelText)
{
    const quint64 label = labelKey(QStringView(labelText).sliced(2));
    if (label == 0)
        return partyText(entry, labelText);
    const std::pair<quint64, quint32> key(
        label, static_cast<quint32>(static_cast<quint16>(entry.NoAdults)) << 16 | static_cast<quint16>(entry.Children));
    auto it = m_arrivalTexts.constFind(key);
    if (it == m_arrivalTexts.constEnd()) {
        if (m_arrivalTexts.size() > 4096)
            m_arrivalTexts.clear();
        it = m_arrivalTexts.insert(key, partyText(entry, labelText));
    }
    return *it;
}

namespace {

QColor lookUpStatusColour(const QString& status)
{
    try {
        return getStatus(status).colour();
    } catch (const std::out_of_range&) {
        // A status the table does not know (brought by a synchronisation): still a booked room.
        return QColor(200, 200, 200);
    }
}

} // namespace

QColor CalendarView::statusColour(const QString& status)
{
    // Statuses are single letters: the colour of one already found is kept by its letter too.
    const char16_t letter = status.size() == 1 ? status.front().unicode() : 0;
    const bool byLetter = letter > 0 && letter < std::size(m_letterColours);
    if (byLetter && m_letterColours[letter].isValid())
        return m_letterColours[letter];
    auto it = m_statusColours.constFind(status);
    if (it == m_statusColours.constEnd())
        it = m_statusColours.insert(status, lookUpStatusColour(status));
    if (byLetter)
        m_letterColours[letter] = *it;
    return *it;
}

bool CalendarView::statusColoursKept()
{
    bool kept = true;
    for (auto it = m_statusColours.begin(); it != m_statusColours.end(); ++it) {
        const QColor now = lookUpStatusColour(it.key());
        if (now != *it) {
            *it = now;
            kept = false;
        }
    }
    if (!kept) {
        for (QColor& colour : m_letterColours)
            colour = QColor();
    }
    return kept;
}

void CalendarView::highlightToday()
{
    const int col = static_cast<int>(dpFrom->date().daysTo(Clock::today())) + 1;
    if (col < 1 || col > 35 || col >= gdCal->cols())
        return;
    QList<QColor> remembered;
    for (int r = 0; r < gdCal->rows(); ++r)
        remembered << gdCal->cell(r, col).back;
    for (int i = 1; i <= 6; ++i) {
        gdCal->setRedraw(false);
        for (int r = 0; r < gdCal->rows(); ++r)
            gdCal->cell(r, col).back = i % 2 ? kFlash : remembered.at(r);
        gdCal->setRedraw(true);
        gdCal->viewport()->repaint();
        QThread::msleep(static_cast<unsigned long>(flashPauseMs));
    }
    for (int r = 0; r < gdCal->rows(); ++r)
        gdCal->cell(r, col).back = remembered.at(r);
    gdCal->viewport()->update();
}
