#include "BookingFixture.h"

#include "accounts/AccountValidator.h"
#include "app/Refusal.h"
#include "app/SharedLookups.h"
#include "bookings/BookingCreation.h"
#include "bookings/CancelLog.h"
#include "bookings/Cancellations.h"
#include "bookings/ConfirmBooking.h"
#include "bookings/Provisional.h"
#include "bookings/RoomSwap.h"
#include "bookings/SourceCodeMT.h"
#include "bookings/ViewBooking.h"
#include "clients/ClientHooks.h"
#include "clients/ClientRetire.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/DocxTemplate.h"
#include "platform/Shell.h"
#include "platform/Transaction.h"
#include "support/NamedChild.h"
#include "support/SharedFile.h"
#include "support/StandInMainWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <optional>

namespace
{

const QString noLongerFree = QStringLiteral("is no longer free from");
const QString noAvailability = QStringLiteral("No availability for these dates");
const QString changedElsewhere = QStringLiteral("was changed or removed on another PC");
const QString onlyRoomLeft = QStringLiteral("this room is now its only one");
const QString multiRoomQuestion = QStringLiteral("Did you mean to change all the rooms?");

// Two front-desk PCs on one file: this one (main) and the other, with a
// connection of its own. Seen on Friday 1 March 2024: Tom's booking of Rose
// and Lily from 4 to 7 March, and his booking of Iris from 10 to 13 March;
// Tulip is free.
class SharedFileTest : public BookingTest
{
protected:
    void SetUp() override
    {
        BookingTest::SetUp();
        Clock::setNow(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        room(4, 1, QStringLiteral("Tulip"));
        tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
        ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
        other = Database::open(db().path(), {});
        ASSERT_TRUE(main.enterPassword());  // no users: "admin", unasked
    }
    void TearDown() override
    {
        db().setStatementHook({});
        Clock::setNow(QDateTime());
    }

    // Tom's two bookings afresh, priced at rate code 11.
    void bookTom()
    {
        Transaction writes(db());
        for (const char* table : {"booking", "guest", "dailyrate", "account", "payment", "extra", "bookingdel",
                                  "guestdel", "audit", "dblog"})
            db().execute(QStringLiteral("delete from ") + QLatin1String(table));
        db().execute(QStringLiteral("update client set active = 'Y'"));
        twoRooms = addBooking(tom, QDate(2024, 3, 4), 3);
        rose = addLeg(twoRooms, 1, tom);
        lily = addLeg(twoRooms, 2, tom);
        iris = addBooking(tom, QDate(2024, 3, 10), 3);
        addLeg(iris, 3, tom);
        db().execute(QStringLiteral("update guest set bbrateid = 11"));
        for (int i = 0; i < 3; ++i) {
            addNight(twoRooms, 1, QDate(2024, 3, 4 + i), 150);
            addNight(twoRooms, 2, QDate(2024, 3, 4 + i), 150);
            addNight(iris, 3, QDate(2024, 3, 10 + i), 150);
        }
        writes.commit();
    }

    // The other PC changes the file; what it holds then is what this PC's
    // refused action must leave.
    void onOtherPc(const QString& sql, const QVariantList& params = {})
    {
        other->execute(sql, params);
        before = fileContents(db());
    }
    // A booking written straight to the file by the other PC.
    void otherBooks(qint32 roomID, const QDate& from, int nights)
    {

        other->execute(QStringLiteral("insert into booking (bookingtype, fromdate, todate, status, madeby) "
                                      "values ('P', ?, ?, 'C', ?)"),
                       {from, from.addDays(nights), ann});
        onOtherPc(QStringLiteral("insert into guest (bbbookingid, bbroomid, bbclientid) values (?, ?, ?)"),
                  {other->lastInsertId(), roomID, ann});
    }

    void openEditor(qint32 roomID, qint32 booking, const std::function<void(QDialog&)>& drive)
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            drive(d);
            return QDialog::Rejected;
        });
        ViewBooking editor;
        editor.initialise(main, roomID, booking);
    }
    // Booking twoRooms's leg on Lily moved to Tulip by the other PC.
    void otherMovesLilyToTulip()
    {
        other->execute(QStringLiteral("update dailyrate set bbroomid = 4 where bbbookingid = ? and bbroomid = 2"),
                       {twoRooms});
        onOtherPc(QStringLiteral("update guest set bbroomid = 4 where bbbookingid = ? and bbroomid = 2"), {twoRooms});
    }
    static void chooseRoom(QDialog& d, const char* list, const QString& name)
    {
        auto* rooms = child<QComboBox>(d, list);
        rooms->setCurrentIndex(rooms->findText(name));
    }
    // The leg's room changed in the editor, to be stored by the next save.
    static void changeRoom(QDialog& d, const QString& name)
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgChangeRooms"), [&](QDialog& c) {
            chooseRoom(c, "cboNewRooms", name);
            child<QPushButton>(c, "cmdOK")->click();
            return c.result();
        });
        child<QPushButton>(d, "cmdChangeRooms")->click();
        EXPECT_TRUE(ui.done());
    }
    // Saves; the other PC acts while the person answers the question the
    // save asks after its own checks, and the save is refused with message.
    static void saveWhileAsked(QDialog& d, const QString& question, MsgAnswer answer,
                               const std::function<void()>& otherPcActs, const QString& message)
    {
        ScriptedUi ui;
        ui.expectMessage(question, answer, otherPcActs);
        ui.expectMessage(message);
        child<QPushButton>(d, "cmdSave")->click();
        EXPECT_TRUE(ui.done());
    }
    // Tom's bookings on one account: a status changed in the editor makes the
    // save ask whether the other booking takes it too.
    void shareOneAccount() { db().execute(QStringLiteral("update booking set bbaccountid = ?"), {addAccount(tom)}); }
    static void saveWhileLinkedStatusAsked(QDialog& d, const std::function<void()>& otherPcActs)
    {
        child<QComboBox>(d, "cboStatus")->setCurrentIndex(0); // confirmed
        saveWhileAsked(d, QStringLiteral("change the status of all bookings linked"), MsgAnswer::No, otherPcActs,
                       noAvailability);
    }

    // What the other PC does while a window is open, and what follows.
    struct Change {
        const char* name;           // what kind of change, and what
        QStringList otherPc;        // its statements (see otherRuns); none: Tom retired, his bookings handed to Ann
        QString refusal = {};       // the message; none: the action is stored
        const char* kept = nullptr; // stored: a count that is 1 afterwards
    };
    // The other PC's statements, with $TWO, $IRIS, $ROSE, $LILY, $TOM and
    // $ANN standing for the keys of the bookings, legs and clients.
    QString withKeys(QString sql) const
    {
        const std::pair<const char*, qint32> keys[] = {{"$TWO", twoRooms}, {"$IRIS", iris}, {"$ROSE", rose},
                                                       {"$LILY", lily},    {"$TOM", tom},   {"$ANN", ann}};
        for (const auto& [token, key] : keys)
            sql.replace(QLatin1String(token), QString::number(key));
        return sql;
    }
    void otherRuns(const Change& c)
    {
        if (c.otherPc.isEmpty())
            retireClient(*other, QStringLiteral("zoe"), tom, ann);
        for (const QString& sql : c.otherPc)
            other->execute(withKeys(sql));
        before = fileContents(db());
    }
    // After the action: refused, the file as the other PC left it; stored,
    // with the other PC's change kept.
    void expectOutcome(const Change& c)
    {
        ASSERT_FALSE(before.empty()) << "the other PC never acted";
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(fileContents(db()), before);
        } else if (c.kept) {
            EXPECT_EQ(count(withKeys(QLatin1String(c.kept))), 1);
        }
    }
    // The other PC's statements that book Tulip for Ann from day to leaving.
    static QStringList tulipBooked(const char* day, const char* leaving)
    {
        return {QStringLiteral("insert into booking (bookingtype, fromdate, todate, status, madeby) values ('P', "
                               "'2024-03-%1 00:00:00', '2024-03-%2 00:00:00', 'C', $ANN)")
                    .arg(QLatin1String(day), QLatin1String(leaving)),
                QStringLiteral("insert into guest (bbbookingid, bbroomid, bbclientid) select max(bbbookingid), 4, $ANN "
                               "from booking")};
    }
    // Add Room from the editor, Tulip for two; the other PC acts while it is
    // open. Refused with refusal, the dialog keeps what was typed.
    static void addTulip(QDialog& editor, const QString& refusal, const std::function<void()>& otherPcActs)
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgAddRoom"), [&](QDialog& a) {
            chooseRoom(a, "cboRooms", QStringLiteral("Tulip"));
            auto* adults = child<QLineEdit>(a, "txtnoadults");
            adults->setText(QStringLiteral("2"));
            if (otherPcActs)
                otherPcActs();
            ScriptedUi inner;
            inner.expectMessage(QStringLiteral("Are you sure you want to add this room"), MsgAnswer::Yes);
            if (!refusal.isEmpty())
                inner.expectMessage(refusal);
            child<QPushButton>(a, "cmdOK")->click();
            EXPECT_TRUE(inner.done());
            if (!refusal.isEmpty()) {
                EXPECT_EQ(adults->text(), QStringLiteral("2"));
                a.reject();
            }
            return a.result();
        });
        child<QPushButton>(editor, "cmdAddRoom")->click();
        EXPECT_TRUE(ui.done());
    }
    static Change paymentOnAccount()
    {
        return {
            "unrelated: a payment on the booking's account",
            {"insert into payment (bbaccountid, amount) select bbaccountid, 50 from booking where bbbookingid = $TWO"},
            {},
            "select count(*) from payment where amount = 50"};
    }

    // The other PC's statements, run right after this PC's next read of a
    // leg (a statement on table guest), before the statement that follows it.
    void otherPcActsAfterNextLegRead(const QStringList& statements)
    {
        pending = statements;
        armed = true;
        legRead = false;
        moment = false;
        db().setStatementHook([this](const QString& sql) {
            static const QRegularExpression guestTable(QStringLiteral("\\bguest\\b"));
            if (!armed)
                return;
            if (!legRead) {
                legRead = guestTable.match(sql).hasMatch();
                return;
            }
            armed = false;
            moment = true;
            otherPcTries();
        });
    }
    // The file locked by this PC then, the other PC's change lands as soon as
    // this PC's action is over: before the person's next step.
    void otherPcCatchesUp()
    {
        armed = false;
        EXPECT_TRUE(moment) << "this PC never read a leg";
        otherPcTries();
        ASSERT_TRUE(pending.isEmpty());
    }
    void otherPcTries()
    {
        if (!pending.isEmpty() && writeIfFree(*other, pending)) {
            pending.clear();
            before = fileContents(*other);
        }
    }
    // The legs of booking twoRooms on roomA and roomB change rooms, nights too.
    QStringList legsSwapped(int roomA, int roomB) const
    {
        QStringList sql;
        for (const char* table : {"guest", "dailyrate"})
            sql << QStringLiteral("update %1 set bbroomid = case bbroomid when %2 then %3 else %2 end "
                                  "where bbbookingid = %4 and bbroomid in (%2, %3)")
                       .arg(QLatin1String(table))
                       .arg(roomA)
                       .arg(roomB)
                       .arg(twoRooms);
        return sql;
    }
    // The leg of booking twoRooms on room becomes a booking of its own, with its nights.
    QStringList legSplitOff(int room) const
    {
        QStringList sql{withKeys(QStringLiteral("insert into booking (bookingtype, bookingdate, fromdate, todate, "
                                                "status, madeby, bbaccountid) select 'P', bookingdate, fromdate, "
                                                "todate, status, madeby, bbaccountid from booking "
                                                "where bbbookingid = $TWO"))};
        for (const char* table : {"guest", "dailyrate"})
            sql << QStringLiteral("update %1 set bbbookingid = (select max(bbbookingid) from booking) "
                                  "where bbbookingid = %2 and bbroomid = %3")
                       .arg(QLatin1String(table))
                       .arg(twoRooms)
                       .arg(room);
        return sql;
    }
    // No booking has two legs on one room; every priced night lies on a room
    // where its booking has a leg, and every leg has a price for each night.
    void expectOneLegARoomWithItsNights()
    {
        EXPECT_EQ(count(QStringLiteral("select count(*) from (select 1 from guest group by bbbookingid, bbroomid "
                                       "having count(*) > 1)")),
                  0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from dailyrate d where not exists (select 1 from guest g "
                                       "where g.bbbookingid = d.bbbookingid and g.bbroomid = d.bbroomid)")),
                  0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from guest g join booking b on b.bbbookingid = "
                                       "g.bbbookingid where (select count(*) from dailyrate d where d.bbbookingid = "
                                       "g.bbbookingid and d.bbroomid = g.bbroomid) <> julianday(b.todate) - "
                                       "julianday(b.fromdate)")),
                  0);
    }

    std::unique_ptr<Database> other;
    QStringList pending;
    bool armed = false;
    bool legRead = false;
    bool moment = false;
    std::vector<std::string> before;
    qint32 tom = 0, ann = 0, twoRooms = 0, rose = 0, lily = 0, iris = 0;
};

