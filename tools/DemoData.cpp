/*
 * Builds a demo database with a reproducible random history, and a folder the program can open.
 * fillDemoDatabase writes reference tables, clients and, per room, back-to-back stays across a
 * span centred on today, all inside one write transaction. For the first rooms it leaves a window
 * around today, which fillDeskWeeks fills through an AppContext that borrows the connection and
 * hands it back. makeDemoFolder creates the folder, builds the database under a temporary name,
 * writes the settings file and only then moves the database into place. addDemoOptions and
 * readDemoOptions carry rooms, years and seed from the command line.
 */
#include "DemoData.h"

#include "DemoDesk.h"
#include "app/AppContext.h"
#include "records/ClientExtra.h"

#include "app/FileNames.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/DbKey.h"
#include "platform/FileWrite.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Transaction.h"
#include "records/QVGroup.h"
#include "records/QVUser.h"
#include "records/Schema.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <random>

namespace {

const QStringList kFirstNames = {"Anna", "Ben", "Carla", "David", "Elena", "Frank", "Grace", "Hugo",
                                  "Isabel", "Jorge", "Karin", "Luis", "Marta", "Nils", "Olivia", "Pablo"};
const QStringList kSurnames = {"Adams", "Brown", "Castro", "Dlamini", "Evans", "Fischer", "García", "Hughes",
                                "Ibáñez", "Jansen", "Khumalo", "López", "Muller", "Naidoo", "Ortega", "Pérez"};
const char* const kTitles[] = {"Mr", "Ms", "Mrs", "Dr"};
const char* const kSources[] = {"Telephone", "Walk-in", "E-mail", "Website", "Agent"};
const QStringList kCompanies = {"Atlantic Tours", "Karoo Consulting", "Blue Crane Travel", "Fynbos Events",
                                "Table Bay Shipping"};
const QStringList kStreets = {"Main Road", "Church Street", "Long Street", "Beach Road", "Kloof Street"};
const QStringList kTowns = {"Cape Town", "Stellenbosch", "Johannesburg", "Durban", "Madrid", "Hamburg"};

// A second phone number for some clients and a fax for a few companies, as
// the client editor keeps them.
void writeClientExtras(Database& db, int clients)
{
    // Clients 1, 6, 11 … get a second phone, e.g. 082 555 2001 for client 1; a fax goes only to
    // those also divisible by 8, first client 16, then 56, so one in every eight stepped clients.
    for (int c = 1; c <= clients; c += 5) {
        ClientExtra phone;
        phone.BBClientID = c;
        phone.FieldType = QStringLiteral("P");
        phone.FieldValue = QStringLiteral("082 555 %1").arg(2000 + c);
        phone.update(db);
        if (c % 8 == 0) {
            ClientExtra fax;
            fax.BBClientID = c;
            fax.FieldType = QStringLiteral("F");
            fax.FieldValue = QStringLiteral("021 555 %1").arg(9000 + c);
            fax.update(db);
        }
    }
}

void writeReferenceTables(Database& db, const DemoOptions& o)
{
    db.execute(QStringLiteral("insert into bbsetup (bbid, bbname, password, contacts, address, phoneno, cellno, "
                              "email, website, depositpolicy, bankingdetails, conditions, currencycode, depositpct, "
                              "fulldeposit, chargessrate, vatno, childlowerlimit, childage1, childage2, lastupdated) "
                              "values (?, ?, ?, 'Marta Ibáñez', ?, '+27 21 555 0142', '+27 82 555 0199', "
                              "'stay@demo-guesthouse.example', 'www.demo-guesthouse.example', "
                              "'50% on booking, the rest on arrival', 'Demo Bank, account 0123456789, branch 250655', "
                              "'Check-in from 14:00, check-out by 10:00.', 'ZAR', 50, 'N', 'N', '4710123456', 2, 12, "
                              "17, ?)"),
               {o.bbid, QStringLiteral("Demo Guest House"), QStringLiteral("demo"),
                QStringLiteral("12 Harbour Road\r\nKalk Bay\r\nCape Town 7975"), Clock::now()});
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
        // Sheet 0 is the standard (rack) sheet: every client has it and the
        // quick quote opens on it. Sheet 1 is a contract sheet for companies.
        for (int sheet = 0; sheet <= 1; ++sheet) {
            db.execute(QStringLiteral("insert into ratesheetrtmp (bbratesheetid, bbrtid, bbmealplanid) "
                                      "values (?, ?, 1)"),
                       {sheet, t + 1});
            // Prices rise by 250 per room type and the contract sheet is 10% under rack: type 1
            // rack is 600, type 3 on sheet 1 is 1100 × 0.9 = 990; the pax and wpax columns are
            // fixed multiples of it.
            const double base = (600 + 250 * t) * (sheet == 0 ? 1.0 : 0.9);
            db.execute(QStringLiteral("insert into rates (bbrtid, bbmealplanid, bbratesheetid, ratetype, startdate, "
                                      "enddate, pax1, pax2, pax3, pax4, pax5, wpax1, wpax2, wpax3, wpax4, wpax5) "
                                      "values (?, 1, ?, '1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {t + 1, sheet, QDate(2000, 1, 1), QDate(2099, 12, 31), base, base * 1.6, base * 2.2,
                        base * 2.8, base * 3.4, base * 1.2, base * 1.9, base * 2.6, base * 3.3, base * 4.0});
        }
    }
    db.execute(QStringLiteral("insert into ratesheet (bbratesheetid, ratecode, depositpolicy, currencycode) "
                              "values (1, 'CORPORATE', '50% on booking', 'ZAR')"));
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

DemoCounts fillDemoDatabase(std::unique_ptr<Database>& connection, const DemoOptions& o)
{
    // All randomness comes from this one engine, so the same seed gives the same database only
    // while the number and order of pick calls stay unchanged; adding a call anywhere shifts every
    // value after it. Braced argument lists are evaluated left to right, which keeps the order
    // within one call fixed.
    std::mt19937 rng(o.seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    DemoCounts counts;
    counts.rooms = o.rooms;
    Database& db = *connection;

    // Write-locked: the desk's own actions below take the lock inside it.
    ImmediateTransaction t(db);
    writeReferenceTables(db, o);
    // Documents already issued before the demo's weeks, so no number is the first.
    db.execute(QStringLiteral("insert into trantype (trantype, lastnumber) values ('INV', 1040), ('PRO', 310), "
                              "('CRN', 17), ('JNL', 4)"));

    // At least 20 clients, otherwise 40 per room per year: 10 rooms over 2 years gives 800.
    const int clientCount = std::max(20, o.rooms * o.years * 40);
    for (int c = 0; c < clientCount; ++c) {
        // Every eighth booker is a company, with its VAT number and address.
        const bool company = c % 8 == 7;
        db.execute(QStringLiteral("insert into client (clientid, datecreated, createdon, clienttype, title, firstname, "
                                  "surname, company, phoneno, email, add1, add2, vatno, active) "
                                  "values (?, ?, 'P', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Y')"),
                   {c + 1, Clock::now(), company ? QStringLiteral("C") : QStringLiteral("I"),
                    QString::fromLatin1(kTitles[pick(0, 3)]), kFirstNames[pick(0, kFirstNames.size() - 1)],
                    kSurnames[pick(0, kSurnames.size() - 1)],
                    company ? kCompanies[(c / 8) % kCompanies.size()] : QString(),
                    QStringLiteral("021 555 %1").arg(1000 + c), QStringLiteral("guest%1@example.com").arg(c + 1),
                    QStringLiteral("%1 %2").arg(pick(1, 99)).arg(kStreets[pick(0, kStreets.size() - 1)]),
                    kTowns[pick(0, kTowns.size() - 1)],
                    company ? QStringLiteral("47%1").arg(10000000 + c) : QString()});
    }
    counts.clients = clientCount;

    // Half the span lies behind today and half ahead, as in a working diary.
    // The weeks around today are left to the front desk (below).
    const QDate first = Clock::today().addDays(-(o.years * 365) / 2);
    const QDate last = first.addDays(o.years * 365);
    // The desk window is 30 days back to 45 ahead, clamped into the span so it never reaches
    // outside it.
    const QDate deskFirst = std::max(first, Clock::today().addDays(-30));
    const QDate deskLast = std::min(last, Clock::today().addDays(45));
    // At most 12 rooms are kept for the desk, and none when deskWeeks is off, which also skips the
    // whole desk block below.
    const int deskRooms = o.deskWeeks ? std::min(o.rooms, 12) : 0;
    for (int room = 1; room <= o.rooms; ++room) {
        QDate day = first.addDays(pick(0, 3));
        while (day < last) {
            const int nights = pick(1, 6);
            // A stay in a desk room that overlaps the window is not written; the loop jumps to 0
            // to 2 days after the window and draws again. The picks spent on the skipped stay
            // still advance the engine.
            if (room <= deskRooms && day.addDays(nights) > deskFirst && day < deskLast) {
                day = deskLast.addDays(pick(0, 2));
                continue;
            }
            const int client = pick(1, clientCount);
            // The nightly rate is the room type's rack base plus 0 to 200 in steps of 50, e.g.
            // room 3 gets 1100 to 1300.
            const double rate = 600 + 250 * ((room - 1) % 3) + 50 * pick(0, 4);
            // The booking is dated 1 to 60 days before arrival, at 10:00.
            const QDateTime booked = DbDate::at(day.addDays(-pick(1, 60)), QTime(10, 0));
            // No money is recorded on these stays: confirmed, or ahead and still
            // waiting for the deposit they ask.
            const bool waiting = day > Clock::today() && pick(0, 3) == 0;
            // The deposit asked is half the stay, e.g. 3 nights at 600 asks 900; bookingid is
            // given as 0 and the id for the guest and daily-rate rows is read back from
            // lastInsertId.
            db.execute(QStringLiteral("insert into booking (bookingid, bookingtype, bookingdate, fromdate, todate, "
                                      "status, madeby, deposit, bbratesheetid, source, notes, reserveduntil, "
                                      "currencycode, exchangerate) values (0, 'P', ?, ?, ?, ?, ?, ?, 0, ?, "
                                      "'', ?, 'ZAR', 1)"),
                       {booked, day, day.addDays(nights), waiting ? QStringLiteral("W") : QStringLiteral("C"), client,
                        rate * nights / 2, QString::fromLatin1(kSources[pick(0, 4)]), DbDate::zero()});
            const qint64 booking = db.lastInsertId();
            db.execute(QStringLiteral("insert into guest (guestid, bbbookingid, bbroomid, bbclientid, noadults, "
                                      "bbrateid, reference, checkinout) values (0, ?, ?, ?, ?, ?, '', '')"),
                       {booking, room, client, pick(1, 2), (room - 1) % 3 + 1});
            // One dailyrate row per night, from arrival up to the night before departure.
            for (int n = 0; n < nights; ++n)
                db.execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) "
                                          "values (?, ?, ?, ?)"),
                           {day.addDays(n), booking, room, rate});
            ++counts.bookings;
            counts.nights += nights;
            // The next stay begins at departure plus a gap of 0 to 3 days, so a room's stays never
            // overlap.
            day = day.addDays(nights + pick(0, 3));
        }
    }

    // This needs rooms kept aside and a non-empty window; client extras are written only in this
    // case.
    if (deskRooms > 0 && deskFirst < deskLast) {
        writeClientExtras(db, clientCount);
        // The desk's rules run on the program's own context, lent the connection.
        AppContext desk;
        // The connection moves into desk and the caller's pointer is left empty until GiveBack's
        // destructor puts it back, which also happens if fillDeskWeeks throws; being declared
        // after desk, GiveBack is destroyed first, while desk still exists.
        desk.exchangeDB(std::move(connection));
        struct GiveBack {
            AppContext& desk;
            std::unique_ptr<Database>& connection;
            ~GiveBack() { connection = desk.exchangeDB(nullptr); }
        } giveBack{desk, connection};
        // These loads run inside the same open transaction, so the desk sees the rows written
        // above.
        desk.refreshBBSetup();
        desk.loadRoomTypes();
        desk.loadRoomList();
        desk.loadVATCodes();
        desk.loadPreferences();
        fillDeskWeeks(desk, rng, deskFirst, deskLast, deskRooms, clientCount, counts);
    }
    if (o.users)
        writeUsers(db);
    // The demo starts in step with the service: nothing waits to be sent.
    db.execute(QStringLiteral("delete from dblog"));
    t.commit();
    return counts;
}

