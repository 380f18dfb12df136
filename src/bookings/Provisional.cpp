#include "bookings/Provisional.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/RowAsRead.h"
#include "bookings/BookingsMenu.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/DbDate.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/DbLog.h"
#include "records/ListCells.h"

#include <QVariant>
#include <QWidget>
#include <vector>

namespace
{

bool g_running = false;

struct Expired {
    qint32 BBBookingID = 0;
    QString name;
    QDate arrival;
    QVariant reservedUntil;  // as stored when the reminder was read
};

} // namespace

bool Provisional::running()
{
    return g_running;
}

void Provisional::checkExpired(AppContext& main, QWidget* window)
{
    if (g_running)
        return;
    g_running = true;
    struct Reset {
        ~Reset() { g_running = false; }
    } reset;
    m_main = &main;
    Database& db = main.DB();

    // Read in full first: the editor opened on a Yes may change these rows.
    // A reserve-until time never set (the zero date) counts as none.
    std::vector<Expired> due;
    {
        Recordset rs = db.query(
            QStringLiteral("select b.bbbookingid, c.firstname, c.surname, c.company, b.fromdate, b.reserveduntil "
                           "from booking b "
                           "join client c on b.madeby = c.bbclientid where b.status = 'P' and "
                           "b.reserveduntil > ? and b.reserveduntil < ? order by b.bbbookingid"),
            {DbDate::zero(), Clock::now()});
        for (; !rs.eof(); rs.moveNext()) {
            Expired e;
            e.BBBookingID = qint32(rs.getInt(QStringLiteral("bbbookingid")));
            e.name = formatClientName(QString(), fieldText(rs.value(QStringLiteral("firstname"))),
                                      fieldText(rs.value(QStringLiteral("surname"))),
                                      fieldText(rs.value(QStringLiteral("company"))));
            // An arrival another program damaged is left out of the reminder's title.
            e.arrival = ListCells(rs).day(QStringLiteral("fromdate")).value_or(QDate());
            e.reservedUntil = rs.value(QStringLiteral("reserveduntil"));
            due.push_back(e);
        }
    }
    for (const Expired& e : due) {
        QString suffix = e.name;
        if (e.arrival.isValid())
            suffix += getString(2300, QStringLiteral(" arriving ")) +
                      programLocale().toString(e.arrival, QStringLiteral("ddd dd MMM yyyy"));
        if (window && window->isMinimized())
            window->showMaximized();
        const MsgAnswer answer = Ui::msgBox(
            getString(1988, QStringLiteral("This is a reminder for one of your bookings. Do you want to "
                                           "view it now and possibly make some changes?")),
            MsgButtons::YesNo, MsgIcon::Information, getString(1989, QStringLiteral("Booking Reminder - ")) + suffix);
        if (answer == MsgAnswer::Yes) {
            viewBooking(e.BBBookingID);
        } else {
            // Put off only while the booking is still the provisional one the
            // reminder was about: confirmed or put off on another PC since,
            // it is left as it is there.
            storeOrRefuse(main, [&] {
                ImmediateTransaction transaction(db);
                RowAsRead(QStringLiteral("booking"), QStringLiteral("bbbookingid"), e.BBBookingID)
                    .shown(QStringLiteral("status"), QStringLiteral("P"))
                    .shown(QStringLiteral("reserveduntil"), e.reservedUntil)
                    .require(db);
                // Four hours of waiting, whatever the clock does meanwhile.
                // Only the reserve-until time is written, so a value of the
                // booking another program damaged does not keep it from being
                // put off, and is left as it is.
                db.execute(QStringLiteral("update booking set reserveduntil = ? where bbbookingid = ?"),
                           {Clock::afterElapsed(4 * 3600), e.BBBookingID});
                logUpdate(db, QStringLiteral("booking"), e.BBBookingID);
                transaction.commit();
            });
        }
    }
}

void Provisional::viewBooking(qint32 BBBookingID)
{
    const QVariant room = m_main->DB().scalar(
        QStringLiteral("select bbroomid from guest where bbbookingid = ? order by bbguestid"), {BBBookingID});
    if (room.isNull())
        return;
    openBookingEditor(*m_main, room.toInt(), BBBookingID);
}