// Each window below was opened before the other PC booked a room it takes;
// the action is refused with its message and writes nothing, not even an
// audit or journal row. The other PC acts while the window is open, or while
// this PC's person reads a question asked after the window's own checks.
TEST_F(SharedFileTest, ARoomTakenOnAnotherPcIsRefusedAndWritesNothing)
{
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    std::vector<Case> cases = {
        {"new booking on a room booked since the calendar was drawn",
         [&] {
             main.fillCache(QDate(2024, 3, 1), QDate(2024, 3, 31));
             ScriptedUi ui;
             ui.expectModal(QStringLiteral("dlgBookConfirm"), [&](QDialog& d) {
                 otherBooks(4, QDate(2024, 3, 1), 4);
                 child<QLineEdit>(d, "txtCompany")->setText(QStringLiteral("acme tours"));
                 ScriptedUi inner;
                 inner.expectMessage(QStringLiteral("to add room rates"));
                 inner.expectMessage(noLongerFree);
                 child<QPushButton>(d, "cmdOK")->click();
                 EXPECT_TRUE(inner.done());
                 EXPECT_TRUE(d.isVisible()) << "what was typed stays in the window";
                 EXPECT_TRUE(inner.messages().back().text.contains(QStringLiteral("Tulip")));
                 return QDialog::Rejected;
             });
             ConfirmBooking confirm;
             confirm.initialise(main, QDate(2024, 3, 2), 2, {4});
             // This PC's calendar has read those nights again.
             EXPECT_TRUE(main.roomIsBooked(QDate(2024, 3, 2), 4));
         }},
        {"added room booked while the dialog was open",
         [&] {
             openEditor(3, iris, [&](QDialog& d) {
                 ScriptedUi ui;
                 ui.expectModal(QStringLiteral("dlgAddRoom"), [&](QDialog& a) {
                     chooseRoom(a, "cboRooms", QStringLiteral("Tulip"));
                     child<QLineEdit>(a, "txtnoadults")->setText(QStringLiteral("2"));
                     otherBooks(4, QDate(2024, 3, 12), 1);
                     ScriptedUi inner;
                     inner.expectMessage(QStringLiteral("Are you sure you want to add this room"), MsgAnswer::Yes);
                     inner.expectMessage(noLongerFree);
                     child<QPushButton>(a, "cmdOK")->click();
                     EXPECT_TRUE(inner.done());
                     // What is free now is offered; the person may choose again.
                     auto* rooms = child<QComboBox>(a, "cboRooms");
                     EXPECT_EQ(rooms->findText(QStringLiteral("Tulip")), -1);
                     EXPECT_NE(rooms->findText(QStringLiteral("Rose")), -1);
                     return QDialog::Rejected;
                 });
                 child<QPushButton>(d, "cmdAddRoom")->click();
             });
         }},
        {"changed room booked while the linked-status question was open",
         [&] {
             shareOneAccount();
             openEditor(3, iris, [&](QDialog& d) {
                 changeRoom(d, QStringLiteral("Tulip"));
                 saveWhileLinkedStatusAsked(d, [&] { otherBooks(4, QDate(2024, 3, 12), 3); });
             });
         }},
        {"dates moved onto a night booked while the multi-room question was open",
         [&] {
             openEditor(1, twoRooms, [&](QDialog& d) {
                 child<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 3, 8));
                 saveWhileAsked(d, multiRoomQuestion, MsgAnswer::Yes, [&] { otherBooks(2, QDate(2024, 3, 7), 2); },
                                noAvailability);
             });
         }},
        {"room swap onto a night booked since the choice",
         [&] {
             addLeg(addBooking(ann, QDate(2024, 3, 10), 2), 4, ann);
             ScriptedUi ui;
             ui.expectModal(QStringLiteral("dlgRoomSwap"), [&](QDialog& d) {
                 auto* list = child<QListWidget>(d, "lstRooms");
                 EXPECT_EQ(list->count(), 2);
                 if (list->count() != 2)
                     return QDialog::Rejected;
                 emit list->itemClicked(list->item(0));
                 emit list->itemClicked(list->item(1));
                 EXPECT_TRUE(child<QPushButton>(d, "cmdOK")->isEnabled());
                 otherBooks(4, QDate(2024, 3, 12), 2);
                 child<QPushButton>(d, "cmdOK")->click();
                 EXPECT_EQ(child<QLabel>(d, "lblError")->text(),
                           QStringLiteral("Cannot swap these rooms. Overlapping bookings."));
                 EXPECT_FALSE(child<QPushButton>(d, "cmdOK")->isEnabled());
                 return QDialog::Rejected;
             });
             RoomSwap swap;
             swap.initialise(main, QDate(2024, 3, 11));
             EXPECT_FALSE(swap.needsRefresh());
         }},
        {"leg moved onto the room the booking's other leg took while the linked-status question was open",
         [&] {
             shareOneAccount();
             openEditor(1, twoRooms, [&](QDialog& d) {
                 changeRoom(d, QStringLiteral("Tulip"));
                 saveWhileLinkedStatusAsked(d, [&] { otherMovesLilyToTulip(); });
             });
         }},
        // The booking's legs move with its dates, so the other leg stands on
        // the room whatever nights it had before.
        {"leg moved, with new dates, onto the room the booking's other leg took",
         [&] {
             openEditor(1, twoRooms, [&](QDialog& d) {
                 child<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 3, 23));
                 child<QDateEdit>(d, "dpFrom")->setDate(QDate(2024, 3, 20));
                 changeRoom(d, QStringLiteral("Tulip"));
                 saveWhileAsked(d, multiRoomQuestion, MsgAnswer::Yes, [&] { otherMovesLilyToTulip(); },
                                noAvailability);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bookTom();
        main.initCalendar();
        before.clear();
        c.act();
        ASSERT_FALSE(before.empty()) << "the other PC never acted";
        EXPECT_EQ(fileContents(db()), before);
    }
}