void addDemoOptions(QCommandLineParser& parser, int rooms, int years)
{
    // Rooms and years default to the caller's values, the seed to 1.
    parser.addOption({QStringLiteral("rooms"), QStringLiteral("Number of rooms."), QStringLiteral("N"),
                      QString::number(rooms)});
    parser.addOption({QStringLiteral("years"), QStringLiteral("Years of bookings."), QStringLiteral("Y"),
                      QString::number(years)});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Random seed."), QStringLiteral("S"), QStringLiteral("1")});
}

void readDemoOptions(const QCommandLineParser& parser, DemoOptions& options)
{
    // A missing or non-numeric value reads as 0 and is raised to 1; a bad seed reads as 0 and is
    // used as it is.
    options.rooms = std::max(1, parser.value(QStringLiteral("rooms")).toInt());
    options.years = std::max(1, parser.value(QStringLiteral("years")).toInt());
    options.seed = parser.value(QStringLiteral("seed")).toUInt();
}

DemoCounts makeDemoFolder(const QString& folder, const DemoOptions& options)
{
    // An empty optional means success; otherwise its failure details are thrown.
    if (const std::optional<WriteFailure> failed = FileWrite::makeFolder(folder))
        throw WriteFailed(*failed);
    const QString dbPath = QDir(folder).absoluteFilePath(FileNames::defaultDatabase);
    // The key is the one the program reads when started with --home folder.
    ProgramFolder::set(folder);
    // Made under a name of its own and put in place last, after its settings:
    // a demo cut short (a full disk) leaves no database that a later run would
    // take for a whole demo.
    const QString made = dbPath + QStringLiteral(".part");
    DemoCounts counts;
    try {
        // Created at the temporary path, with the key read after ProgramFolder::set has run.
        auto db = Schema::createDelivered(made, DbKey::get());
        counts = fillDemoDatabase(db, options);
        // fillDemoDatabase has handed the connection back through GiveBack, so it is released
        // here, before the settings are written and the file is moved.
        db.reset();
        const QString configPath = QDir(folder).filePath(FileNames::configFile);
        const IniFile ini(configPath);
        // The settings name the final path, not the .part file, because the move comes next;
        // either write failing throws.
        if (!ini.write(FileNames::configSection, QStringLiteral("Language"), QStringLiteral("1033")) ||
            !ini.write(FileNames::configSection, QStringLiteral("Database"), dbPath))
            throw WriteFailed({configPath, WriteCause::Other, QStringLiteral("the settings could not be written")});
        if (const std::optional<WriteFailure> failed = FileWrite::moveOver(made, dbPath))
            throw WriteFailed(*failed);
    } catch (...) {
        // Any failure removes the partial database and its journal file, then rethrows the
        // original exception unchanged.
        QFile::remove(made);
        QFile::remove(made + QStringLiteral("-journal"));
        throw;
    }
    return counts;
}
