#pragma once

class Database;

// Picks one of the numbered databases of the configuration (Database1 and up).
class ChooseDB {
public:
    // On entry the open database's number; after initialise the chosen one,
    // or still the number passed in when nothing was chosen.
    int DBNumber = 0;

    // Lists the configured databases with the current one selected and shows
    // the chooser modally. No numbered database: a message, no window.
    void initialise(int currentDBNumber);
};

// True when the database has no setup row yet, that is it has never been
// linked to an establishment's online account.
bool setupMissing(Database& db);