// This PC's calendar shows Tom's booking of Iris; the other PC cancels it,
// or moves it to Tulip, before the person double-clicks the cell. The editor
// says once that it was changed on another PC (not an internal error), and
// the calendar reads the diary again, so that the cell shows what is there.
TEST_F(SharedFileTest, ABookingOpenedFromAStaleCalendarIsToldAndTheCalendarReadAgain)
{
    const std::vector<Change> changes = {
        {"gone: the booking cancelled",
         {"delete from guest where bbbookingid = $IRIS", "delete from booking where bbbookingid = $IRIS"},
         changedElsewhere},
        {"shown: the room moved to Tulip", {"update guest set bbroomid = 4 where bbbookingid = $IRIS"},
         changedElsewhere},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        bookTom();
        main.initCalendar();
        main.fillCache(QDate(2024, 3, 1), QDate(2024, 3, 31));
        ASSERT_TRUE(main.roomIsBooked(QDate(2024, 3, 11), 3));
        otherRuns(c);
        const int draws = main.draws;
        ScriptedUi ui;
        ui.expectMessage(c.refusal);
        ViewBooking().initialise(main, 3, iris);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(ui.messages().size(), 1u);
        expectOutcome(c);
        EXPECT_GT(main.draws, draws) << "the calendar is drawn again";
        main.fillCache(QDate(2024, 3, 1), QDate(2024, 3, 31));
        EXPECT_FALSE(main.roomIsBooked(QDate(2024, 3, 11), 3)) << "from the diary as it is now";
    }
}

// The editor on Rose of Tom's two-room booking; its rooms list is opened and
// Lily chosen, while the other PC cancels Lily, or the whole booking before
// the list is opened. Either way the one message, and the editor stays on
// Rose as it was.
TEST_F(SharedFileTest, TheEditorsRoomsListMeetsARoomCancelledOnAnotherPc)
{
    struct Case {
        const char* name;
        QStringList otherPc;
        bool whileListed; // the other PC acts while the list is open
    };
    const std::vector<Case> cases = {
        {"Lily cancelled while listed", {"delete from guest where bbguestid = $LILY"}, true},
        {"the booking cancelled before the list opened",
         {"delete from guest where bbbookingid = $TWO", "delete from booking where bbbookingid = $TWO"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bookTom();
        openEditor(1, twoRooms, [&](QDialog& d) {
            const auto otherPcActs = [&] { otherRuns({c.name, c.otherPc}); };
            ScriptedUi ui;
            if (c.whileListed) {
                ui.expectModal(QStringLiteral("dlgViewRooms"), [&](QDialog& v) {
                    auto* rooms = child<QTableWidget>(v, "gdRooms");
                    rooms->setCurrentCell(1, 1);
                    otherPcActs();
                    emit rooms->cellDoubleClicked(1, 1);
                    return v.result();
                });
            } else {
                otherPcActs();
            }
            ui.expectMessage(changedElsewhere);
            child<QPushButton>(d, "cmdViewRooms")->click();
            EXPECT_TRUE(ui.done());
            EXPECT_EQ(ui.messages().size(), 1u);
            EXPECT_EQ(child<QLabel>(d, "lblRoom")->text(), QStringLiteral("Rose"));
            EXPECT_EQ(fileContents(db()), before);
        });
    }
}

// The editor opens a leg of Tom's two-room booking (from the calendar on
// Rose, by choosing Lily in its rooms list, or on Tulip just added by Add
// Room) while the other PC swaps that leg and its partner between their
// rooms, or splits it off into a booking of its own, between the editor's
// reads of the leg. Saved then, with or without an edit: the one message, and
// the file as the other PC left it. Never two legs of one booking on one
// room, nights left on a room no leg holds, or a booking moved that the shown
// leg has left.
TEST_F(SharedFileTest, ALegMovedWhileTheEditorReadsItIsNeverWrittenBackOntoAnotherLegsRoom)
{
    enum class Opening { Calendar, RoomsList, AddRoom };
    enum class Edit { Nothing, Notes, Dates, Room };
    struct Way {
        const char* name;
        Opening opening;
        int room, partner;
    };
    const Way ways[] = {{"from the calendar", Opening::Calendar, 1, 2},
                        {"from the rooms list", Opening::RoomsList, 2, 1},
                        {"after Add Room", Opening::AddRoom, 4, 1}};
    const std::pair<const char*, Edit> edits[] = {
        {"no edit", Edit::Nothing}, {"notes", Edit::Notes}, {"new dates", Edit::Dates}, {"room change", Edit::Room}};
    for (const Way& way : ways) {
        for (const bool splitOff : {false, true}) {
            for (const auto& [editName, edit] : edits) {
                SCOPED_TRACE(std::string(way.name) + (splitOff ? ", split off, " : ", swapped, ") + editName);
                bookTom();
                shareOneAccount(); // so that opening it writes nothing
                before.clear();
                const QStringList change = splitOff ? legSplitOff(way.room) : legsSwapped(way.room, way.partner);
                const auto open = [&](QDialog& d) {
                    if (way.opening == Opening::RoomsList) {
                        ScriptedUi ui;
                        ui.expectModal(QStringLiteral("dlgViewRooms"), [&](QDialog& v) {
                            auto* rooms = child<QTableWidget>(v, "gdRooms");
                            rooms->setCurrentCell(1, 1);
                            otherPcActsAfterNextLegRead(change);
                            emit rooms->cellDoubleClicked(1, 1);
                            return v.result();
                        });
                        child<QPushButton>(d, "cmdViewRooms")->click();
                        EXPECT_TRUE(ui.done());
                    } else if (way.opening == Opening::AddRoom) {
                        addTulip(d, {}, {});
                    }
                };
                const auto save = [&](QDialog& d) {
                    otherPcCatchesUp();
                    ScriptedUi ui;
                    if (edit == Edit::Notes) {
                        child<QPlainTextEdit>(d, "txtNotes")->setPlainText(QStringLiteral("late arrival"));
                    } else if (edit == Edit::Dates) {
                        // Told before the rooms are looked at, or the
                        // multi-room booking asked about: it changed.
                        child<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 3, 11));
                        child<QDateEdit>(d, "dpFrom")->setDate(QDate(2024, 3, 8));
                    } else if (edit == Edit::Room) {
                        changeRoom(d, QStringLiteral("Iris"));
                    }
                    ui.expectMessage(changedElsewhere);
                    child<QPushButton>(d, "cmdSave")->click();
                    EXPECT_TRUE(ui.done());
                };
                if (way.opening == Opening::Calendar)
                    otherPcActsAfterNextLegRead(change);
                // Add Room draws the calendar once its room is stored, before the editor reads the new leg.
                bool added = false;
                if (way.opening == Opening::AddRoom)
                    main.onDraw = [&] {
                        if (!std::exchange(added, true))
                            otherPcActsAfterNextLegRead(change);
                    };
                openEditor(1, twoRooms, [&](QDialog& d) {
                    open(d);
                    save(d);
                });
                main.onDraw = {};
                EXPECT_EQ(fileContents(db()), before);
                expectOneLegARoomWithItsNights();
            }
        }
    }
}

// The other PC splits the leg the editor shows (Rose) off into a booking of
// its own, on the same room and nights; the person then moves the stay a day
// on, over those nights. The save tells the one "changed on another PC", not
// that the dates have no room (the split-off leg would stand against itself),
// asks nothing about the other rooms, and writes nothing.
TEST_F(SharedFileTest, ALegSplitOffOnAnotherPcIsToldAsChangedNotAsTakenDates)
{
    bookTom();
    shareOneAccount();
    openEditor(1, twoRooms, [&](QDialog& d) {
        for (const QString& sql : legSplitOff(1))
            other->execute(sql);
        before = fileContents(db());
        child<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 3, 8));
        child<QDateEdit>(d, "dpFrom")->setDate(QDate(2024, 3, 5));
        ScriptedUi ui;
        ui.expectMessage(changedElsewhere);
        child<QPushButton>(d, "cmdSave")->click();
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(child<QDateEdit>(d, "dpFrom")->date(), QDate(2024, 3, 5));
    });
    EXPECT_EQ(fileContents(db()), before);
    expectOneLegARoomWithItsNights();
}

// The same split, landing at each statement the save runs before the question
// about the other rooms, the editor shown on Rose or on Lily: told as
// changed, never that the dates have no room; nothing stored.
TEST_F(SharedFileTest, ALegSplitOffAtAnyMomentOfTheSavesChecksIsToldAsChanged)
{
    // Answers the question about the other rooms whenever it comes, once the
    // other PC's split has landed; every other box as scripted.
    struct AnswersRoomsQuestion : ScriptedUi {
        std::function<void()> landNow;
        MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override
        {
            if (!text.contains(multiRoomQuestion))
                return ScriptedUi::messageBox(text, buttons, icon, title);
            landNow();
            return MsgAnswer::Yes;
        }
    };
    for (const int room : {1, 2}) {
        bool landedBeforeQuestion = true;
        for (int position = 1; landedBeforeQuestion; ++position) {
            SCOPED_TRACE(testing::Message() << "room " << room << ", statement " << position);
            ASSERT_LT(position, 100);
            bookTom();
            shareOneAccount();
            before.clear();
            const QStringList split = legSplitOff(room);
            bool landed = false;
            openEditor(room, twoRooms, [&](QDialog& d) {
                child<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 3, 8));
                child<QDateEdit>(d, "dpFrom")->setDate(QDate(2024, 3, 5));
                const auto land = [&] {
                    if (!landed && writeIfFree(*other, split)) {
                        landed = true;
                        before = fileContents(*other);
                    }
                };
                int statements = 0;
                db().setStatementHook([&](const QString&) {
                    if (++statements >= position)
                        land();
                });
                AnswersRoomsQuestion ui;
                ui.landNow = [&] {
                    landedBeforeQuestion = landed;
                    land();
                };
                ui.expectMessage(changedElsewhere);
                child<QPushButton>(d, "cmdSave")->click();
                db().setStatementHook({});
                EXPECT_TRUE(ui.done());
                EXPECT_EQ(child<QDateEdit>(d, "dpFrom")->date(), QDate(2024, 3, 5));
            });
            ASSERT_TRUE(landed);
            EXPECT_EQ(fileContents(db()), before);
            expectOneLegARoomWithItsNights();
        }
    }
}

