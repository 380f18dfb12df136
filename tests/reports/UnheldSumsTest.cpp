// Extras whose amounts each hold in a number but whose sum does not: every
// report that adds them up names the rows that make the sum, as it names a
// single amount no number holds, never as an amount out of range.
#include "ReportFixture.h"

#include "reports/XLReport.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QDateEdit>
#include <QDialog>
#include <QPushButton>

namespace {

class UnheldSumsTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        db().execute(QStringLiteral("insert into stock (bbstockid, stockname) values (1, 'Port')"));
        addRoom(1, QStringLiteral("Rose"), 1);
        addRoom(2, QStringLiteral("Oak"), 2);
        const qint32 ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
        account = addAccount(ann);
        BookingSpec b = stay(QDate(2024, 3, 1), QDate(2024, 3, 4), ann);
        b.account = account;
        booking = addBooking(b);
        rose = addGuest(booking, 1, ann);
        oak = addGuest(booking, 2, ann);
        addRates(booking, 1, QDate(2024, 3, 1), {50, 50, 50});
        addExtra(rose, QDate(2024, 3, 1), 1, 5, account);  // one that is never named
    }

    qint32 addHuge(qint32 guest, int day)
    {
        addExtra(guest, QDate(2024, 3, day), 9e307, 1, account);
        return db().scalar(QStringLiteral("select max(bbextraid) from extra")).toInt();
    }

    // Runs the report from its criteria window over March 2024, expecting one box.
    void run(int report, ScriptedUi& ui, const QString& message)
    {
        ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
            namedChild<QDateEdit>(d, "dpFrom")->setDate(QDate(2024, 3, 1));
            namedChild<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 3, 31));
            namedChild<QPushButton>(d, "cmdRun")->click();
            return d.result();
        });
        ui.expectMessage(message);
        XLReport(main).initialise(report);
    }

    qint32 account = 0, booking = 0, rose = 0, oak = 0;
};

// Two such extras on one room (the room's extras), or one on each of two
// rooms (the extras column, the account's balance, the report's total).
TEST_F(UnheldSumsTest, EveryReportNamesTheRowsOfASumNoNumberHolds)
{
    const struct {
        const char* name;
        bool oneRoom;
    } shapes[] = {{"two extras of one room", true}, {"one extra on each of two rooms", false}};
    const struct {
        int report;
        const char* name;
    } reports[] = {{2, "Booking Summary"}, {3, "Extras"}, {7, "Outstanding Accounts"}};
    db().execute(QStringLiteral("create temp table kept as select * from main.extra"));
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const qint32 first = addHuge(rose, 2);
        const qint32 second = addHuge(shape.oneRoom ? rose : oak, 3);
        for (const auto& r : reports) {
            SCOPED_TRACE(r.name);
            ScriptedUi ui;
            run(r.report, ui, QStringLiteral("A value stored in the database cannot be read as what it should be"));
            EXPECT_TRUE(ui.done());
            ASSERT_EQ(ui.messages().size(), 1u);
            const QString text = ui.messages().front().text;
            EXPECT_TRUE(text.contains(QStringLiteral("The values that cannot be read are column Qty of table extra, "
                                                     "in the rows whose BBExtraID is one of %1, %2 (together they "
                                                     "come to more than any number holds).")
                                          .arg(first)
                                          .arg(second)))
                << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("Amount out of range"))) << text.toStdString();
            // As for a single amount no number holds: no workbook.
            EXPECT_TRUE(workbooks().isEmpty());
        }
        db().execute(QStringLiteral("delete from main.extra"));
        db().execute(QStringLiteral("insert into main.extra select * from kept"));
    }
    db().execute(QStringLiteral("drop table kept"));
}

} // namespace
