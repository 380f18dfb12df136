// The main window's grid selection and the booking panel beside it: the stay
// being prepared, the free rooms for it and the summary of the selected booking.
#include "calendar/frmMain.h"

#include "app/MlStringModule.h"
#include "app/NumericKeyFilter.h"
#include "calendar/CalendarView.h"
#include "calendar/MainWindowSeams.h"
#include "fields/qvLib.h"
#include "platform/Ui.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QDateEdit* datePicker(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

void critical(const QString& text, const QString& title)
{
    Ui::msgBox(text, MsgButtons::OK, MsgIcon::Critical, title);
}

} // namespace

void frmMain::buildBookingPanel(QWidget* central)
{
    frmBook = new QGroupBox(QStringLiteral("Make a booking"), central);
    frmBook->setObjectName(QStringLiteral("frmBook"));
    cmdCloseBox = new QToolButton(frmBook);
    cmdCloseBox->setObjectName(QStringLiteral("cmdCloseBox"));
    cmdCloseBox->setText(QStringLiteral("X"));
    lblInDate = label(frmBook, "lblInDate", QStringLiteral("In Date :"));
    dpInDate = datePicker(frmBook, "dpInDate");
    lblNights = label(frmBook, "lblNights", QStringLiteral("Nights :"));
    txtNights = new QLineEdit(frmBook);
    txtNights->setObjectName(QStringLiteral("txtNights"));
    NumericKeyFilter::install(txtNights);
    cmdCheck = new QPushButton(QStringLiteral("Select Room(s)"), frmBook);
    cmdCheck->setObjectName(QStringLiteral("cmdCheck"));
    lblLeaving = label(frmBook, "lblLeaving", QStringLiteral("Leaving :"));
    dpLeaving = datePicker(frmBook, "dpLeaving");
    lblOut = label(frmBook, "lblOut", QString());
    QFont bold = lblOut->font();
    bold.setBold(true);
    lblOut->setFont(bold);
    lstRooms = new QListWidget(frmBook);
    lstRooms->setObjectName(QStringLiteral("lstRooms"));
    lstRooms->setSelectionMode(QAbstractItemView::MultiSelection);
    cmdBook = new QPushButton(QStringLiteral("&Book"), frmBook);
    cmdBook->setObjectName(QStringLiteral("cmdBook"));
    cmdQuote = new QPushButton(QStringLiteral("&Quote"), frmBook);
    cmdQuote->setObjectName(QStringLiteral("cmdQuote"));
    cmdBook->setEnabled(false);
    cmdQuote->setEnabled(false);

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
    frmBook->resize(w, px(1200));

    connect(cmdCloseBox, &QToolButton::clicked, this, &frmMain::CloseBox);
    connect(cmdCheck, &QPushButton::clicked, this, &frmMain::cmdCheck_Click);
    connect(cmdBook, &QPushButton::clicked, this, &frmMain::cmdBook_Click);
    connect(cmdQuote, &QPushButton::clicked, this, &frmMain::cmdQuote_Click);
    connect(dpInDate, &QDateEdit::userDateChanged, this, [this] { dpInDate_Change(); });
    connect(txtNights, &QLineEdit::textChanged, this, [this] { preselectGridRooms = false; });
    connect(txtNights, &QLineEdit::textEdited, this, [this] {
        lstRooms->clear();
        lblOut->clear();
    });
    // The departure picker acts when its calendar opens and closes. That
    // calendar is made when it first drops down, not here: once made, it
    // follows every date the picker is given, on each move of the calendar.
    dpLeaving->installEventFilter(this);
}