// The editor on Rose of Tom's two-room booking, whose leg on Lily is Ann's,
// prints registration letters for both rooms while the other PC swaps the two
// legs between their rooms: while the editor is open, or between the reads of
// the first letter (landing while the person is asked about the other rooms).
// Each letter is of a leg, read with the room it stands on and that room's
// nights: the first is Tom's, the leg the editor shows, the second Ann's;
// never Ann's guest on the letter the editor prints for Tom, nor Tom twice.
// Tom's leg cancelled meanwhile gets no letter.
TEST_F(SharedFileTest, ARegistrationLetterIsOfTheLegTheEditorShows)
{
    // Each letter as it is handed to the word processor: its guest, room and room total.
    std::vector<std::string> letters;
    Shell::setUrlOpener([&](const QUrl& url) {
        DocxTemplate letter;
        EXPECT_TRUE(letter.open(url.toLocalFile()));
        QStringList marks;
        for (const char* mark : {"GuestName", "RoomName", "RoomTotal"})
            marks << letter.bookmarkText(QLatin1String(mark));
        letters.push_back(marks.join(QStringLiteral(", ")).toStdString());
        return true;
    });
    QString clipboard;
    Clipboard::setBackend([&](const QString& text) { clipboard = text; }, [&] { return clipboard; });
    struct Restore {
        ~Restore()
        {
            Shell::setUrlOpener(nullptr);
            Clipboard::setBackend(nullptr, nullptr);
        }
    } restore;
    struct Way {
        const char* name;
        bool cancelled; // Tom's leg, else the two legs swapped
        bool whileReading;
        std::vector<std::string> letters;
    };
    const Way ways[] = {
        {"swapped while the editor is open", false, false, {"Tom Berg, Lily, 450.00", "Ann Lee, Rose, 270.00"}},
        {"swapped between the letter's reads", false, true, {"Tom Berg, Rose, 450.00", "Ann Lee, Rose, 270.00"}},
        // Tom's leg has no room left to register: the message, and Ann's letter when asked.
        {"cancelled while the editor is open", true, false, {"Ann Lee, Lily, 270.00"}}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        bookTom();
        db().execute(QStringLiteral("update guest set bbclientid = ? where bbguestid = ?"), {ann, lily});
        db().execute(QStringLiteral("update dailyrate set roomrate = 90 where bbroomid = 2"));
        const QStringList change = way.cancelled
                                       ? QStringList{QStringLiteral("delete from dailyrate where bbroomid = 1"),
                                                     QStringLiteral("delete from guest where bbroomid = 1")}
                                       : legsSwapped(1, 2);
        letters.clear();
        openEditor(1, twoRooms, [&](QDialog& d) {
            if (way.whileReading)
                otherPcActsAfterNextLegRead(change);
            else
                for (const QString& sql : change)
                    onOtherPc(sql);
            ScriptedUi ui;
            ui.expectModal(QStringLiteral("dlgPrintChoose"), [](QDialog& p) {
                child<QPushButton>(p, "cmdPrint")->click();
                return p.result();
            });
            if (way.letters.size() == 1)
                ui.expectMessage(QStringLiteral("Could not fetch guest data"));
            ui.expectMessage(QStringLiteral("for the other rooms?"), MsgAnswer::Yes, [&] {
                if (way.whileReading)
                    otherPcCatchesUp();
            });
            child<QPushButton>(d, "cmdPrint")->click();
            EXPECT_TRUE(ui.done());
        });
        EXPECT_EQ(letters, way.letters);
    }
}

// The booking editor on Rose of Tom's two-room booking; the other PC changes
// the file while it is open, and Save is pressed with a note typed. A change
// to what the save writes back or works from, a row gone or Tom retired
// refuses it with the one message (the file as the other PC left it, the
// note still typed); anything else is stored with the note.
TEST_F(SharedFileTest, TheEditorsSaveRefusesExactlyWhatItWouldOverwrite)
{
    std::vector<Change> changes = {
        {"unrelated: Tulip booked on the same nights",
         tulipBooked("04", "07"),
         {},
         "select count(*) from guest where bbroomid = 4"},
        paymentOnAccount(),
        {"unrelated: the other booking's notes",
         {"update booking set notes = 'x' where bbbookingid = $IRIS"},
         {},
         "select count(*) from booking where notes = 'x'"},
        {"unrelated: the guest's phone",
         {"update client set phoneno = '1' where bbclientid = $TOM"},
         {},
         "select count(*) from client where phoneno = '1'"},
        {"shown: the stay moved",
         {"update booking set todate = '2024-03-09 00:00:00' where bbbookingid = $TWO"},
         changedElsewhere},
        {"gone: the booking cancelled",
         {"delete from guest where bbbookingid = $TWO", "delete from booking where bbbookingid = $TWO"},
         changedElsewhere},
        {"gone: the room cancelled", {"delete from guest where bbguestid = $ROSE"}, changedElsewhere},
        {"retired: Tom, his bookings handed to Ann", {}, changedElsewhere},
        {"stamped: the booking's, legs' and guest's online keys",
         {"update booking set bookingid = 900 where bbbookingid = $TWO",
          "update guest set guestid = bbguestid + 900 where bbbookingid = $TWO",
          "update client set clientid = 902 where bbclientid = $TOM"},
         {},
         "select count(*) from booking join guest using (bbbookingid) join client on client.bbclientid = "
         "guest.bbclientid where bbguestid = $ROSE and bookingid = 900 and guestid = $ROSE + 900 and clientid = 902"},
    };
    // Every column the save writes back from the window.
    const std::pair<const char*, const char*> written[] = {
        {"notes", "update booking set notes = 'VIP, wants a quiet room' where bbbookingid = $TWO"},
        {"deposit", "update booking set deposit = 120 where bbbookingid = $TWO"},
        {"status", "update booking set status = 'C' where bbbookingid = $TWO"},
        {"source", "update booking set source = 'Walk-in' where bbbookingid = $TWO"},
        {"agent's commission", "update booking set agentcomm = 10 where bbbookingid = $TWO"},
        {"booker", "update booking set madeby = $ANN where bbbookingid = $TWO"},
        {"rate sheet (a moved stay's new nights are priced by it)",
         "update booking set bbratesheetid = 7 where bbbookingid = $TWO"},
        {"adults", "update guest set noadults = 3 where bbguestid = $ROSE"},
        {"children", "update guest set child1 = 1 where bbguestid = $ROSE"},
        {"older children", "update guest set child2 = 2 where bbguestid = $ROSE"},
        {"guest", "update guest set bbclientid = $ANN where bbguestid = $ROSE"},
        {"second guest", "update guest set bbclient2id = $ANN where bbguestid = $ROSE"},
        {"rate code", "update guest set bbrateid = 0 where bbguestid = $ROSE"},
        {"check-in mark", "update guest set checkinout = 'I' where bbguestid = $ROSE"},
        {"reference", "update guest set reference = 'ROOM-7' where bbguestid = $ROSE"},
        {"leg's own account", "update guest set bbaccountid = 99 where bbguestid = $ROSE"},
    };
    for (const auto& [column, sql] : written)
        changes.push_back({column, {QLatin1String(sql)}, changedElsewhere});
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        bookTom();
        before.clear();
        openEditor(1, twoRooms, [&](QDialog& d) {
            auto* notes = child<QPlainTextEdit>(d, "txtNotes");
            notes->setPlainText(QStringLiteral("late arrival"));
            otherRuns(c);
            ScriptedUi ui;
            if (!c.refusal.isEmpty())
                ui.expectMessage(c.refusal);
            child<QPushButton>(d, "cmdSave")->click();
            EXPECT_TRUE(ui.done());
            EXPECT_EQ(notes->toPlainText(), QStringLiteral("late arrival"));
        });
        expectOutcome(c);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(count(QStringLiteral("select count(*) from booking where notes = 'late arrival'")), 1);
        }
    }
}

// Ann, chosen in the editor as the guest of Iris, is retired on the other PC
// before Save: the save would name a client whose bookings have been handed
// on, and is refused; her online key set meanwhile is no reason to refuse.
TEST_F(SharedFileTest, TheEditorsSaveRefusesAClientChosenThereAndRetiredMeanwhile)
{
    const std::vector<Change> changes = {
        {"retired: the client chosen", {"update client set active = 'N' where bbclientid = $ANN"}, changedElsewhere},
        {"stamped: her online key",
         {"update client set clientid = 902 where bbclientid = $ANN"},
         {},
         "select count(*) from guest join client using (bbclientid) where bbbookingid = $IRIS and clientid = 902"},
    };
    clientSearchHook() = [this](AppContext&) { return ann; };
    clientHooks().closeEmptyAccountsForClient = closeEmptyAccountsForClient;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        bookTom();
        db().execute(QStringLiteral("update client set active = 'Y'"));
        before.clear();
        openEditor(3, iris, [&](QDialog& d) {
            ScriptedUi ui;
            ui.expectModal(QStringLiteral("dlgClient"), [](QDialog& e) {
                child<QPushButton>(e, "cmdOK")->click();
                return e.result();
            });
            child<QToolButton>(d, "cmdGuest1Change")->click();
            EXPECT_EQ(child<QLabel>(d, "lblGuest")->text(), QStringLiteral("Ann Lee"));
            otherRuns(c);
            if (!c.refusal.isEmpty())
                ui.expectMessage(c.refusal);
            child<QPushButton>(d, "cmdSave")->click();
            EXPECT_TRUE(ui.done());
        });
        expectOutcome(c);
    }
    clientSearchHook() = nullptr;
}

