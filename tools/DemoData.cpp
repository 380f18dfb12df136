#include "DemoData.h"

#include "app/FileNames.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/DbKey.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Transaction.h"
#include "records/QVGroup.h"
#include "records/QVUser.h"
#include "records/Schema.h"

#include <QDir>
#include <QStringList>
#include <random>

namespace {

const QStringList kFirstNames = {"Anna", "Ben", "Carla", "David", "Elena", "Frank", "Grace", "Hugo",
                                  "Isabel", "Jorge", "Karin", "Luis", "Marta", "Nils", "Olivia", "Pablo"};
const QStringList kSurnames = {"Adams", "Brown", "Castro", "Dlamini", "Evans", "Fischer", "García", "Hughes",
                                "Ibáñez", "Jansen", "Khumalo", "López", "Muller", "Naidoo", "Ortega", "Pérez"};
const char* const kStatuses[] = {"C", "C", "C", "W", "P", "S", "S", "O"};

void writeReferenceTables(Database& db, const DemoOptions& o)
{
    db.execute(QStringLiteral("insert into bbsetup (bbid, bbname, password, currencycode, depositpct, "
                              "fulldeposit, chargessrate, vatno, childlowerlimit, childage1, childage2, lastupdated) "
                              "values (?, ?, ?, 'ZAR', 50, 'N', 'N', '', 2, 12, 17, ?)"),
               {o.bbid, QStringLiteral("Demo Guest House"), QStringLiteral("demo"), Clock::now()});
    db.execute(QStringLiteral("insert into vatcode (vatcode, vatrate) values (1, 15), (2, 0)"));
    const QString types[][2] = {{"Double", "Double room, en suite"},
                                {"Twin", "Twin beds, en suite"},
                                {"Family", "Family room for four"}};
    for (int t = 0; t < 3; ++t) {
        db.execute(QStringLiteral("insert into roomtype (bbrtid, rtname, rtdesc, ratescheme, maxadults, "
                                  "maxoccupancy, allowchild1, allowchild2, appliesto, defaultmealplanid, orderby) "
                                  "values (?, ?, ?, '1', ?, ?, 'Y', 'Y', 'MTWTF--', 1, ?)"),
                   {t + 1, types[t][0], types[t][1], t == 2 ? 4 : 2, t == 2 ? 5 : 3, t + 1});
        db.execute(QStringLiteral("insert into rtmealplan (bbmealplanrc, bbrtid, bbmealplanid) values (?, ?, 1)"),
                   {t + 1, t + 1});
        db.execute(QStringLiteral("insert into ratecode (bbrateid, source, sourceid) values (?, 'R', ?)"),
                   {t + 1, t + 1});
        db.execute(QStringLiteral("insert into ratesheetrtmp (bbratesheetid, bbrtid, bbmealplanid) values (1, ?, 1)"),
                   {t + 1});
        const double base = 600 + 250 * t;
        db.execute(QStringLiteral("insert into rates (bbrtid, bbmealplanid, bbratesheetid, ratetype, startdate, "
                                  "enddate, pax1, pax2, pax3, pax4, pax5, wpax1, wpax2, wpax3, wpax4, wpax5) "
                                  "values (?, 1, 1, '1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {t + 1, QDate(2000, 1, 1), QDate(2099, 12, 31), base, base * 1.6, base * 2.2, base * 2.8,
                    base * 3.4, base * 1.2, base * 1.9, base * 2.6, base * 3.3, base * 4.0});
    }
    db.execute(QStringLiteral("insert into ratesheet (bbratesheetid, ratecode, depositpolicy, currencycode) "
                              "values (1, 'STD', '50% on booking', 'ZAR')"));
    for (int r = 1; r <= o.rooms; ++r)
        db.execute(QStringLiteral("insert into room (bbroomid, bbrtid, roomname, orderby) values (?, ?, ?, ?)"),
                   {r, (r - 1) % 3 + 1, QStringLiteral("Room %1").arg(r), r});
    db.execute(QStringLiteral("insert into stock (bbstockid, stockname, active, price, vatcode) values "
                              "(1, 'Dinner', 'Y', 180, 1), (2, 'Laundry', 'Y', 60, 1), (3, 'Wine', 'Y', 220, 1)"));
}

void writeUsers(Database& db)
{
    QVGroup desk;
    desk.GroupID = 1;
    desk.GroupName = QStringLiteral("Front desk");
    desk.update(db);
    QVGroup managers;
    managers.GroupID = 2;
    managers.GroupName = QStringLiteral("Managers");
    managers.CancelBooking = managers.CancelRoom = managers.RunReports = true;
    managers.ExtrasDelete = managers.PaymentsDelete = true;
    managers.update(db);
    QVUser reception;
    reception.UserID = 1;
    reception.UserName = QStringLiteral("Reception");
    reception.Password = QStringLiteral("desk");
    reception.GroupID = 1;
    reception.update(db);
    QVUser manager;
    manager.UserID = 2;
    manager.UserName = QStringLiteral("Manager");
    manager.Password = QStringLiteral("manager");
    manager.GroupID = 2;
    manager.update(db);
}

} // namespace

