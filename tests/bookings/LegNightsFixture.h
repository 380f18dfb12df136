#pragma once

#include "ToolsFixture.h"

#include "accounts/AccountForm.h"
#include "bookings/ViewBooking.h"
#include "clients/ClientHooks.h"
#include "platform/Clock.h"

#include <QLabel>
#include <QTableWidget>
#include <functional>
#include <memory>

// Tom Berg's booking of Rose, Lily and Iris from 4 March 2024 for three nights
// at rate code 11, its nights priced 100, 120 and 150, on his account; seen on
// 1 March by "admin".
class LegNightsTest : public ToolsTest
{
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        Clock::setNow(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        ASSERT_TRUE(main.enterPassword());
        tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
        ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
        book();
    }
    void TearDown() override
    {
        clientHooks().accountForm = nullptr;
        Clock::setNow(QDateTime());
    }
    void book()
    {
        booking = addBooking(tom, arrival, 3, QStringLiteral("W"), addAccount(tom));
        const double prices[] = {100, 120, 150};
        for (qint32 room : {1, 2, 3}) {
            addLeg(booking, room, tom);
            for (int i = 0; i < 3; ++i)
                addNight(booking, room, arrival.addDays(i), prices[room - 1]);
        }
        db().execute(QStringLiteral("update guest set bbrateid = 11"));
    }
    // Every booking, leg, night and cancelled copy gone, for the next case.
    void clearBookings()
    {
        for (const char* table : {"booking", "guest", "dailyrate", "bookingdel", "guestdel", "audit", "dblog"})
            db().execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        main.initCalendar();
    }

    // Opens the editor on room of the booking, runs drive on it, then lets it go.
    void open(qint32 room, const std::function<void(QDialog&)>& drive)
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            drive(d);
            return QDialog::Rejected;
        });
        editor = std::make_unique<ViewBooking>();
        editor->initialise(main, room, booking);
    }
    // Cancel Room on the leg in room, as the desk answers.
    void cancelRoom(qint32 room)
    {
        open(room, [&](QDialog& d) {
            ScriptedUi ui;
            ui.expectMessage(QStringLiteral("Cancel this leg of the booking?"), MsgAnswer::Yes);
            ui.expectInput(QStringLiteral("reason"), QStringLiteral("one room less"));
            child<QPushButton>(d, "cmdDeleteRoom")->click();
            EXPECT_TRUE(ui.done());
        });
    }
    // View Rates, then OK or Cancel; whatever check wants of the grid first.
    static void viewRates(QDialog& d, const char* button, const std::function<void(QDialog&)>& check = {})
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgRates"), [&](QDialog& r) {
            if (check)
                check(r);
            child<QPushButton>(r, button)->click();
            return r.result();
        });
        child<QPushButton>(d, "cmdViewRates")->click();
        EXPECT_TRUE(ui.done());
    }
    static void changeRoom(QDialog& d, const QString& name)
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgChangeRooms"), [&](QDialog& c) {
            auto* rooms = child<QComboBox>(c, "cboNewRooms");
            rooms->setCurrentIndex(rooms->findText(name));
            child<QPushButton>(c, "cmdOK")->click();
            return c.result();
        });
        child<QPushButton>(d, "cmdChangeRooms")->click();
        EXPECT_TRUE(ui.done());
    }
    // Change Room to name, then Save without checking the rates.
    static void changeRoomAndSave(QDialog& d, const QString& name)
    {
        changeRoom(d, name);
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Would you like to check the rates?"), MsgAnswer::No);
        child<QPushButton>(d, "cmdSave")->click();
        EXPECT_TRUE(ui.done());
    }
    // Room by room, "room: price price price" of the booking's nights in date order.
    QStringList nights(qint32 key)
    {
        QStringList rooms;
        for (Recordset rs = db().query(QStringLiteral("select bbroomid, group_concat(roomrate, ' ') from (select * "
                                                      "from dailyrate where bbbookingid = ? order by bbroomid, "
                                                      "caldate) group by bbroomid order by bbroomid"),
                                       {key});
             !rs.eof(); rs.moveNext())
            rooms << rs.value(0).toString() + QStringLiteral(": ") + rs.value(1).toString();
        return rooms;
    }
    // The editor on Rose: its total, the deposit Calc Deposit works out and
    // the account's accommodation, each as shown.
    QStringList figures()
    {
        QStringList shown;
        open(1, [&](QDialog& d) {
            shown << child<QLabel>(d, "lblTotal")->text();
            child<QPushButton>(d, "cmdCalcDeposit")->click();
            shown << child<QLineEdit>(d, "txtDeposit")->text();
            ScriptedUi ui;
            ui.expectModal(QStringLiteral("dlgAccount"), [&](QDialog& a) {
                shown << child<QLabel>(a, "lblAccommodation")->text();
                return int(QDialog::Rejected);
            });
            child<QPushButton>(d, "cmdAccount")->click();
            EXPECT_TRUE(ui.done());
        });
        return shown;
    }
    int nightsTwice()
    {
        return count(QStringLiteral("select count(*) from (select 1 from dailyrate group by bbbookingid, bbroomid, "
                                    "caldate having count(*) > 1)"));
    }

    qint32 tom = 0;
    qint32 ann = 0;
    qint32 booking = 0;
    const QDate arrival{2024, 3, 4};
    std::unique_ptr<ViewBooking> editor;
};