// Split Booking, Cancel Booking and Cancel Room from the editor on Rose of
// Tom's two-room booking, the other PC acting while the person answers the
// action's question: refused when what it moves or removes is not as the
// window showed it, or gone; stored otherwise.
TEST_F(SharedFileTest, TheEditorsSplitAndCancelRefuseExactlyWhatTheyWouldUndo)
{
    struct Action {
        const char* button;
        const char* question;
        bool reason;      // asks for the audit reason
        const char* done; // stored: a count that is 1 afterwards
        std::vector<Change> changes;
    };
    const Change stamped = {"stamped: the booking's and legs' online keys",
                            {"update booking set bookingid = 900 where bbbookingid = $TWO",
                             "update guest set guestid = bbguestid + 900 where bbbookingid = $TWO"},
                            {},
                            "select count(*) from (select bookingid from booking union all select bookingid from "
                            "bookingdel) where bookingid = 900"};
    const Change roseMoved = {"shown: Rose's leg moved to Tulip",
                              {"update guest set bbroomid = 4 where bbguestid = $ROSE",
                               "update dailyrate set bbroomid = 4 where bbbookingid = $TWO and bbroomid = 1"},
                              changedElsewhere};
    const Change cancelled = {
        "gone: the booking cancelled",
        {"delete from guest where bbbookingid = $TWO", "delete from booking where bbbookingid = $TWO"},
        changedElsewhere};
    const Change tulip = {"unrelated: Tulip booked on the same nights",
                          tulipBooked("04", "07"),
                          {},
                          "select count(*) from guest where bbroomid = 4"};
    const Change lilySplit = {"shown: Lily split off into a booking of its own",
                              {"insert into booking (bookingtype, fromdate, todate, status, madeby) select 'P', "
                               "fromdate, todate, status, madeby from booking where bbbookingid = $TWO",
                               "update guest set bbbookingid = (select max(bbbookingid) from booking) where "
                               "bbguestid = $LILY"},
                              onlyRoomLeft};
    const std::vector<Action> actions = {
        {"cmdSplit",
         "split this leg",
         false,
         "select count(*) from guest where bbguestid = $ROSE and bbbookingid <> $TWO",
         {tulip,
          paymentOnAccount(),
          {"shown: the stay moved",
           {"update booking set todate = '2024-03-09 00:00:00' where bbbookingid = $TWO"},
           changedElsewhere},
          roseMoved,
          lilySplit,
          cancelled,
          stamped}},
        {"cmdDelete",
         "Do you mean to delete the whole booking?",
         true,
         "select count(*) from bookingdel where bbbookingid = $TWO",
         {tulip,
          paymentOnAccount(),
          {"written: an extra put on Lily",
           {"insert into extra (bbguestid, qty, price) values ($LILY, 1, 20)"},
           QStringLiteral("Cannot cancel booking while a room has extras")},
          // The room shown would stay booked, in a booking the window never showed.
          {"shown: Rose split off into a booking of its own",
           {"insert into booking (bookingtype, fromdate, todate, status, madeby) select 'P', fromdate, todate, "
            "status, madeby from booking where bbbookingid = $TWO",
            "update guest set bbbookingid = (select max(bbbookingid) from booking) where bbguestid = $ROSE"},
           changedElsewhere},
          // The whole booking goes, wherever its rooms stand now.
          {"unrelated: Rose's leg moved to Tulip",
           roseMoved.otherPc,
           {},
           "select count(*) from guestdel where bbguestid = $ROSE and bbroomid = 4"},
          cancelled,
          stamped}},
        {"cmdDeleteRoom",
         "Cancel this leg of the booking?",
         true,
         "select count(*) from guestdel where bbguestid = $ROSE",
         {tulip,
          paymentOnAccount(),
          roseMoved,
          {"written: an extra put on Rose",
           {"insert into extra (bbguestid, qty, price) values ($ROSE, 1, 20)"},
           QStringLiteral("Cannot cancel room while it has extras")},
          {"shown: Lily cancelled", {"delete from guest where bbguestid = $LILY"}, onlyRoomLeft},
          {"gone: Rose cancelled", {"delete from guest where bbguestid = $ROSE"}, changedElsewhere},
          stamped}},
    };
    for (const Action& a : actions) {
        for (const Change& c : a.changes) {
            SCOPED_TRACE(std::string(a.button) + ": " + c.name);
            bookTom();
            before.clear();
            openEditor(1, twoRooms, [&](QDialog& d) {
                ScriptedUi ui;
                ui.expectMessage(QLatin1String(a.question), MsgAnswer::Yes, [&] { otherRuns(c); });
                if (a.reason)
                    ui.expectInput(QStringLiteral("reason"), QStringLiteral("not needed"));
                if (!c.refusal.isEmpty())
                    ui.expectMessage(c.refusal);
                child<QPushButton>(d, a.button)->click();
                EXPECT_TRUE(ui.done());
            });
            expectOutcome(c);
            if (c.refusal.isEmpty()) {
                EXPECT_EQ(count(withKeys(QLatin1String(a.done))), 1);
            }
        }
    }
}

// After a refusal, what the editor opens is built on the booking as stored:
// the rates window, Add Room and Split, refused because the other PC moved
// the stay (or changed the rate sheet), work when opened again from the same
// editor; the editor itself, refused, is closed and opened again and saves.
TEST_F(SharedFileTest, AfterARefusalTheEditorAndWhatItOpensWorkOnTheBookingAsStored)
{
    bookTom();
    db().execute(QStringLiteral("insert into ratesheet (bbratesheetid, ratecode) values (5, 'AGENT')"));
    const auto moveStay = [&](int days) {
        other->execute(QStringLiteral("update booking set fromdate = datetime(fromdate, '+%1 day'), todate = "
                                      "datetime(todate, '+%1 day') where bbbookingid = ?")
                           .arg(days),
                       {twoRooms});
        other->execute(QStringLiteral("update dailyrate set caldate = datetime(caldate, '+%1 day') where "
                                      "bbbookingid = ?")
                           .arg(days),
                       {twoRooms});
    };
    const auto rates = [&](QDialog& d, const QString& refusal) {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgRates"), [&](QDialog& r) {
            auto* grid = child<QTableWidget>(r, "gdRates");
            grid->item(0, 2)->setText(QStringLiteral("120"));
            ScriptedUi inner;
            if (!refusal.isEmpty())
                inner.expectMessage(refusal);
            child<QPushButton>(r, "cmdOK")->click();
            EXPECT_TRUE(inner.done());
            if (!refusal.isEmpty())
                r.reject();
            return r.result();
        });
        child<QPushButton>(d, "cmdViewRates")->click();
        EXPECT_TRUE(ui.done());
    };
    main.fillCache(QDate(2024, 3, 1), QDate(2024, 3, 31));
    openEditor(1, twoRooms, [&](QDialog& d) {
        auto* arrival = child<QDateEdit>(d, "dpFrom");
        moveStay(1);
        other->execute(QStringLiteral("update booking set bbratesheetid = 5 where bbbookingid = ?"), {twoRooms});
        rates(d, changedElsewhere);
        // The calendar reads the bookings again, and the editor shows the stay as stored.
        EXPECT_FALSE(main.calendar().isCached(QDate(2024, 3, 5)));
        EXPECT_EQ(arrival->date(), QDate(2024, 3, 5));
        rates(d, {});
        EXPECT_EQ(count(QStringLiteral("select roomrate from dailyrate where bbbookingid = ? and bbroomid = 1 and "
                                       "caldate = '2024-03-05 00:00:00'"),
                        {twoRooms}),
                  120);

        moveStay(1);
        addTulip(d, changedElsewhere, {});
        EXPECT_EQ(arrival->date(), QDate(2024, 3, 6));
        addTulip(d, {}, {});
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from guest where bbbookingid = ? and bbroomid = 4"), {twoRooms}), 1);

        moveStay(1);
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("split this leg"), MsgAnswer::Yes).expectMessage(changedElsewhere);
        ui.expectMessage(QStringLiteral("split this leg"), MsgAnswer::Yes);
        child<QPushButton>(d, "cmdSplit")->click();
        EXPECT_EQ(arrival->date(), QDate(2024, 3, 7));
        child<QPushButton>(d, "cmdSplit")->click();
        EXPECT_TRUE(ui.done());
    });
    EXPECT_EQ(count(QStringLiteral("select count(*) from guest join booking using (bbbookingid) where bbroomid = 4 and "
                                   "bbbookingid <> ? and fromdate = '2024-03-07 00:00:00'"),
                    {twoRooms}),
              1);

    openEditor(1, twoRooms, [&](QDialog& d) {
        other->execute(QStringLiteral("update booking set notes = 'VIP' where bbbookingid = ?"), {twoRooms});
        auto* notes = child<QPlainTextEdit>(d, "txtNotes");
        notes->setPlainText(QStringLiteral("late arrival"));
        ScriptedUi ui;
        ui.expectMessage(changedElsewhere);
        child<QPushButton>(d, "cmdSave")->click();
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(notes->toPlainText(), QStringLiteral("late arrival"));
    });
    openEditor(1, twoRooms, [&](QDialog& d) {
        auto* notes = child<QPlainTextEdit>(d, "txtNotes");
        EXPECT_EQ(notes->toPlainText(), QStringLiteral("VIP"));
        notes->setPlainText(QStringLiteral("VIP, late arrival"));
        child<QPushButton>(d, "cmdSave")->click();
    });
    EXPECT_EQ(db().scalar(QStringLiteral("select notes from booking where bbbookingid = ?"), {twoRooms}).toString(),
              QStringLiteral("VIP, late arrival"));
}