void frmMain::connectCalendar()
{
    CalendarView* view = m_calendarView;
    connect(view, &CalendarView::selectionChanged, this, &frmMain::gdCal_SelChange);
    connect(view, &CalendarView::firstNightChanged, this, &frmMain::setInDate);
    connect(view, &CalendarView::dayNoteAsked, this, [this](const QDate& night, int line) {
        if (mainWindowSeams().dayNote)
            mainWindowSeams().dayNote(*this, night, line);
    });
    connect(view, &CalendarView::bookingAsked, this, [this](qint32 roomID, qint32 bookingID) {
        if (!mainWindowSeams().viewBooking)
            return;
        mainWindowSeams().viewBooking(*this, roomID, bookingID);
        showBookingSummary();
    });
    connect(view, &CalendarView::statusColoursAsked, this, [this] {
        if (mainWindowSeams().statusColours)
            mainWindowSeams().statusColours(*this);
    });
    connect(view, &CalendarView::endAsked, this, &frmMain::endNicely);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dpLeaving) {
        // Its drop-down is polished before it first shows, its calendar made by then.
        if (event->type() == QEvent::ChildPolished) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (auto* calendar = child->findChild<QCalendarWidget*>())
                calendar->installEventFilter(this);
        }
    } else if (qobject_cast<QCalendarWidget*>(watched)) {
        if (event->type() == QEvent::Show)
            dpLeaving_DropDown();
        else if (event->type() == QEvent::Hide)
            dpLeaving_CloseUp();
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::setInDate(const QDate& date)
{
    const bool blocked = dpInDate->blockSignals(true);
    dpInDate->setDate(date);
    dpInDate->blockSignals(blocked);
    dpInDate_Change();
}

void frmMain::gdCal_SelChange()
{
    const CalendarSelection selection = m_calendarView->selection();
    setInDate(selection.firstNight);
    txtNights->setText(QString::number(selection.nights));
    lstRooms->clear();
    lblOut->clear();
    showBookingSummary();
    preselectGridRooms = true;
}

void frmMain::showBookingSummary()
{
    // A dialog opened from here may have ended the program (a failed drawing).
    if (m_closing || !hasDB())
        return;
    const std::optional<CalendarSelection::Booked> booked = m_calendarView->selection().booked;
    if (!booked) {
        txtDetails->clear();
        return;
    }
    const Recordset rs = DB().query(
        QStringLiteral("select client.title, client.firstname, client.surname, client.company, client.phoneno, "
                       "guest.noadults, guest.child1, guest.child2, booking.notes, booking.source "
                       "from booking inner join guest on booking.bbbookingid = guest.bbbookingid "
                       "left join client on guest.bbclientid = client.bbclientid "
                       "where booking.bbbookingid = ? and guest.bbroomid = ? order by guest.bbguestid"),
        {booked->bookingID, booked->roomID});
    if (rs.eof()) {
        // Changed or removed elsewhere: the calendar catches up.
        m_calendarView->refreshCalendar();
        return;
    }
    const auto text = [&rs](const char* column) { return fieldText(rs, QLatin1String(column)); };
    const int adults = static_cast<int>(rs.getInt(QStringLiteral("noadults")));
    const int children = static_cast<int>(rs.getInt(QStringLiteral("child1")) + rs.getInt(QStringLiteral("child2")));
    QString details = formatClientName(text("title"), text("firstname"), text("surname"), text("company"));
    if (!text("phoneno").isEmpty())
        details += QStringLiteral(" / ") + text("phoneno");
    details += QStringLiteral(" (") + QString::number(adults) + QStringLiteral(" adult");
    if (adults >= 2)
        details += QLatin1Char('s');
    if (children == 1)
        details += QStringLiteral(", 1 Child");
    else if (children >= 2)
        details += QStringLiteral(", ") + QString::number(children) + QStringLiteral(" children");
    details += QLatin1Char(')');
    if (!text("notes").isEmpty())
        details += QStringLiteral("\r\n") + text("notes");
    if (!text("source").isEmpty())
        details += QStringLiteral("\r\n") + getString(1907, QStringLiteral("Source: ")) + text("source");
    txtDetails->setPlainText(details);
}

int frmMain::nightsTyped() const
{
    const double nights = std::min(toDouble(txtNights->text()), 36500.0);
    return nights <= 0 ? 0 : toInteger32(nights);
}

void frmMain::cmdCheck_Click()
{
    if (cmdCloseBox->isHidden()) {
        cmdCloseBox->show();
        layoutBookingPanel();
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
    lblOut->setText(leavingText());
}

QString frmMain::leavingText() const
{
    return programLocale().toString(dpInDate->date().addDays(nightsTyped()), QStringLiteral("ddd dd MMM yyyy"));
}

void frmMain::retellBookingPanel()
{
    if (!lblOut->text().isEmpty())
        lblOut->setText(leavingText());
    if (!txtDetails->toPlainText().isEmpty())
        showBookingSummary();
}

void frmMain::listFreeRooms()
{
    if (m_closing || !hasDB())
        return;
    QSet<qint32> gridRooms;
    if (preselectGridRooms)
        for (qint32 roomID : m_calendarView->selection().roomIDs)
            gridRooms.insert(roomID);
    const QDate arrival = dpInDate->date();
    const QDate lastNight = arrival.addDays(nightsTyped() - 1);
    fillCache(arrival, lastNight);
    QList<const Room*> free;
    for (const Room& room : Rooms()) {
        bool booked = false;
        for (QDate n = arrival; !booked && n <= lastNight; n = n.addDays(1))
            booked = roomIsBooked(n, room.BBRoomID);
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

void frmMain::cmdBook_Click()
{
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
    if (mainWindowSeams().confirmBooking)
        mainWindowSeams().confirmBooking(*this);
    else
        Ui::msgBox(QStringLiteral("Making a booking is not available in this version."), MsgButtons::OK,
                   MsgIcon::Information, QStringLiteral("Not available"));
}

void frmMain::cmdQuote_Click()
{
    if (lstRooms->count() == 0) {
        cmdQuote->setEnabled(false);
        return;
    }
    if (mainWindowSeams().quickQuote)
        mainWindowSeams().quickQuote(*this);
    else
        Ui::msgBox(QStringLiteral("Quick quotes are not available in this version."), MsgButtons::OK,
                   MsgIcon::Information, QStringLiteral("Not available"));
}

void frmMain::dpInDate_Change()
{
    lstRooms->clear();
    lblOut->clear();
    const bool blocked = dpLeaving->blockSignals(true);
    dpLeaving->setDate(dpInDate->date());
    dpLeaving->blockSignals(blocked);
    preselectGridRooms = false;
}

void frmMain::dpLeaving_CloseUp()
{
    const qint64 nights = dpInDate->date().daysTo(dpLeaving->date());
    if (nights >= 1) {
        // A longer stay may no longer fit the listed rooms; a shorter one still does.
        if (toDouble(txtNights->text()) < static_cast<double>(nights))
            lstRooms->clear();
        txtNights->setText(QString::number(nights));
        cmdCheck->setFocus();
    } else {
        txtNights->clear();
    }
}

void frmMain::dpLeaving_DropDown()
{
    lblOut->clear();
}

void frmMain::CloseBox()
{
    cmdCloseBox->hide();
    layoutBookingPanel();
}
