/*
 * Collects an arrival date and a number of nights, where a departure picked on the calendar can
 * set the nights. It then lists the rooms free on every night of the stay and signals bookAsked or
 * quoteAsked when Book or Quote is pressed. It follows the CalendarView: a new selection copies
 * its first night and nights, and a first-night change resets the dates. Whether the close box is
 * shown is the panel's open state, which is reported through openChanged and read by fitHeight.
 * The flag preselectGridRooms says whether the calendar's selected rooms are pre-selected when the
 * list is next filled.
 */
#include "calendar/BookingPanel.h"

#include "app/AppContext.h"
#include "app/DatePickers.h"
#include "app/MlStringModule.h"
#include "app/NumericKeyFilter.h"
#include "app/WidgetHelpers.h"
#include "app/WindowMetrics.h"
#include "calendar/CalendarView.h"
#include "fields/qvLib.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "rates/QuickQuote.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    return named(new QLabel(text, parent), name);
}

// Shows a critical message box with only an OK button.
void critical(const QString& text, const QString& title)
{
    Ui::msgBox(text, MsgButtons::OK, MsgIcon::Critical, title);
}

} // namespace

BookingPanel::BookingPanel(AppContext& context, const CalendarView& calendar, QWidget* parent)
    : QGroupBox(QStringLiteral("Make a booking"), parent), m_context(context), m_calendar(calendar)
{
    setObjectName(QStringLiteral("frmBook"));
    cmdCloseBox = new QToolButton(this);
    cmdCloseBox->setObjectName(QStringLiteral("cmdCloseBox"));
    cmdCloseBox->setText(QStringLiteral("X"));
    lblInDate = label(this, "lblInDate", QStringLiteral("In Date :"));
    dpInDate = datePicker(this, "dpInDate");
    lblNights = label(this, "lblNights", QStringLiteral("Nights :"));
    txtNights = new QLineEdit(this);
    txtNights->setObjectName(QStringLiteral("txtNights"));
    NumericKeyFilter::install(txtNights);
    cmdCheck = new QPushButton(QStringLiteral("Select Room(s)"), this);
    cmdCheck->setObjectName(QStringLiteral("cmdCheck"));
    lblLeaving = label(this, "lblLeaving", QStringLiteral("Leaving :"));
    dpLeaving = datePicker(this, "dpLeaving");
    lblOut = label(this, "lblOut", QString());
    QFont bold = lblOut->font();
    bold.setBold(true);
    lblOut->setFont(bold);
    lstRooms = new QListWidget(this);
    lstRooms->setObjectName(QStringLiteral("lstRooms"));
    lstRooms->setSelectionMode(QAbstractItemView::MultiSelection);
    cmdBook = new QPushButton(QStringLiteral("&Book"), this);
    cmdBook->setObjectName(QStringLiteral("cmdBook"));
    cmdQuote = new QPushButton(QStringLiteral("&Quote"), this);
    cmdQuote->setObjectName(QStringLiteral("cmdQuote"));
    // Book and Quote stay disabled until listFreeRooms finds at least one free room.
    cmdBook->setEnabled(false);
    cmdQuote->setEnabled(false);

    // Every position is fixed in pixels relative to w, the width that px gives for the panel. With
    // w = 300, the close box sits at x 274 and the Book and Quote buttons at x 198.
    const int w = px(3975);
    cmdCloseBox->setGeometry(w - 26, 2, 22, 20);
    lblInDate->setGeometry(8, 24, 66, 24);
    dpInDate->setGeometry(76, 24, 112, 24);
    lblNights->setGeometry(8, 52, 66, 24);
    txtNights->setGeometry(76, 52, 40, 24);
    cmdCheck->setGeometry(122, 52, w - 130, 24);
    lblLeaving->setGeometry(8, 84, 66, 24);
    dpLeaving->setGeometry(76, 84, 112, 24);
    lblOut->setGeometry(8, 112, w - 16, 20);
    lstRooms->setGeometry(8, 138, w - 118, 100);
    cmdBook->setGeometry(w - 102, 138, 94, 30);
    cmdQuote->setGeometry(w - 102, 174, 94, 30);
    resize(w, px(1200));

    connectGuarded(cmdCloseBox, &QToolButton::clicked, this, &BookingPanel::CloseBox);
    connectGuarded(cmdCheck, &QPushButton::clicked, this, &BookingPanel::cmdCheck_Click);
    connectGuarded(cmdBook, &QPushButton::clicked, this, &BookingPanel::cmdBook_Click);
    connectGuarded(cmdQuote, &QPushButton::clicked, this, &BookingPanel::cmdQuote_Click);
    connectGuarded(dpInDate, &QDateEdit::userDateChanged, this, [this] { dpInDate_Change(); });
    // textChanged also fires on programmatic changes, so any change to the nights turns off
    // pre-selection. textEdited fires only when the user types, and only typing clears the room
    // list and the departure label.
    connectGuarded(txtNights, &QLineEdit::textChanged, this, [this] { preselectGridRooms = false; });
    connectGuarded(txtNights, &QLineEdit::textEdited, this, [this] {
        lstRooms->clear();
        lblOut->clear();
    });
    // The departure picker acts when its calendar opens and closes. That
    // calendar is made when it first drops down, not here: once made, it
    // follows every date the picker is given, on each move of the calendar.
    dpLeaving->installEventFilter(this);

    connectGuarded(&m_calendar, &CalendarView::selectionChanged, this, &BookingPanel::followSelection);
    connectGuarded(&m_calendar, &CalendarView::firstNightChanged, this, &BookingPanel::setInDate);
}

