#include "CalendarWindowFixture.h"

#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

// Drops the picker's calendar down from its arrow, as the person does.
QCalendarWidget* dropDown(QDateEdit* picker)
{
    QStyleOptionComboBox option;
    option.initFrom(picker);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow =
        picker->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, picker).center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, picker->mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(picker, &press);
    return picker->findChild<QCalendarWidget*>();
}

// A day chosen in the picker's dropped-down calendar, which then closes.
void chooseDay(QDateEdit* picker, const QDate& day)
{
    QCalendarWidget* calendar = dropDown(picker);
    ASSERT_NE(calendar, nullptr);
    emit calendar->activated(day);
    ASSERT_FALSE(calendar->isVisible());
}

QStringList listed(const QListWidget* list, bool selectedOnly = false)
{
    QStringList rooms;
    for (int i = 0; i < list->count(); ++i)
        if (!selectedOnly || list->item(i)->isSelected())
            rooms << list->item(i)->text() + QLatin1Char('#') + list->item(i)->data(Qt::UserRole).toString();
    return rooms;
}

TEST_F(CalendarWindowTest, DraggedSelectionPreparesTheStayAndPreselectsItsRooms)
{
    book(13, jan(12), 2);  // Iris is taken on one night of the stay
    main->initialise();
    // Dragged from Iris on the 17th up and left to Rose on the 14th.
    grid().selectByUser(row(3), col(jan(17)), row(1), col(jan(14)));
    EXPECT_EQ(dpInDate()->date(), jan(14));
    EXPECT_EQ(dpLeaving()->date(), jan(14));
    EXPECT_EQ(txtNights()->text(), QStringLiteral("4"));
    press("cmdCheck");
    EXPECT_FALSE(cmdCloseBox()->isHidden());
    EXPECT_EQ(listed(lstRooms()), QStringList({"Rose#11", "Lily#12", "Iris#13"}));
    EXPECT_EQ(listed(lstRooms(), true), QStringList({"Rose#11", "Lily#12", "Iris#13"}));
    EXPECT_EQ(lblOut()->text(), QStringLiteral("Thu 18 Jan 2024"));
    EXPECT_TRUE(cmdBook()->isEnabled());
    EXPECT_TRUE(cmdQuote()->isEnabled());

    // From the 12th Iris is booked; an arrival picked by hand preselects nothing.
    dpInDate()->setDate(jan(12));
    EXPECT_EQ(lstRooms()->count(), 0);
    press("cmdCheck");
    EXPECT_EQ(listed(lstRooms()), QStringList({"Rose#11", "Lily#12"}));
    EXPECT_TRUE(listed(lstRooms(), true).isEmpty());

    press("cmdCloseBox");
    EXPECT_TRUE(cmdCloseBox()->isHidden());
    EXPECT_TRUE(lblOut()->isHidden());
}

TEST_F(CalendarWindowTest, SummaryOfTheTopLeftCell)
{
    struct Case {
        int adults, child1, child2;
        QString phone, notes, source, expected;
    };
    const Case cases[] = {
        {2, 1, 0, "555 1234", "Late arrival", "WEB",
         "Mr John Smith / 555 1234 (2 adults, 1 Child)\nLate arrival\nSource: WEB"},
        {1, 0, 0, "", "", "", "Mr John Smith (1 adult)"},
        {2, 2, 1, "", "", "  ", "Mr John Smith (2 adults, 3 children)"},
    };
    int room = 1;
    for (const Case& c : cases) {
        const qint32 who = client(QStringLiteral("John"), QStringLiteral("Smith"), QStringLiteral("Mr"), c.phone);
        book(10 + room, jan(9), 3, QStringLiteral("C"), who, c.adults, c.child1, c.child2, c.notes, c.source);
        ++room;
    }
    main->initialise();
    room = 1;
    for (const Case& c : cases) {
        // A selection from a free night up to a booked one shows nothing: the top-left cell is free.
        grid().selectByUser(row(room), col(jan(8)), row(room), col(jan(10)));
        EXPECT_EQ(txtDetails()->toPlainText(), QString());
        grid().selectByUser(row(room), col(jan(10)), row(room), col(jan(12)));
        EXPECT_EQ(txtDetails()->toPlainText(), c.expected);
        ++room;
    }
}

