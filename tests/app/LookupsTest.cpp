/*
 * Tests lookup helpers against a StandInMainWindow whose database lives in a fresh TestFolder.
 * SetUp inserts three rooms and loads the room list; book writes a booking and a guest row tying
 * it to a room; freeRooms runs getFreeRooms into a fresh combo box and flattens it to "name#id"
 * strings. Further tests cover the child age bands on a form, client names and extra fields, and
 * selectClient's use of the registered search hook.
 */
#include "ContextFixture.h"

#include "app/SharedLookups.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <string>

namespace {

class LookupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.setDB(folder.createDatabase());
        // orderby 2, 1, 3 lists Red, then Blue, then Green, the order the expected lists follow.
        db().execute(QStringLiteral("insert into room (bbroomid, bbrtid, roomname, orderby) values "
                                    "(1, 1, 'Blue', 2), (2, 1, 'Red', 1), (3, 1, 'Green', 3)"));
        // Runs after the insert, so the window knows all three rooms.
        main.loadRoomList();
    }
    Database& db() { return main.DB(); }

    // Both dates become the start of their day.
    void book(qint32 room, const QDate& from, const QDate& to) { book(room, from.startOfDay(), to.startOfDay()); }
    void book(qint32 room, const QDateTime& from, const QDateTime& to)
    {
        db().execute(QStringLiteral("insert into booking (fromdate, todate) values (?, ?)"), {from, to});
        // lastInsertId is taken straight after the booking insert, so the guest row points at that
        // booking; any insert in between would break the link.
        db().execute(QStringLiteral("insert into guest (bbbookingid, bbroomid) values (?, ?)"),
                     {db().lastInsertId(), room});
    }

    QStringList freeRooms(qint32 except, const QDate& first, const QDate& last)
    {
        QComboBox combo;
        // The stale item shows that getFreeRooms clears the box first, and the check below that it
        // leaves no item current.
        combo.addItem(QStringLiteral("stale"));
        getFreeRooms(main, combo, except, first, last);
        EXPECT_EQ(combo.currentIndex(), -1);
        QStringList rooms;
        for (int i = 0; i < combo.count(); ++i)
            rooms << combo.itemText(i) + QLatin1Char('#') + combo.itemData(i).toString();
        return rooms;
    }

    TestFolder folder;
    StandInMainWindow main;
};

// Blue is booked on the nights of the 10th to the 12th, Red from the 13th. The last date passed is
// the last night stayed: 10th–12th leaves Red and Green; excluding room 3 leaves only Red;
// 12th–13th hits Blue's last night and Red's first, leaving Green.
TEST_F(LookupsTest, FreeRoomsForAStay)
{
    const QDate arrival(2024, 3, 10);
    book(1, arrival, arrival.addDays(3));
    book(2, arrival.addDays(3), arrival.addDays(5));  // from the departure day on
    EXPECT_EQ(freeRooms(0, arrival, arrival.addDays(2)), QStringList({"Red#2", "Green#3"}));
    EXPECT_EQ(freeRooms(3, arrival, arrival.addDays(2)), QStringList({"Red#2"}));
    EXPECT_EQ(freeRooms(0, arrival.addDays(2), arrival.addDays(3)), QStringList({"Green#3"}));
    book(3, arrival.addDays(1), arrival.addDays(2));
    // Written behind the calendar's back: it shows once the calendar is emptied.
    main.initCalendar();
    // Green is now taken on the 11th, Blue is taken, and Red is excluded, so nothing is free.
    EXPECT_EQ(freeRooms(2, arrival, arrival.addDays(2)), QStringList());

    // Times of day on the dates do not move the nights a leg takes.
    const QDate april(2024, 4, 10);
    // 14:00 on the 10th to 10:00 on the 13th takes the nights of the 10th, 11th and 12th; only
    // night 3, the 13th, stays free.
    book(2, QDateTime(april, QTime(14, 0)), QDateTime(april.addDays(3), QTime(10, 0)));
    for (int night = 0; night < 4; ++night) {
        const bool free = night == 3;
        EXPECT_EQ(freeRooms(0, april.addDays(night), april.addDays(night)).contains(QStringLiteral("Red#2")), free)
            << night;
    }
}