// Add Room on Tom's booking of Iris, the other PC acting while the dialog is
// open: refused when the booking's stay or rate sheet (the nights the room is
// added and priced for) changed or the booking is gone; stored otherwise.
TEST_F(SharedFileTest, AddRoomRefusesExactlyWhatItWouldContradict)
{
    const std::vector<Change> changes = {
        {"unrelated: Lily booked on the same nights",
         {"insert into booking (fromdate, todate, madeby) values ('2024-03-10 00:00:00', '2024-03-13 00:00:00', $ANN)",
          "insert into guest (bbbookingid, bbroomid, bbclientid) select max(bbbookingid), 2, $ANN from booking"},
         {},
         "select count(*) from guest where bbroomid = 2 and bbclientid = $ANN"},
        {"unrelated: the booking's notes",
         {"update booking set notes = 'x' where bbbookingid = $IRIS"},
         {},
         "select count(*) from booking where notes = 'x'"},
        {"unrelated: a payment on the booking's account",
         {"insert into payment (bbaccountid, amount) select bbaccountid, 50 from booking where bbbookingid = $IRIS"},
         {},
         "select count(*) from payment where amount = 50"},
        {"shown: the stay moved",
         {"update booking set todate = '2024-03-14 00:00:00' where bbbookingid = $IRIS"},
         changedElsewhere},
        {"decides the prices: the rate sheet",
         {"update booking set bbratesheetid = 5 where bbbookingid = $IRIS"},
         changedElsewhere},
        {"gone: the booking cancelled",
         {"delete from guest where bbbookingid = $IRIS", "delete from booking where bbbookingid = $IRIS"},
         changedElsewhere},
        // The room's guest it names (the booker, as the editor showed him)
        // would be a client whose bookings went to Ann.
        {"retired: Tom, the room's guest", {}, changedElsewhere},
        {"unrelated: Tom's phone",
         {"update client set phoneno = '1' where bbclientid = $TOM"},
         {},
         "select count(*) from client where phoneno = '1'"},
        {"stamped: the booking's and leg's online keys",
         {"update booking set bookingid = 900 where bbbookingid = $IRIS",
          "update guest set guestid = 901 where bbbookingid = $IRIS"},
         {},
         "select count(*) from booking join guest using (bbbookingid) where bookingid = 900 and guestid = 901"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        bookTom();
        before.clear();
        openEditor(3, iris, [&](QDialog& d) { addTulip(d, c.refusal, [&] { otherRuns(c); }); });
        expectOutcome(c);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(
                count(QStringLiteral("select count(*) from guest where bbbookingid = ? and bbroomid = 4"), {iris}), 1);
        }
    }
}

// Swapping Iris (Tom) and Tulip (Ann) on 11 March while the other PC changes
// the file: refused when a chosen leg's booking, room or guest, or its stay,
// is not as listed, or it is gone; stored otherwise. After a refusal the list
// shows what is there now, and the swap chosen from it is stored.
TEST_F(SharedFileTest, TheRoomSwapRefusesExactlyWhatTheListNoLongerShows)
{
    const std::vector<Change> changes = {
        {"unrelated: the other booking's notes",
         {"update booking set notes = 'x' where bbbookingid = $TWO"},
         {},
         "select count(*) from booking where notes = 'x'"},
        paymentOnAccount(),
        {"shown: Iris's leg moved to Lily",
         {"update guest set bbroomid = 2 where bbbookingid = $IRIS"},
         changedElsewhere},
        {"shown: Iris's guest", {"update guest set bbclientid = $ANN where bbbookingid = $IRIS"}, changedElsewhere},
        {"shown: Iris's stay",
         {"update booking set todate = '2024-03-12 00:00:00' where bbbookingid = $IRIS"},
         changedElsewhere},
        {"gone: Iris's booking cancelled",
         {"delete from guest where bbbookingid = $IRIS", "delete from booking where bbbookingid = $IRIS"},
         changedElsewhere},
        {"stamped: online keys",
         {"update booking set bookingid = bbbookingid + 900", "update guest set guestid = 901"},
         {},
         "select count(*) from booking where bbbookingid = $IRIS and bookingid = $IRIS + 900"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        bookTom();
        addLeg(addBooking(ann, QDate(2024, 3, 10), 2), 4, ann);
        db().execute(QStringLiteral("update booking set bbaccountid = ? where bbbookingid = ?"),
                     {addAccount(tom), twoRooms});
        before.clear();
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgRoomSwap"), [&](QDialog& d) {
            auto* list = child<QListWidget>(d, "lstRooms");
            const auto swapBoth = [&] {
                emit list->itemClicked(list->item(0));
                emit list->itemClicked(list->item(1));
                child<QPushButton>(d, "cmdOK")->click();
            };
            EXPECT_EQ(list->count(), 2);
            if (list->count() != 2)
                return int(QDialog::Rejected);
            ScriptedUi inner;
            if (!c.refusal.isEmpty())
                inner.expectMessage(c.refusal);
            emit list->itemClicked(list->item(0));
            emit list->itemClicked(list->item(1));
            otherRuns(c);
            child<QPushButton>(d, "cmdOK")->click();
            EXPECT_TRUE(inner.done());
            if (c.refusal.isEmpty())
                return d.result();
            expectOutcome(c);
            // The list as it is now; the swap chosen from it is stored.
            if (list->count() == 2)
                swapBoth();
            return d.result();
        });
        RoomSwap swap;
        swap.initialise(main, QDate(2024, 3, 11));
        EXPECT_TRUE(ui.done());
        if (c.refusal.isEmpty())
            expectOutcome(c);
        if (count(QStringLiteral("select count(*) from booking where bbbookingid = ?"), {iris}) == 1) {
            EXPECT_EQ(count(QStringLiteral("select bbroomid from guest where bbbookingid = ?"), {iris}), 4);
        }
    }
}

// Restoring Lily, cancelled from Tom's two-room booking, while the other PC
// changes the file: refused when the cancelled copy or the stay it comes back
// for is not as listed, or it is back already; stored otherwise. After a
// refusal the list shows what is there now, and the restore made from it is
// stored.
TEST_F(SharedFileTest, TheRestoreRefusesExactlyWhatTheListNoLongerShows)
{
    const std::vector<Change> changes = {
        {"unrelated: Tulip booked on the same nights",
         tulipBooked("04", "07"),
         {},
         "select count(*) from guest where bbroomid = 4"},
        paymentOnAccount(),
        {"shown: the copy cancelled again from another room",
         {"update guestdel set bbroomid = 4, deldate = '2024-03-01 10:30:00'"},
         changedElsewhere},
        {"shown: the copy's guest", {"update guestdel set bbclientid = $ANN"}, changedElsewhere},
        {"shown: the booking's stay",
         {"update booking set todate = '2024-03-09 00:00:00' where bbbookingid = $TWO"},
         changedElsewhere},
        {"gone: restored on the other PC",
         {"insert into guest (bbguestid, bbbookingid, bbroomid, bbclientid) select bbguestid, bbbookingid, bbroomid, "
          "bbclientid from guestdel",
          "delete from guestdel"},
         QStringLiteral("This booking is still live.")},
        {"stamped: the booking's and the copy's online keys",
         {"update booking set bookingid = 900 where bbbookingid = $TWO", "update guestdel set guestid = 901"},
         {},
         "select count(*) from guest join booking using (bbbookingid) where guestid = 901 and bookingid = 900"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        bookTom();
        db().execute(QStringLiteral("update booking set bbaccountid = ? where bbbookingid = ?"),
                     {addAccount(tom), twoRooms});
        CancelLog::deleteRecord(db(), db().query(QStringLiteral("select * from guest where bbguestid = ?"), {lily}),
                                QStringLiteral("G"), QStringLiteral("zoe"));
        db().execute(QStringLiteral("delete from guest where bbguestid = ?"), {lily});
        before.clear();
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgCancellations"), [&](QDialog& d) {
            auto* list = child<QTableWidget>(d, "gdBookings");
            otherRuns(c);
            ScriptedUi inner;
            inner.expectMessage(QStringLiteral("Restore this booking?"), MsgAnswer::Yes);
            inner.expectMessage(c.refusal.isEmpty() ? QStringLiteral("This booking has been restored.") : c.refusal);
            emit list->cellDoubleClicked(0, 3);
            EXPECT_TRUE(inner.done());
            if (c.refusal.isEmpty() || list->rowCount() == 0)
                return QDialog::Rejected;
            expectOutcome(c);
            inner.expectMessage(QStringLiteral("Restore this booking?"), MsgAnswer::Yes);
            inner.expectMessage(QStringLiteral("This booking has been restored."));
            emit list->cellDoubleClicked(0, 3);
            EXPECT_TRUE(inner.done());
            return QDialog::Rejected;
        });
        Cancellations().initialise(main);
        EXPECT_TRUE(ui.done());
        if (c.refusal.isEmpty())
            expectOutcome(c);
        EXPECT_EQ(count(QStringLiteral("select count(*) from guestdel")), 0);
    }
}