// A count another program damaged is left out of the summary, never shown as
// 0, and selecting the booking puts up no box.
TEST_F(CalendarWindowTest, SummaryLeavesOutACountThatCannotBeRead)
{
    const qint32 who = client(QStringLiteral("John"), QStringLiteral("Smith"), QStringLiteral("Mr"), QString());
    int room = 1;
    for (const char* column : {"noadults", "child1", "child2"}) {
        const qint32 booking = book(10 + room, jan(9), 3, QStringLiteral("C"), who, 2, 1, 0, QString(), QString());
        db().execute(QStringLiteral("update guest set %1 = 'abc' where bbbookingid = ?").arg(QLatin1String(column)),
                     {booking});
        ++room;
    }
    main->initialise();
    for (room = 1; room <= 3; ++room) {
        grid().selectByUser(row(room), col(jan(10)), row(room), col(jan(12)));
        EXPECT_EQ(txtDetails()->toPlainText(), QStringLiteral("Mr John Smith")) << room;
    }
}

TEST_F(CalendarWindowTest, DoubleClickOpensTheBookingOrTheDayNote)
{
    const qint32 booking = book(12, jan(9), 3);
    main->initialise();
    QList<QString> opened;
    mainWindowSeams().viewBooking = [&opened](frmMain&, qint32 room, qint32 key) {
        opened << QStringLiteral("booking %1 room %2").arg(key).arg(room);
    };
    mainWindowSeams().dayNote = [&opened](frmMain&, const QDate& night, int line) {
        opened << QStringLiteral("note %1 line %2").arg(night.toString(Qt::ISODate)).arg(line);
    };
    // Several cells selected: the booking of the top-left one, wherever the mouse is.
    grid().setSelection(row(3), col(jan(12)), row(2), col(jan(10)));
    grid().MouseRow = row(3);
    grid().MouseCol = col(jan(20));
    main->calendarView().gdCal_DblClick();
    grid().MouseRow = 1;
    grid().MouseCol = col(jan(20));
    main->calendarView().gdCal_DblClick();
    grid().MouseCol = 0;
    main->calendarView().gdCal_DblClick();
    EXPECT_EQ(opened, QList<QString>({QStringLiteral("booking %1 room 12").arg(booking), "note 2024-01-20 line 2",
                                      "note 2024-01-07 line 2"}));

    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("No booking selected."));
    grid().setSelection(row(1), col(jan(9)), row(1), col(jan(9)));
    grid().MouseRow = row(1);
    main->calendarView().gdCal_DblClick();
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("Please select a booking"));
}

TEST_F(CalendarWindowTest, NightsAndRoomsAreCheckedBeforeListingAndBooking)
{
    book(11, jan(20), 3);
    book(12, jan(20), 3);
    book(13, jan(21), 1);
    main->initialise();
    ScriptedUi ui;
    txtNights()->clear();
    ui.expectMessage(QStringLiteral("How many nights is the booking for?"));
    press("cmdCheck");
    txtNights()->setText(QStringLiteral("0"));
    ui.expectMessage(QStringLiteral("The number of nights must be greater than zero."));
    press("cmdCheck");

    main->calendarView().setFromDate(jan(18));
    dpInDate()->setDate(jan(20));
    txtNights()->setText(QStringLiteral("2"));
    ui.expectMessage(QStringLiteral("There are no rooms free for these dates."));
    press("cmdCheck");
    EXPECT_EQ(ui.messages().back().title, QStringLiteral("No rooms available"));
    EXPECT_EQ(lstRooms()->count(), 0);

    // An empty list: Book and Quote only switch themselves off.
    cmdBook()->setEnabled(true);
    cmdQuote()->setEnabled(true);
    press("cmdBook");
    EXPECT_FALSE(cmdBook()->isEnabled());
    EXPECT_FALSE(cmdQuote()->isEnabled());
    cmdQuote()->setEnabled(true);
    press("cmdQuote");
    EXPECT_FALSE(cmdQuote()->isEnabled());

    txtNights()->setText(QStringLiteral("1"));
    press("cmdCheck");
    EXPECT_EQ(listed(lstRooms()), QStringList({"Iris#13"}));
    ui.expectMessage(QStringLiteral("You didn't pick a room."));
    press("cmdBook");
    int confirmed = 0;
    mainWindowSeams().confirmBooking = [&confirmed](frmMain& m) {
        ++confirmed;
        EXPECT_EQ(namedChild<QListWidget>(m, "lstRooms")->selectedItems().at(0)->data(Qt::UserRole).toInt(), 13);
    };
    lstRooms()->item(0)->setSelected(true);
    press("cmdBook");
    EXPECT_EQ(confirmed, 1);
    int quoted = 0;
    mainWindowSeams().quickQuote = [&quoted](frmMain&) { ++quoted; };
    press("cmdQuote");
    EXPECT_EQ(quoted, 1);
}

