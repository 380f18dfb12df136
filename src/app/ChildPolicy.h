#pragma once

#include <QString>

class Database;

// The establishment's child age bands, as the booking forms caption them.
class ChildPolicy {
public:
    qint16 LowerLimit = 0;
    qint16 ChildAge1 = 0;  // below 1: no first band
    qint16 ChildAge2 = 0;  // below 1: no second band
    QString AgeCategory1;  // e.g. "2-12", set only when there is a first band
    QString AgeCategory2;  // e.g. "13-17", set only when there is a second band

    // Reads the bands from the establishment setup.
    void fetchChildPolicy(Database& db);
};