// The reminder of Tom's provisional booking of Iris is answered No while the
// other PC changes the file: the reminder is put off unless the booking is no
// longer the provisional one it was about, or gone. Refused, the next check
// asks about it as it is now, and No puts it off.
TEST_F(SharedFileTest, TheProvisionalReminderRefusesExactlyWhatItWasNotAbout)
{
    const std::vector<Change> changes = {
        paymentOnAccount(),
        {"unrelated: the booking's notes",
         {"update booking set notes = 'x' where bbbookingid = $IRIS"},
         {},
         "select count(*) from booking where notes = 'x'"},
        {"shown: confirmed", {"update booking set status = 'C' where bbbookingid = $IRIS"}, changedElsewhere},
        {"written: put off to another time",
         {"update booking set reserveduntil = '2024-03-01 09:30:00' where bbbookingid = $IRIS"},
         changedElsewhere},
        {"gone: cancelled",
         {"delete from guest where bbbookingid = $IRIS", "delete from booking where bbbookingid = $IRIS"},
         changedElsewhere},
        {"stamped: the booking's online key",
         {"update booking set bookingid = 900 where bbbookingid = $IRIS"},
         {},
         "select count(*) from booking where bookingid = 900"},
    };
    const QString putOff = QStringLiteral("select count(*) from booking where bbbookingid = ? and reserveduntil = "
                                          "'2024-03-01 14:00:00'");
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        bookTom();
        db().execute(QStringLiteral("update booking set bbaccountid = ? where bbbookingid = ?"),
                     {addAccount(tom), twoRooms});
        db().execute(QStringLiteral("update booking set status = 'P', reserveduntil = '2024-03-01 09:00:00' "
                                    "where bbbookingid = ?"),
                     {iris});
        before.clear();
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("This is a reminder for one of your bookings"), MsgAnswer::No,
                         [&] { otherRuns(c); });
        if (!c.refusal.isEmpty())
            ui.expectMessage(c.refusal);
        Provisional().checkExpired(main);
        EXPECT_TRUE(ui.done());
        expectOutcome(c);
        EXPECT_EQ(count(putOff, {iris}), c.refusal.isEmpty() ? 1 : 0);
    }
    // Put off elsewhere to a time gone by as well: asked again, and put off.
    ScriptedUi ui;
    for (const Change& c : changes)
        if (QLatin1String(c.name).startsWith(QLatin1String("written"))) {
            bookTom();
            db().execute(QStringLiteral("update booking set status = 'P', reserveduntil = '2024-03-01 09:00:00' "
                                        "where bbbookingid = ?"),
                         {iris});
            ui.expectMessage(QStringLiteral("This is a reminder for one of your bookings"), MsgAnswer::No,
                             [&] { otherRuns(c); });
            ui.expectMessage(c.refusal);
            Provisional().checkExpired(main);
        }
    ui.expectMessage(QStringLiteral("This is a reminder for one of your bookings"), MsgAnswer::No);
    Provisional().checkExpired(main);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(count(putOff, {iris}), 1);
}

// A new booking of Tulip from 2 March, Ann Lee chosen as the booker, stored
// while the other PC changes the file (during the note that the nights have
// no price yet): refused when Ann is no longer a client that may book, or is
// on another rate sheet than the nights were priced by; stored otherwise.
// Refused, the window keeps what was typed, no longer offers a retired Ann,
// and a booking made again from it is stored.
TEST_F(SharedFileTest, ANewBookingRefusesExactlyWhatItWouldContradict)
{
    const std::vector<Change> changes = {
        {"unrelated: Lily booked on the same nights",
         {"insert into booking (fromdate, todate, madeby) values ('2024-03-02 00:00:00', '2024-03-04 00:00:00', $TOM)",
          "insert into guest (bbbookingid, bbroomid, bbclientid) select max(bbbookingid), 2, $TOM from booking"},
         {},
         "select count(*) from guest where bbroomid = 2 and bbbookingid > $IRIS"},
        {"unrelated: Ann's phone",
         {"update client set phoneno = '1' where bbclientid = $ANN"},
         {},
         "select count(*) from client where phoneno = '1'"},
        {"decides the prices: Ann's rate sheet",
         {"update client set bbratesheetid = 5 where bbclientid = $ANN"},
         changedElsewhere},
        {"retired: Ann, her bookings handed to Tom",
         {"update client set active = 'N' where bbclientid = $ANN"},
         changedElsewhere},
        {"gone: Ann removed", {"delete from client where bbclientid = $ANN"}, changedElsewhere},
        {"stamped: Ann's online key",
         {"update client set clientid = 902 where bbclientid = $ANN"},
         {},
         "select count(*) from client where clientid = 902"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        bookTom();
        db().execute(QStringLiteral("delete from client where bbclientid = ?"), {ann});
        ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
        before.clear();
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgBookConfirm"), [&](QDialog& d) {
            auto* surname = child<QLineEdit>(d, "txtSurname");
            auto* clients = child<QTableWidget>(d, "gdClient");
            surname->setText(QStringLiteral("Lee"));
            clients->selectRow(0);
            ScriptedUi inner;
            inner.expectMessage(QStringLiteral("to add room rates"), MsgAnswer::OK, [&] { otherRuns(c); });
            if (!c.refusal.isEmpty())
                inner.expectMessage(c.refusal);
            child<QPushButton>(d, "cmdOK")->click();
            EXPECT_TRUE(inner.done());
            if (c.refusal.isEmpty())
                return d.result();
            expectOutcome(c);
            EXPECT_EQ(surname->text(), QStringLiteral("Lee")) << "what was typed stays";
            const bool annLeft = count(withKeys(QStringLiteral("select count(*) from client where bbclientid = $ANN "
                                                               "and active = 'Y'"))) == 1;
            EXPECT_EQ(clients->rowCount(), annLeft ? 1 : 0);
            if (!annLeft) {
                surname->setText(QStringLiteral("Berg"));
                clients->selectRow(0);
            }
            inner.expectMessage(QStringLiteral("to add room rates"));
            child<QPushButton>(d, "cmdOK")->click();
            EXPECT_TRUE(inner.done());
            return d.result();
        });
        ConfirmBooking confirm;
        confirm.openEditor = [](AppContext&, qint32, qint32) {};
        confirm.initialise(main, QDate(2024, 3, 2), 2, {4});
        EXPECT_TRUE(ui.done());
        if (c.refusal.isEmpty())
            expectOutcome(c);
        EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbroomid = 4")), 1) << "booked, once";
    }
}

// The refusal above is for what another PC changed: neither what this window
// stored itself (a save, a split, another leg shown, the leg's account given
// in the account editor, the rate sheet chosen in the rates window opened
// from it) nor what a save leaves as stored (the online keys
// a synchronisation writes, the currency) makes a later save stale.
TEST_F(SharedFileTest, ASaveAfterTheWindowsOwnWritesIsStored)
{
    bookTom();
    db().execute(QStringLiteral("insert into ratesheet (bbratesheetid, ratecode) values (5, 'AGENT')"));
    const qint32 account = addAccount(ann);
    clientHooks().accountForm = [&](AppContext&, qint32, qint32 guestID) {
        db().execute(QStringLiteral("update guest set bbaccountid = ? where bbguestid = ?"), {account, guestID});
    };
    auto save = [](QDialog& d, const char* box, const QString& text) {
        if (QLatin1String(box) == QLatin1String("txtNotes"))
            child<QPlainTextEdit>(d, box)->setPlainText(text);
        else
            child<QLineEdit>(d, box)->setText(text);
        ScriptedUi ui;
        if (QLatin1String(box) == QLatin1String("txtnoadults"))
            ui.expectMessage(QStringLiteral("Would you like to check the rates?"), MsgAnswer::No);
        child<QPushButton>(d, "cmdSave")->click();
        EXPECT_TRUE(ui.done()) << box;
    };
    openEditor(1, twoRooms, [&](QDialog& d) {
        other->execute(QStringLiteral("update booking set bookingid = 900, currencycode = 'EUR' where bbbookingid = ?"),
                       {twoRooms});
        other->execute(QStringLiteral("update guest set guestid = 901 where bbguestid = ?"), {rose});
        save(d, "txtDeposit", QStringLiteral("50"));
        save(d, "txtNotes", QStringLiteral("late arrival"));
        child<QPushButton>(d, "cmdAccount")->click();
        save(d, "txtReference", QStringLiteral("R-1"));
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgViewRooms"), [&](QDialog& v) {
            child<QTableWidget>(v, "gdRooms")->setCurrentCell(1, 1);
            child<QPushButton>(v, "cmdExit")->click();
            return v.result();
        });
        child<QPushButton>(d, "cmdViewRooms")->click();
        save(d, "txtnoadults", QStringLiteral("1"));
        ui.expectMessage(QStringLiteral("split this leg"), MsgAnswer::Yes);
        child<QPushButton>(d, "cmdSplit")->click();
        EXPECT_TRUE(ui.done());
        save(d, "txtReference", QStringLiteral("L-1"));
        // The rates window, opened from here, gives the booking another rate sheet.
        ui.expectModal(QStringLiteral("dlgRates"), [](QDialog& r) {
            auto* sheets = child<QComboBox>(r, "cboRateSheet");
            ScriptedUi inner;
            inner.expectMessage(QStringLiteral("recalculate rates based on the new rate sheet"), MsgAnswer::No);
            sheets->setCurrentIndex(sheets->findText(QStringLiteral("AGENT")));
            EXPECT_TRUE(inner.done());
            child<QPushButton>(r, "cmdOK")->click();
            return r.result();
        });
        child<QPushButton>(d, "cmdViewRates")->click();
        EXPECT_TRUE(ui.done());
        save(d, "txtReference", QStringLiteral("L-2"));
    });
    EXPECT_EQ(count(QStringLiteral("select bookingid from booking where bbbookingid = ?"), {twoRooms}), 900);
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking where notes = 'late arrival' and deposit = 50")), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("select currencycode from booking where bbbookingid = ?"), {twoRooms}).toString(),
              QStringLiteral("EUR"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbguestid = ? and guestid = 901 and reference = "
                                   "'R-1' and bbaccountid = ?"),
                    {rose, account}),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from guest join booking using (bbbookingid) where bbguestid = ? "
                                   "and bbbookingid <> ? and noadults = 1 and reference = 'L-2' and bbratesheetid = 5"),
                    {lily, twoRooms}),
              1);
}

