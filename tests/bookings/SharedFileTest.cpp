#include "BookingFixture.h"

#include "app/Refusal.h"
#include "bookings/BookingCreation.h"
#include "bookings/CancelLog.h"
#include "bookings/Cancellations.h"
#include "bookings/ConfirmBooking.h"
#include "bookings/Provisional.h"
#include "bookings/RoomSwap.h"
#include "bookings/SourceCodeMT.h"
#include "bookings/ViewBooking.h"
#include "clients/ClientHooks.h"
#include "platform/Clock.h"
#include "support/SharedFile.h"
#include "support/StandInMainWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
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
    void TearDown() override { Clock::setNow(QDateTime()); }

    // Tom's two bookings afresh, priced at rate code 11.
    void bookTom()
    {
        for (const char* table : {"booking", "guest", "dailyrate", "account", "audit", "dblog"})
            db().execute(QStringLiteral("delete from ") + QLatin1String(table));
        twoRooms = addBooking(tom, QDate(2024, 3, 4), 3);
        rose = addLeg(twoRooms, 1, tom);
        addLeg(twoRooms, 2, tom);
        iris = addBooking(tom, QDate(2024, 3, 10), 3);
        addLeg(iris, 3, tom);
        db().execute(QStringLiteral("update guest set bbrateid = 11"));
        for (int i = 0; i < 3; ++i) {
            addNight(twoRooms, 1, QDate(2024, 3, 4 + i), 150);
            addNight(twoRooms, 2, QDate(2024, 3, 4 + i), 150);
            addNight(iris, 3, QDate(2024, 3, 10 + i), 150);
        }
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
    // Saves a changed note (or whatever else drive changed) and expects the
    // refusal; what was typed stays in the window, to be made again once the
    // person has opened the booking afresh.
    static void saveRefused(QDialog& d, const QString& message)
    {
        auto* notes = child<QPlainTextEdit>(d, "txtNotes");
        notes->setPlainText(QStringLiteral("late arrival"));
        ScriptedUi ui;
        ui.expectMessage(message);
        child<QPushButton>(d, "cmdSave")->click();
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(notes->toPlainText(), QStringLiteral("late arrival"));
    }
    // Booking twoRooms's leg on Lily moved to Tulip by the other PC.
    void otherMovesLilyToTulip()
    {
        other->execute(QStringLiteral("update dailyrate set bbroomid = 4 where bbbookingid = ? and bbroomid = 2"),
                       {twoRooms});
        onOtherPc(QStringLiteral("update guest set bbroomid = 4 where bbbookingid = ? and bbroomid = 2"), {twoRooms});
    }
    // The leg on Lily split off into a booking of its own by the other PC.
    void otherSplitsLily()
    {
        other->execute(QStringLiteral("insert into booking (bookingtype, fromdate, todate, status, madeby) "
                                      "select 'P', fromdate, todate, status, madeby from booking where bbbookingid = ?"),
                       {twoRooms});
        const qint64 split = other->lastInsertId();
        other->execute(QStringLiteral("update dailyrate set bbbookingid = ? where bbbookingid = ? and bbroomid = 2"),
                       {split, twoRooms});
        onOtherPc(QStringLiteral("update guest set bbbookingid = ? where bbbookingid = ? and bbroomid = 2"),
                  {split, twoRooms});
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

    std::unique_ptr<Database> other;
    std::vector<std::string> before;
    qint32 tom = 0, ann = 0, twoRooms = 0, rose = 0, iris = 0;
};

// Each window below was opened before the other PC changed what it shows;
// the action is refused with its message and writes nothing, not even an
// audit or journal row. The other PC acts while the window is open, or while
// this PC's person reads a question asked after the window's own checks.
TEST_F(SharedFileTest, AStaleWindowIsRefusedAndWritesNothing)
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
        {"split after the stay was moved on the other PC",
         [&] {
             openEditor(1, twoRooms, [&](QDialog& d) {
                 ScriptedUi ui;
                 ui.expectMessage(QStringLiteral("split this leg"), MsgAnswer::Yes, [&] {
                     onOtherPc(QStringLiteral("update booking set todate = ? where bbbookingid = ?"),
                               {QDate(2024, 3, 9), twoRooms});
                 });
                 ui.expectMessage(changedElsewhere);
                 child<QPushButton>(d, "cmdSplit")->click();
                 EXPECT_TRUE(ui.done());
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
        {"split after the booking's other leg was split off on the other PC",
         [&] {
             openEditor(1, twoRooms, [&](QDialog& d) {
                 ScriptedUi ui;
                 ui.expectMessage(QStringLiteral("split this leg"), MsgAnswer::Yes, [&] { otherSplitsLily(); });
                 ui.expectMessage(onlyRoomLeft);
                 child<QPushButton>(d, "cmdSplit")->click();
                 EXPECT_TRUE(ui.done());
             });
         }},
        {"room cancelled after the booking's other leg was cancelled on the other PC",
         [&] {
             openEditor(1, twoRooms, [&](QDialog& d) {
                 ScriptedUi ui;
                 ui.expectMessage(QStringLiteral("Cancel this leg of the booking?"), MsgAnswer::Yes, [&] {
                     onOtherPc(QStringLiteral("delete from guest where bbbookingid = ? and bbroomid = 2"), {twoRooms});
                 });
                 ui.expectInput(QStringLiteral("reason"), QStringLiteral("not needed"));
                 ui.expectMessage(onlyRoomLeft);
                 child<QPushButton>(d, "cmdDeleteRoom")->click();
                 EXPECT_TRUE(ui.done());
             });
         }},
        {"save after the booking was cancelled on the other PC",
         [&] {
             openEditor(3, iris, [&](QDialog& d) {
                 other->execute(QStringLiteral("delete from guest where bbbookingid = ?"), {iris});
                 onOtherPc(QStringLiteral("delete from booking where bbbookingid = ?"), {iris});
                 saveRefused(d, QStringLiteral("Could not find booking data"));
             });
         }},
        {"save after the room was cancelled on the other PC",
         [&] {
             openEditor(1, twoRooms, [&](QDialog& d) {
                 onOtherPc(QStringLiteral("delete from guest where bbguestid = ?"), {rose});
                 saveRefused(d, QStringLiteral("Could not find guest data"));
             });
         }},
        {"save after the stay was moved on the other PC",
         [&] {
             openEditor(3, iris, [&](QDialog& d) {
                 onOtherPc(QStringLiteral("update booking set todate = ? where bbbookingid = ?"),
                           {QDate(2024, 3, 14), iris});
                 saveRefused(d, changedElsewhere);
             });
         }},
        {"room cancelled twice",
         [&] {
             openEditor(1, twoRooms, [&](QDialog& d) {
                 onOtherPc(QStringLiteral("delete from guest where bbguestid = ?"), {rose});
                 ScriptedUi ui;
                 ui.expectMessage(QStringLiteral("Cancel this leg of the booking?"), MsgAnswer::Yes);
                 ui.expectInput(QStringLiteral("reason"), QStringLiteral("not needed"));
                 ui.expectMessage(QStringLiteral("Could not fetch guest record"));
                 child<QPushButton>(d, "cmdDeleteRoom")->click();
                 EXPECT_TRUE(ui.done());
             });
         }},
        {"room added after the booking's rate sheet was changed on the other PC",
         [&] {
             openEditor(3, iris, [&](QDialog& d) {
                 ScriptedUi ui;
                 ui.expectModal(QStringLiteral("dlgAddRoom"), [&](QDialog& a) {
                     chooseRoom(a, "cboRooms", QStringLiteral("Tulip"));
                     child<QLineEdit>(a, "txtnoadults")->setText(QStringLiteral("2"));
                     onOtherPc(QStringLiteral("update booking set bbratesheetid = 5 where bbbookingid = ?"), {iris});
                     ScriptedUi inner;
                     inner.expectMessage(QStringLiteral("Are you sure you want to add this room"), MsgAnswer::Yes);
                     inner.expectMessage(changedElsewhere);
                     child<QPushButton>(a, "cmdOK")->click();
                     EXPECT_TRUE(inner.done());
                     EXPECT_TRUE(a.isVisible());
                     return QDialog::Rejected;
                 });
                 child<QPushButton>(d, "cmdAddRoom")->click();
             });
         }},
        {"cancelled room restored after it was cancelled again from another room on the other PC",
         [&] {
             const qint32 lily = count(QStringLiteral("select bbguestid from guest where bbroomid = 2"));
             CancelLog::deleteRecord(db(), db().query(QStringLiteral("select * from guest where bbguestid = ?"), {lily}),
                                     QStringLiteral("G"), QStringLiteral("zoe"));
             db().execute(QStringLiteral("delete from guest where bbguestid = ?"), {lily});
             ScriptedUi ui;
             ui.expectModal(QStringLiteral("dlgCancellations"), [&](QDialog& d) {
                 onOtherPc(QStringLiteral("update guestdel set bbroomid = 4, deldate = '2024-03-01 10:30:00'"));
                 ScriptedUi inner;
                 inner.expectMessage(QStringLiteral("Restore this booking?"), MsgAnswer::Yes);
                 inner.expectMessage(changedElsewhere);
                 auto* list = child<QTableWidget>(d, "gdBookings");
                 emit list->cellDoubleClicked(0, 3);
                 EXPECT_TRUE(inner.done());
                 return QDialog::Rejected;
             });
             Cancellations().initialise(main);
         }},
        {"provisional booking put off after it was confirmed on the other PC",
         [&] {
             db().execute(QStringLiteral("update booking set status = 'P', reserveduntil = '2024-03-01 09:00:00' "
                                         "where bbbookingid = ?"),
                          {iris});
             ScriptedUi ui;
             ui.expectMessage(QStringLiteral("This is a reminder for one of your bookings"), MsgAnswer::No, [&] {
                 onOtherPc(QStringLiteral("update booking set status = 'C' where bbbookingid = ?"), {iris});
             });
             ui.expectMessage(changedElsewhere);
             Provisional().checkExpired(main);
             EXPECT_TRUE(ui.done());
         }},
        {"booking cancelled twice",
         [&] {
             openEditor(3, iris, [&](QDialog& d) {
                 other->execute(QStringLiteral("delete from guest where bbbookingid = ?"), {iris});
                 onOtherPc(QStringLiteral("delete from booking where bbbookingid = ?"), {iris});
                 ScriptedUi ui;
                 ui.expectMessage(QStringLiteral("Cancel this booking"), MsgAnswer::Yes);
                 ui.expectInput(QStringLiteral("reason"), QStringLiteral("not needed"));
                 ui.expectMessage(QStringLiteral("Could not find booking data"));
                 child<QPushButton>(d, "cmdDelete")->click();
                 EXPECT_TRUE(ui.done());
             });
         }},
    };
    // A save writes back every column the window shows, so one changed on the
    // other PC since the window read it refuses the save, whichever it is.
    const std::vector<std::pair<const char*, const char*>> staleColumns = {
        {"notes", "update booking set notes = 'VIP, wants a quiet room' where bbbookingid = ?"},
        {"deposit", "update booking set deposit = 120 where bbbookingid = ?"},
        {"status", "update booking set status = 'C' where bbbookingid = ?"},
        {"source", "update booking set source = 'Walk-in' where bbbookingid = ?"},
        {"agent's commission", "update booking set agentcomm = 10 where bbbookingid = ?"},
        {"booker", "update booking set madeby = madeby + 1 where bbbookingid = ?"},
        {"rate sheet (a moved stay's new nights are priced by it)",
         "update booking set bbratesheetid = 7 where bbbookingid = ?"},
        {"adults", "update guest set noadults = 3 where bbbookingid = ?"},
        {"children", "update guest set child1 = 1 where bbbookingid = ?"},
        {"older children", "update guest set child2 = 2 where bbbookingid = ?"},
        {"guest", "update guest set bbclientid = bbclientid + 1 where bbbookingid = ?"},
        {"second guest", "update guest set bbclient2id = bbclientid where bbbookingid = ?"},
        {"rate code", "update guest set bbrateid = 0 where bbbookingid = ?"},
        {"check-in mark", "update guest set checkinout = 'I' where bbbookingid = ?"},
        {"reference", "update guest set reference = 'ROOM-7' where bbbookingid = ?"},
        {"leg's own account", "update guest set bbaccountid = 99 where bbbookingid = ?"},
    };
    for (const auto& [column, sql] : staleColumns)
        cases.push_back({column, [&, sql] {
                             openEditor(3, iris, [&](QDialog& d) {
                                 onOtherPc(QLatin1String(sql), {iris});
                                 saveRefused(d, changedElsewhere);
                             });
                         }});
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

// The refusal above is for what another PC changed: neither what this window
// stored itself (a save, a split, another leg shown, the leg's account given
// in the account editor, the rate sheet chosen in the rates window opened
// from it) nor what a save leaves as stored (the online keys
// a synchronisation writes, the currency) makes a later save stale.
TEST_F(SharedFileTest, ASaveAfterTheWindowsOwnWritesIsStored)
{
    bookTom();
    db().execute(QStringLiteral("insert into ratesheet (bbratesheetid, ratecode) values (5, 'AGENT')"));
    const qint32 lily = count(QStringLiteral("select bbguestid from guest where bbroomid = 2"));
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

// Run only as one of the other processes of the test below: books Rose for
// the same nights as the other two, slot after slot, then opens the booking
// editor on the slot's booking, which gives the booking its account.
TEST(ThreeDesks, OneDesk)
{
    if (otherPcNumber() == 0)
        GTEST_SKIP() << "one of the processes of SharedFileTest.ThreeDesksBookEachNightOnce";
    TestFolder folder;
    StandInMainWindow main;
    main.exchangeDB(Database::open(otherPcFile(), {}));
    main.refreshBBSetup();
    main.loadRoomList();
    main.loadRoomTypes();
    loadStatuses(main.DB());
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

} // namespace
