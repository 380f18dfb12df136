#pragma once

#include <QString>
#include <memory>

class QCommandLineParser;

// A linked demo establishment: rooms, room types, rate sheets, clients and a
// booked diary around today, written into a fresh copy of the delivered
// database; the weeks around today also hold the accounts, documents,
// payments, extras, cancellations and day notes the front desk would have made.
struct DemoOptions {
    int rooms = 8;
    int years = 1;
    unsigned seed = 1;
    qint16 bbid = 10001;
    // Desk users, so the program asks for a log-in: "Reception" (password
    // "desk", no cancelling rights) and "Manager" (password "manager", every right).
    bool users = false;
    // The weeks around today as the front desk makes them (accounts, money,
    // documents); off for a caller that adds its own accounts.
    bool deskWeeks = true;
};

struct DemoCounts {
    int rooms = 0;
    int clients = 0;
    int bookings = 0;
    int nights = 0;
    int accounts = 0;
    int invoices = 0;
    int payments = 0;
    int extras = 0;
    int cancelled = 0;
};

// The demo's size on a tool's command line: --rooms, --years and --seed,
// with the tool's own defaults.
void addDemoOptions(QCommandLineParser& parser, int rooms, int years);
void readDemoOptions(const QCommandLineParser& parser, DemoOptions& options);

// Makes folder/QVbase.db and folder/qvconfig.ini (language and database set,
// so the program starts straight into the diary). Throws DbError or
// WriteFailed on failure, and then leaves no QVbase.db behind.
DemoCounts makeDemoFolder(const QString& folder, const DemoOptions& options);
// Fills an open database that holds the delivered tables. The connection is
// lent to the program's own context while the desk's weeks are made, and is
// back in place when this returns or throws.
class Database;
DemoCounts fillDemoDatabase(std::unique_ptr<Database>& db, const DemoOptions& options);