// Which bookings take a new status with this one is read under the save's
// lock: one that left the account while the question was open keeps its
// own, and one that joined it takes the new one.
TEST_F(SharedFileTest, LinkedBookingsAreThoseOnTheAccountUnderTheLock)
{
    bookTom();
    shareOneAccount();
    const qint32 joined = addBooking(ann, QDate(2024, 3, 20), 2);
    openEditor(3, iris, [&](QDialog& d) {
        child<QComboBox>(d, "cboStatus")->setCurrentIndex(0); // confirmed
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("change the status of all bookings linked"), MsgAnswer::Yes, [&] {
            other->execute(QStringLiteral("update booking set bbaccountid = bbaccountid + 100 where bbbookingid = ?"),
                           {twoRooms});
            other->execute(QStringLiteral("update booking set bbaccountid = (select bbaccountid from booking where "
                                          "bbbookingid = ?) where bbbookingid = ?"),
                           {iris, joined});
        });
        child<QPushButton>(d, "cmdSave")->click();
        EXPECT_TRUE(ui.done());
    });
    const QString status = QStringLiteral("select status from booking where bbbookingid = ?");
    EXPECT_EQ(db().scalar(status, {iris}).toString(), QStringLiteral("C"));
    EXPECT_EQ(db().scalar(status, {joined}).toString(), QStringLiteral("C"));
    EXPECT_EQ(db().scalar(status, {twoRooms}).toString(), QStringLiteral("W"));
}

// The other PC is in the middle of a write as this PC renames a source, which
// reads the bookings before it writes them: this PC waits for the other's
// commit, as for any statement, instead of failing at once with "database is
// locked"; both writes are stored.
TEST_F(SharedFileTest, ASourceRenameWaitsForTheOtherPcsWrite)
{
    using namespace std::chrono_literals;
    bookTom();
    db().execute(QStringLiteral("update booking set source = 'Agency' where bbbookingid = ?"), {twoRooms});
    db().execute(QStringLiteral("update booking set source = 'Web' where bbbookingid = ?"), {iris});
    std::optional<WriteLockElsewhere> otherPc;
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgSourceCodeMT"), [&](QDialog& d) {
        for (const auto& [list, entry] : {std::pair{"cboWrong", "Agency ( 1 )"}, std::pair{"cboRight", "Web ( 1 )"}}) {
            auto* sources = child<QComboBox>(d, list);
            sources->setCurrentIndex(sources->findText(QLatin1String(entry)));
        }
        ui.expectMessage(QStringLiteral("You have chosen to replace:"), MsgAnswer::Yes, [&] {
              otherPc.emplace(db().path(),
                              QStringLiteral("update booking set notes = 'late arrival' where bbbookingid = %1").arg(iris),
                              300ms);
          }).expectMessage(QStringLiteral("Replace has been successful"));
        child<QPushButton>(d, "cmdReplace")->click();
        return int(QDialog::Rejected);
    });
    SourceCodeMT().initialise(main);
    ASSERT_TRUE(otherPc.has_value());
    EXPECT_TRUE(otherPc->committed());
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking where source = 'Web'")), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("select notes from booking where bbbookingid = ?"), {iris}).toString(),
              QStringLiteral("late arrival"));
}

// In one of the other processes: the desk's main window on the file of the
// test that started it.
void openOtherPcFile(StandInMainWindow& main)
{
    main.exchangeDB(Database::open(otherPcFile(), {}));
    main.refreshBBSetup();
    main.loadRoomList();
    main.loadRoomTypes();
    loadStatuses(main.DB());
}

// Run only as one of the other processes of the test below: books Rose for
// the same nights as the other two, slot after slot, then opens the booking
// editor on the slot's booking, which gives the booking its account.
TEST(ThreeDesks, OneDesk)
{
    if (otherPcNumber() == 0)
        GTEST_SKIP() << "one of the processes of SharedFileTest.ThreeDesksBookEachNightOnce";
    TestFolder folder;
    StandInMainWindow main;
    openOtherPcFile(main);
    const qint32 tom = main.DB().scalar(QStringLiteral("select bbclientid from client where surname = 'Berg'")).toInt();
    for (int slot = 0; slot < 20; ++slot) {
        const QDate from = QDate(2024, 4, 1).addDays(2 * slot);
        NewBooker booker;
        booker.MadeBy = tom;
        NewBookingRoom rose;
        rose.BBRoomID = 1;
        rose.BBRateID = 11;
        rose.NoAdults = 2;
        try {
            createDeskBooking(main, from, from.addDays(2), booker, {rose});
        } catch (const Refusal&) {
            // Another desk had it first.
        }
        const qint32 booking =
            main.DB().scalar(QStringLiteral("select bbbookingid from booking where fromdate = ?"), {from}).toInt();
        ASSERT_GT(booking, 0);
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgDetails"), [](QDialog&) { return QDialog::Rejected; });
        ViewBooking editor;
        editor.initialise(main, 1, booking);
    }
}

// Three processes book the same room for the same nights at once and open
// what they booked: every night is booked once, and the booker has one open
// account, on every booking.
TEST_F(SharedFileTest, ThreeDesksBookEachNightOnce)
{
    ASSERT_TRUE(runOtherPcs(QStringLiteral("ThreeDesks.OneDesk"), 3, db().path()));
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking")), 20);
    EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbroomid = 1")), 20);
    EXPECT_EQ(count(QStringLiteral("select count(*) from (select caldate from dailyrate where bbroomid = 1 "
                                   "group by caldate having count(*) > 1)")),
              0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dailyrate")), 40);
    EXPECT_EQ(count(QStringLiteral("select count(*) from account where invoiceto = ?"), {tom}), 1);
    EXPECT_EQ(count(QStringLiteral("select count(distinct bbaccountid) from booking where bbaccountid > 0")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking where bbaccountid = 0")), 0);
}

// The booking editor of a desk in the race below: the dialog is saved as it
// opened, and every box it shows must be the one "changed on another PC".
class SaveAsOpened : public UiBackend
{
public:
    SaveAsOpened() { Ui::setBackend(this); }
    ~SaveAsOpened() override { Ui::setBackend(nullptr); }
    MsgAnswer messageBox(const QString& text, MsgButtons, MsgIcon, const QString&) override
    {
        EXPECT_TRUE(text.contains(changedElsewhere)) << text.toStdString();
        return MsgAnswer::OK;
    }
    std::optional<QString> inputBox(const QString& prompt, const QString&, const QString&) override
    {
        ADD_FAILURE() << "asked: " << prompt.toStdString();
        return std::nullopt;
    }
    int runModal(QDialog& dialog) override
    {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("dlgDetails"));
        namedChild<QPushButton>(dialog, "cmdSave")->click();
        return QDialog::Rejected;
    }
};

constexpr int swappingEditors = 3;
constexpr int swapsPerStep = 30;

// Run only as one of the other processes of the test below. PC 1 swaps the
// rooms of the two legs of Tom's booking of Rose and Lily (with their nights),
// a few times for each step another desk begins, until they are done; each
// other desk, step after step, opens the booking editor on Rose or Lily and
// saves it as it opened. After each save the booking has one leg a room.
TEST(SwappingDesks, OneDesk)
{
    if (otherPcNumber() == 0)
        GTEST_SKIP() << "one of the processes of SharedFileTest.LegsSwappedOnOneDeskWhileOthersSaveStayOneARoom";
    TestFolder folder;
    StandInMainWindow main;
    openOtherPcFile(main);
    Database& db = main.DB();
    const qint32 booking =
        db.scalar(QStringLiteral("select bbbookingid from guest group by bbbookingid having count(*) = 2")).toInt();
    // The desks' steps and ends, as preference rows of their own.
    const auto counted = [&db](const char* kind) {
        return db.scalar(QStringLiteral("select count(*) from preference where prefcode like ?"),
                         {QLatin1String(kind) + QStringLiteral(" %")})
            .toInt();
    };
    const auto mark = [&db](const QString& code) {
        db.execute(QStringLiteral("insert into preference (prefcode) values (?)"), {code});
    };
    if (otherPcNumber() == 1) {
        // A few swaps for each step the desks begin: enough to meet their
        // reads, never so many in a row that a desk waits long for the file.
        int allowed = 0;
        // Its commits unflushed, so that they are quick: the race is in the desks' reads.
        db.execute(QStringLiteral("PRAGMA synchronous = OFF"));
        for (int look = 0; look < 300000 && counted("done") < swappingEditors; ++look) {
            if (allowed >= swapsPerStep * counted("step"))
                continue;
            ++allowed;
            ImmediateTransaction swap(db);
            for (const char* table : {"guest", "dailyrate"})
                db.execute(QStringLiteral("update %1 set bbroomid = 3 - bbroomid where bbbookingid = ?")
                               .arg(QLatin1String(table)),
                           {booking});
            swap.commit();
        }
        return;
    }
    const SaveAsOpened ui;
    const QString desk = QString::number(otherPcNumber());
    for (int step = 0; step < 15; ++step) {
        mark(QStringLiteral("step %1.%2").arg(desk).arg(step));
        ViewBooking().initialise(main, 1 + step % 2, booking);
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from (select 1 from guest group by bbbookingid, "
                                           "bbroomid having count(*) > 1)"))
                      .toInt(),
                  0)
            << "after step " << step;
    }
    mark(QStringLiteral("done ") + desk);
}

// One desk swaps the two legs of a booking between their rooms again and
// again while three others open the booking editor on them and save: every
// leg stays on a room of its own with its nights.
TEST_F(SharedFileTest, LegsSwappedOnOneDeskWhileOthersSaveStayOneARoom)
{
    bookTom();
    shareOneAccount();
    ASSERT_TRUE(runOtherPcs(QStringLiteral("SwappingDesks.OneDesk"), 1 + swappingEditors, db().path()));
    EXPECT_EQ(count(QStringLiteral("select count(*) from preference where prefcode like 'step %'")),
              15 * swappingEditors);
    EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbbookingid = ? and bbroomid in (1, 2)"),
                    {twoRooms}),
              2);
    EXPECT_EQ(count(QStringLiteral("select count(distinct bbroomid) from guest where bbbookingid = ?"), {twoRooms}), 2);
    for (const qint32 room : {1, 2})
        EXPECT_EQ(count(QStringLiteral("select count(*) from dailyrate where bbbookingid = ? and bbroomid = ?"),
                        {twoRooms, room}),
                  3);
}

} // namespace