int BookingPanel::px(int twips) const
{
    return WindowMetrics(this).px(twips);
}

QDate BookingPanel::arrival() const
{
    return dpInDate->date();
}

QString BookingPanel::nightsText() const
{
    return txtNights->text();
}

QuoteRequest BookingPanel::quoteRequest() const
{
    return ::quoteRequest(dpInDate->date(), txtNights->text(), *lstRooms);
}

QList<qint32> BookingPanel::chosenRooms() const
{
    QList<qint32> rooms;
    for (const QuoteRoom& room : quoteRequest().rooms)
        rooms << room.BBRoomID;
    return rooms;
}

void BookingPanel::setCaptions()
{
    localiseDatePickers(this);
    const auto text = [](int id, const QString& english, auto&& apply) { applyString(id, english, apply); };
    text(1324, QStringLiteral("&Book"), [this](const QString& t) { cmdBook->setText(t); });
    text(1322, QStringLiteral("Make a booking"), [this](const QString& t) { cmdBook->setToolTip(t); });
    text(1325, QStringLiteral("Select Room(s)"), [this](const QString& t) { cmdCheck->setText(t); });
    text(1326, QStringLiteral("See available rooms for these dates"),
         [this](const QString& t) { cmdCheck->setToolTip(t); });
    text(1323, QStringLiteral("&Quote"), [this](const QString& t) { cmdQuote->setText(t); });
    text(1322, QStringLiteral("Make a booking"), [this](const QString& t) { setTitle(t); });
    text(1328, QStringLiteral("In Date :"), [this](const QString& t) { lblInDate->setText(t); });
    text(1327, QStringLiteral("Leaving :"), [this](const QString& t) { lblLeaving->setText(t); });
    text(1329, QStringLiteral("Nights :"), [this](const QString& t) { lblNights->setText(t); });
}

bool BookingPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dpLeaving) {
        // Its drop-down is polished before it first shows, its calendar made by then.
        if (event->type() == QEvent::ChildPolished) {
            // The polished child need not be the calendar itself, so its descendants are searched
            // for one.
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (auto* calendar = child->findChild<QCalendarWidget*>())
                calendar->installEventFilter(this);
        }
    } else if (qobject_cast<QCalendarWidget*>(watched)) {
        // Only calendars this panel has filtered reach here: a Show event means the departure
        // drop-down opened, and a Hide event means it closed.
        if (event->type() == QEvent::Show)
            runGuarded([this] { dpLeaving_DropDown(); });
        else if (event->type() == QEvent::Hide)
            runGuarded([this] { dpLeaving_CloseUp(); });
    }
    return QGroupBox::eventFilter(watched, event);
}

