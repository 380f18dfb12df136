#pragma once

#include <QString>

// A linked demo establishment: rooms, room types, rate sheets, clients and a
// booked diary around today, written into a fresh copy of the delivered database.
struct DemoOptions {
    int rooms = 8;
    int years = 1;
    unsigned seed = 1;
    qint16 bbid = 10001;
    // Desk users, so the program asks for a log-in: "Reception" (password
    // "desk", no cancelling rights) and "Manager" (password "manager", every right).
    bool users = false;
};

struct DemoCounts {
    int rooms = 0;
    int clients = 0;
    int bookings = 0;
    int nights = 0;
};

// Makes folder/QVbase.db and folder/qvconfig.ini (language and database set,
// so the program starts straight into the diary). Throws DbError on failure.
DemoCounts makeDemoFolder(const QString& folder, const DemoOptions& options);
// Fills an open database that holds the delivered tables.
class Database;
DemoCounts fillDemoDatabase(Database& db, const DemoOptions& options);