TEST_F(CalendarWindowTest, DepartureDateSetsTheNights)
{
    main->initialise();
    dpInDate()->setDate(jan(20));
    txtNights()->setText(QStringLiteral("5"));
    lstRooms()->addItem(QStringLiteral("Rose"));
    chooseDay(dpLeaving(), jan(23));
    EXPECT_EQ(txtNights()->text(), QStringLiteral("3"));
    EXPECT_EQ(lstRooms()->count(), 1);  // a shorter stay keeps the listed rooms
    chooseDay(dpLeaving(), jan(26));
    EXPECT_EQ(txtNights()->text(), QStringLiteral("6"));
    EXPECT_EQ(lstRooms()->count(), 0);
    chooseDay(dpLeaving(), jan(20));
    EXPECT_EQ(txtNights()->text(), QString());
}

// The departure picker's calendar dropped down from its arrow, as the person
// does: opening it clears the leaving text, a day chosen in it sets the nights
// once it closes, and closing it without a choice leaves no nights.
TEST_F(CalendarWindowTest, DepartureCalendarDropsDownAndClosesUp)
{
    main->initialise();
    struct Case {
        QDate arrival, chosen;
    };
    for (const Case& c : {Case{jan(20), jan(23)}, Case{jan(21), QDate()}}) {
        dpInDate()->setDate(c.arrival);  // the departure starts on the arrival
        EXPECT_EQ(dpLeaving()->date(), c.arrival);
        lblOut()->setText(QStringLiteral("Tue 23 Jan 2024"));
        QCalendarWidget* calendar = dropDown(dpLeaving());
        ASSERT_NE(calendar, nullptr);
        EXPECT_TRUE(calendar->isVisible());
        EXPECT_EQ(lblOut()->text(), QString());
        if (c.chosen.isValid())
            emit calendar->activated(c.chosen);
        else
            calendar->window()->close();
        EXPECT_FALSE(calendar->isVisible());
        EXPECT_EQ(txtNights()->text(), c.chosen.isValid() ? QStringLiteral("3") : QString());
    }
}

TEST_F(CalendarWindowTest, FreeRoomLookupsOfTheContextReadTheCalendar)
{
    book(11, jan(10), 2);
    main->initialise();
    // Behind the calendar's back: not seen until the calendar is emptied.
    book(12, jan(10), 2);
    auto free = [this](const QDate& night) {
        main->fillCache(night, night);
        QStringList rooms;
        for (const Room& r : main->Rooms())
            if (!main->roomIsBooked(night, r.BBRoomID))
                rooms << r.RoomName;
        return rooms;
    };
    EXPECT_EQ(free(jan(11)), QStringList({"Lily", "Iris"}));
    main->calendarView().refreshCalendar();
    EXPECT_EQ(free(jan(11)), QStringList({"Iris"}));
    EXPECT_EQ(free(jan(12)), QStringList({"Rose", "Lily", "Iris"}));
}

// The panel's leaving day and the selected booking's summary are told again
// in the new language at once, not at the next click.
TEST_F(CalendarWindowTest, PanelTextsFollowAChangeOfLanguage)
{
    book(11, jan(10), 3, QStringLiteral("C"), 0, 2, 0, 0, {}, QStringLiteral("WEB"));
    main->initialise();
    grid().selectByUser(row(1), col(jan(10)), row(1), col(jan(11)));
    press("cmdCheck");
    ASSERT_EQ(lblOut()->text(), QStringLiteral("Fri 12 Jan 2024"));
    ASSERT_TRUE(txtDetails()->toPlainText().endsWith(QStringLiteral("Source: WEB")));
    LanguageNotifier::instance().notify(3082, languageName(3082));
    const QString leaving = lblOut()->text();
    const QString summary = txtDetails()->toPlainText();
    const QString source = getString(1907, QStringLiteral("Source: "));
    LanguageNotifier::instance().notify(1033, languageName(1033));
    EXPECT_EQ(leaving, QStringLiteral("vie 12 ene 2024"));
    EXPECT_NE(source, QStringLiteral("Source: "));
    EXPECT_TRUE(summary.endsWith(source + QStringLiteral("WEB"))) << qPrintable(summary);
}

} // namespace