// Each case writes one setup row and builds a form with the widgets applyChildPolicy finds by
// object name. With lower 2, age1 12 and age2 17 the captions are "2-12" and "13-17": the second
// band starts one past age1. A zero age hides its field and label and leaves "-".
TEST_F(LookupsTest, ChildFieldsFollowTheAgeBands)
{
    struct Case {
        int lower, age1, age2;
        bool child1, child2;
        QString caption1, caption2;
    };
    const Case cases[] = {
        {2, 12, 17, true, true, "2-12", "13-17"},
        {0, 0, 0, false, false, "-", "-"},
        {3, 10, 0, true, false, "3-10", "-"},
    };
    for (const Case& c : cases) {
        // Leaves exactly one setup row for each case.
        db().execute(QStringLiteral("delete from bbsetup"));
        db().execute(QStringLiteral("insert into bbsetup (bbid, childlowerlimit, childage1, childage2) "
                                    "values (10001, ?, ?, ?)"),
                     {c.lower, c.age1, c.age2});
        QWidget form;
        auto* children = new QLabel(QStringLiteral("Children"), &form);
        children->setObjectName(QStringLiteral("lblChildren"));
        const char* names[] = {"txtchild1", "lblChild1", "txtChild2", "lblChild2"};
        for (const char* name : names) {
            // The cast gives both branches of the conditional the same type.
            QWidget* w = QByteArray(name).startsWith("lbl") ? static_cast<QWidget*>(new QLabel(QStringLiteral("-"), &form))
                                                            : new QLineEdit(&form);
            w->setObjectName(QLatin1String(name));
        }
        applyChildPolicy(main, form);
        auto* lbl1 = namedChild<QLabel>(form, "lblChild1");
        auto* lbl2 = namedChild<QLabel>(form, "lblChild2");
        EXPECT_EQ(children->isHidden(), !c.child1);
        EXPECT_EQ(namedChild<QWidget>(form, "txtchild1")->isHidden(), !c.child1);
        EXPECT_EQ(lbl1->isHidden(), !c.child1);
        EXPECT_EQ(namedChild<QWidget>(form, "txtChild2")->isHidden(), !c.child2);
        EXPECT_EQ(lbl2->isHidden(), !c.child2);
        EXPECT_EQ(lbl1->text(), c.caption1);
        EXPECT_EQ(lbl2->text(), c.caption2);
    }
}

TEST_F(LookupsTest, ClientNameAndExtraField)
{
    db().execute(QStringLiteral("insert into client (bbclientid, title, firstname, surname, company) "
                                "values (1, 'Mr', 'John', 'Smith', '')"));
    db().execute(QStringLiteral("insert into clientextra (bbclientid, fieldtype, fieldvalue) values (1, 'Email', ' a@b.c ')"));
    // Title, first name and surname are joined with single blanks; the extra field's value is
    // trimmed, and a type with no row gives an empty QString.
    EXPECT_EQ(getClientName(db(), 1), QStringLiteral("Mr John Smith"));
    EXPECT_EQ(getClientExtra(db(), 1, QStringLiteral("Email")), QStringLiteral("a@b.c"));
    EXPECT_EQ(getClientExtra(db(), 1, QStringLiteral("Fax")), QString());

    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Could not find client (77). Please call Quorvel to see why this might happen."));
    // An unknown id shows a message and still returns a name carrying the id.
    EXPECT_EQ(getClientName(db(), 77), QStringLiteral("Unknown client - ID 77"));
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("Missing client information"));
}

// Without the client search the start-up puts in, selectClient is a fault that
// names the missing hook, not a quiet "no choice".
TEST_F(LookupsTest, SelectClientAsksTheRegisteredSearch)
{
    // With the hook cleared, selectClient must throw HookNotSet naming the hook; returning without
    // throwing fails the test.
    clientSearchHook() = nullptr;
    try {
        selectClient(main);
        ADD_FAILURE() << "an empty hook was called without a word";
    } catch (const HookNotSet& e) {
        EXPECT_NE(std::string(e.what()).find("clientSearchHook"), std::string::npos) << e.what();
    }
    // Whatever the hook returns is passed through, 0 as well as 42.
    clientSearchHook() = [](AppContext&) { return 0; };
    EXPECT_EQ(selectClient(main), 0);
    clientSearchHook() = [](AppContext&) { return 42; };
    EXPECT_EQ(selectClient(main), 42);
}

} // namespace