void BookingPanel::setDatesQuietly(const QDate& day)
{
    // Both pickers stay blocked until the blockers leave scope, so neither emits a signal for
    // these dates.
    const QSignalBlocker in(dpInDate), leaving(dpLeaving);
    dpInDate->setDate(day);
    dpLeaving->setDate(day);
}

void BookingPanel::setInDate(const QDate& date)
{
    // The earlier blocked state is restored rather than cleared. dpInDate_Change is called
    // directly because the blocked picker emitted nothing.
    const bool blocked = dpInDate->blockSignals(true);
    dpInDate->setDate(date);
    dpInDate->blockSignals(blocked);
    dpInDate_Change();
}

void BookingPanel::followSelection()
{
    const CalendarSelection selection = m_calendar.selection();
    // setInDate and the setText below both clear preselectGridRooms, through dpInDate_Change and
    // textChanged, so the flag has to be set after them.
    setInDate(selection.firstNight);
    txtNights->setText(QString::number(selection.nights));
    lstRooms->clear();
    lblOut->clear();
    preselectGridRooms = true;
}

int BookingPanel::nightsTyped() const
{
    // Caps the typed nights at 36500 and turns zero or negative values into 0: 3 gives 3, -2 gives
    // 0, 50000 gives 36500.
    const double nights = std::min(toDouble(txtNights->text()), 36500.0);
    return nights <= 0 ? 0 : toInteger32(nights);
}

void BookingPanel::cmdCheck_Click()
{
    // A check first opens a closed panel, so the close box shows and listeners learn that the
    // panel is open.
    if (cmdCloseBox->isHidden()) {
        cmdCloseBox->show();
        emit openChanged(true);
    }
    lstRooms->clear();
    lblOut->clear();
    if (txtNights->text().isEmpty()) {
        critical(QStringLiteral("How many nights is the booking for?"), QStringLiteral("Incomplete number of nights"));
        txtNights->setFocus();
        return;
    }
    if (toDouble(txtNights->text()) <= 0) {
        critical(QStringLiteral("The number of nights must be greater than zero."),
                 QStringLiteral("Type in a positive number of nights"));
        return;
    }
    listFreeRooms();
    // The departure text is set after listing even when listFreeRooms stopped early because there
    // was no database or no free room.
    lblOut->setText(leavingText());
}

QString BookingPanel::leavingText() const
{
    // The departure is the arrival plus the typed nights, shown in the program locale as weekday,
    // day, month name and year; with 3 nights it is the day three days after arrival.
    return programLocale().toString(dpInDate->date().addDays(nightsTyped()), QStringLiteral("ddd dd MMM yyyy"));
}

void BookingPanel::retell()
{
    // Only a departure that is already shown is rewritten, so an empty label stays empty.
    if (!lblOut->text().isEmpty())
        lblOut->setText(leavingText());
}