DemoCounts fillDemoDatabase(Database& db, const DemoOptions& o)
{
    std::mt19937 rng(o.seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    DemoCounts counts;
    counts.rooms = o.rooms;

    Transaction t(db);
    writeReferenceTables(db, o);
    if (o.users)
        writeUsers(db);

    const int clientCount = std::max(20, o.rooms * o.years * 40);
    for (int c = 0; c < clientCount; ++c) {
        db.execute(QStringLiteral("insert into client (clientid, datecreated, createdon, clienttype, title, firstname, "
                                  "surname, phoneno, email, active) values (?, ?, 'P', 'I', '', ?, ?, ?, ?, 'Y')"),
                   {c + 1, Clock::now(), kFirstNames[pick(0, kFirstNames.size() - 1)],
                    kSurnames[pick(0, kSurnames.size() - 1)], QStringLiteral("021 555 %1").arg(1000 + c),
                    QStringLiteral("guest%1@example.com").arg(c + 1)});
    }
    counts.clients = clientCount;

    // Half the span lies behind today and half ahead, as in a working diary.
    const QDate first = Clock::today().addDays(-(o.years * 365) / 2);
    const QDate last = first.addDays(o.years * 365);
    for (int room = 1; room <= o.rooms; ++room) {
        QDate day = first.addDays(pick(0, 3));
        while (day < last) {
            const int nights = pick(1, 6);
            const int client = pick(1, clientCount);
            const double rate = 600 + 250 * ((room - 1) % 3) + 50 * pick(0, 4);
            const QDateTime booked(day.addDays(-pick(1, 60)), QTime(10, 0));
            QString status = QString::fromLatin1(kStatuses[pick(0, 7)]);
            // A provisional booking holds its rooms until noon the day before arrival;
            // one whose hold has already run out would be a reminder at every timer tick.
            QDateTime reservedUntil = DbDate::zero();
            if (status == QLatin1String("P")) {
                const QDateTime hold(day.addDays(-1), QTime(12, 0));
                if (hold > Clock::now())
                    reservedUntil = hold;
                else
                    status = QStringLiteral("C");
            }
            db.execute(QStringLiteral("insert into booking (bookingid, bookingtype, bookingdate, fromdate, todate, "
                                      "status, madeby, deposit, bbratesheetid, source, notes, reserveduntil, "
                                      "currencycode, exchangerate) values (0, 'P', ?, ?, ?, ?, ?, ?, 1, 'Walk-in', "
                                      "'', ?, 'ZAR', 1)"),
                       {booked, day, day.addDays(nights), status, client, rate * nights / 2, reservedUntil});
            const qint64 booking = db.lastInsertId();
            db.execute(QStringLiteral("insert into guest (guestid, bbbookingid, bbroomid, bbclientid, noadults, "
                                      "bbrateid, reference, checkinout) values (0, ?, ?, ?, ?, ?, '', '')"),
                       {booking, room, client, pick(1, 2), (room - 1) % 3 + 1});
            for (int n = 0; n < nights; ++n)
                db.execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) "
                                          "values (?, ?, ?, ?)"),
                           {day.addDays(n), booking, room, rate});
            ++counts.bookings;
            counts.nights += nights;
            day = day.addDays(nights + pick(0, 3));
        }
    }
    t.commit();
    return counts;
}

DemoCounts makeDemoFolder(const QString& folder, const DemoOptions& options)
{
    QDir().mkpath(folder);
    const QString dbPath = QDir(folder).absoluteFilePath(FileNames::defaultDatabase);
    // The key is the one the program reads when started with --home folder.
    ProgramFolder::set(folder);
    auto db = Schema::createDelivered(dbPath, DbKey::get());
    const DemoCounts counts = fillDemoDatabase(*db, options);
    const IniFile ini(QDir(folder).filePath(FileNames::configFile));
    ini.write(FileNames::configSection, QStringLiteral("Language"), QStringLiteral("1033"));
    ini.write(FileNames::configSection, QStringLiteral("Database"), dbPath);
    return counts;
}
