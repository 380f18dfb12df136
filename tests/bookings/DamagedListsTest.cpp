// The booking tools' lists over rows another program wrote wrongly into the
// file (SQLite keeps a value of any type in any column): every row is listed,
// what cannot be read is an empty cell, and the person is told once.
#include "ToolsFixture.h"

#include "bookings/Cancellations.h"
#include "bookings/Search.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace {

using DamagedListsTest = ToolsTest;

// Each list: three rows, the second booking's arrival written as no date.
TEST_F(DamagedListsTest, EveryListShowsEveryRowWithTheUnreadableArrivalEmptyAndSaysSoOnce)
{
    const qint32 ann = addClient(QStringLiteral("Ann"), QStringLiteral("Smith"));
    QList<qint32> bookings;
    for (int room = 1; room <= 3; ++room) {
        bookings << addBooking(ann, {2024, 3, 10 * room}, 2);
        const qint32 leg = addLeg(bookings.last(), room, ann);
        // A cancelled copy of the room, its booking still live.
        db().execute(QStringLiteral("insert into guestdel (bbguestid, bbbookingid, bbroomid, bbclientid, deldate, "
                                    "deluser) values (?, ?, ?, ?, ?, 'zoe')"),
                     {leg + 100, bookings.last(), room, ann, QStringLiteral("2024-01-0%1 09:00:00").arg(room)});
    }
    db().execute(QStringLiteral("update booking set fromdate = 'the twentieth' where bbbookingid = ?"), {bookings[1]});

    struct Case {
        const char* name;
        const char* dialog;
        bool toldOnOpening;                  // the list is filled before the window shows
        std::function<void(QDialog&)> fill;  // what the person does for the list to (show it anew)
        int arrivalColumn;
        QList<int> rowOfBooking;  // the rows of the three bookings, in order
        std::function<void(QDialog&, int damagedRow)> more;
        std::function<void()> open;
    };
    QDate moved;
    const Case cases[] = {
        {"cancellations", "dlgCancellations", true,
         [](QDialog& d) {
             child<QLineEdit>(d, "txtSearch")->setText(QStringLiteral("S"));
             child<QLineEdit>(d, "txtSearch")->setText(QStringLiteral("Smith"));
         },
         4, {2, 1, 0}, {},
         [this] { Cancellations().initialise(main); }},
        {"booking search", "dlgSearch", false,
         [](QDialog& d) {
             child<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("Smith"));
             child<QPushButton>(d, "cmdSearch")->click();
         },
         3, {0, 1, 2},
         [](QDialog& d, int damagedRow) {
             // Nowhere in the calendar to move to: the window stays.
             child<QTableWidget>(d, "gdBookings")->setCurrentCell(damagedRow, 2);
             child<QPushButton>(d, "cmdMove")->click();
         },
         [&] {
             Search search;
             search.initialise(main, [&](const QDate& first) { moved = first; });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        if (c.toldOnOpening)
            ui.expectMessage(QStringLiteral("Some rows could not be read in full."));
        ui.expectModal(QLatin1String(c.dialog), [&](QDialog& d) {
            c.fill(d);
            const QStringList arrivals = column(d, "gdBookings", c.arrivalColumn);
            EXPECT_EQ(arrivals.size(), 3);
            if (arrivals.size() != 3)
                return int(QDialog::Rejected);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(arrivals[c.rowOfBooking[i]].isEmpty(), i == 1) << i;
            c.fill(d);  // filled again: not told again
            if (c.more)
                c.more(d, c.rowOfBooking[1]);
            return int(QDialog::Rejected);
        });
        if (!c.toldOnOpening)
            ui.expectMessage(QStringLiteral("Some rows could not be read in full."));
        c.open();
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages().front().text.contains(QStringLiteral("Ann Smith")));
        EXPECT_FALSE(ui.messages().front().text.contains(QStringLiteral("select"), Qt::CaseInsensitive));
    }
    EXPECT_FALSE(moved.isValid());
}

} // namespace