void BookingPanel::listFreeRooms()
{
    // Closing the main window closes the database: there is nothing to list from then on.
    if (!m_context.hasDB())
        return;
    // The calendar's rooms are read only when pre-selection is on, and they come from the
    // calendar's current selection at the time of listing.
    QSet<qint32> gridRooms;
    if (preselectGridRooms)
        for (qint32 roomID : m_calendar.selection().roomIDs)
            gridRooms.insert(roomID);
    const QDate arrival = dpInDate->date();
    // The stay runs from the arrival to the arrival plus nights minus one: 3 nights checks the
    // arrival day and the next two days.
    const QDate lastNight = arrival.addDays(nightsTyped() - 1);
    // The cache is filled for exactly the range that the per-night checks below query.
    m_context.fillCache(arrival, lastNight);
    // free holds pointers into the rooms of m_context and is used only within this call.
    QList<const Room*> free;
    for (const Room& room : m_context.Rooms()) {
        bool booked = false;
        // A room is free only if no night of the stay is booked; the loop stops at the first
        // booked night.
        for (QDate n = arrival; !booked && n <= lastNight; n = n.addDays(1))
            booked = m_context.roomIsBooked(n, room.BBRoomID);
        if (!booked)
            free << &room;
    }
    if (free.isEmpty()) {
        critical(getString(1691, QStringLiteral("There are no rooms free for these dates.")),
                 getString(1692, QStringLiteral("No rooms available")));
        return;
    }
    lstRooms->clear();
    for (const Room* room : free) {
        auto* item = new QListWidgetItem(room->RoomName, lstRooms);
        item->setData(Qt::UserRole, room->BBRoomID);
        if (preselectGridRooms && gridRooms.contains(room->BBRoomID))
            item->setSelected(true);
    }
    cmdBook->setEnabled(true);
    cmdQuote->setEnabled(true);
}

void BookingPanel::cmdBook_Click()
{
    // A missing nights count or an empty list disables both buttons quietly, without a message.
    if (txtNights->text().isEmpty() || lstRooms->count() == 0) {
        cmdBook->setEnabled(false);
        cmdQuote->setEnabled(false);
        return;
    }
    if (lstRooms->selectedItems().isEmpty()) {
        critical(getString(2276, QStringLiteral("You didn't pick a room.")),
                 getString(2277, QStringLiteral("No room selected")));
        return;
    }
    emit bookAsked();
}

void BookingPanel::cmdQuote_Click()
{
    // Quote needs only a listed room, not a selected one, unlike Book.
    if (lstRooms->count() == 0) {
        cmdQuote->setEnabled(false);
        return;
    }
    emit quoteAsked();
}

void BookingPanel::dpInDate_Change()
{
    lstRooms->clear();
    lblOut->clear();
    const bool blocked = dpLeaving->blockSignals(true);
    // The departure picker is reset to the arrival, so its calendar opens there and the nights are
    // counted from it on close-up.
    dpLeaving->setDate(dpInDate->date());
    dpLeaving->blockSignals(blocked);
    preselectGridRooms = false;
}

void BookingPanel::dpLeaving_CloseUp()
{
    // Nights are the days from the arrival to the picked departure, so a departure four days later
    // gives 4; a departure on or before the arrival clears the nights instead.
    const qint64 nights = dpInDate->date().daysTo(dpLeaving->date());
    if (nights >= 1) {
        // A longer stay may no longer fit the listed rooms; a shorter one still does.
        if (toDouble(txtNights->text()) < static_cast<double>(nights))
            lstRooms->clear();
        // Setting the text is not an edit, so textEdited does not clear the list; only textChanged
        // fires and turns off pre-selection.
        txtNights->setText(QString::number(nights));
        cmdCheck->setFocus();
    } else {
        txtNights->clear();
    }
}

void BookingPanel::dpLeaving_DropDown()
{
    lblOut->clear();
}

void BookingPanel::CloseBox()
{
    cmdCloseBox->hide();
    emit openChanged(false);
}

bool BookingPanel::isOpen() const
{
    return !cmdCloseBox->isHidden();
}

void BookingPanel::clear()
{
    txtNights->clear();
    lstRooms->clear();
    lblOut->clear();
    // CloseBox runs even if the panel was already closed, so openChanged(false) is emitted again.
    CloseBox();
}

void BookingPanel::fitHeight(int openHeight)
{
    const bool open = isOpen();
    lblLeaving->setVisible(open);
    lblOut->setVisible(open);
    // When open, the list fills the height left below it, less px(120). If px(120) gave 8 at a
    // panel height of 400, the list at y 138 gets 254. A negative result gives 0.
    if (open) {
        if (openHeight > 0)
            resize(width(), openHeight);
        const int list = height() - lstRooms->y() - px(120);
        lstRooms->resize(lstRooms->width(), list > 0 ? list : 0);
    } else {
        resize(width(), px(1200));
    }
}
