#pragma once

#include <QDate>
#include <QList>

class Database;
class QComboBox;

// The rate codes a room may take for a stay, in the order the lists show
// them: the room type's default meal-plan rate, its other meal-plan rates,
// then the package rates of its room type and the whole packages that suit
// the stay's dates and length.
QList<qint32> getApplicableRates(Database& db, const QDate& arrival, const QDate& departure, qint32 bbRoomID);

// "Manual Rates" (0) and then the applicable rates by name; selects the
// current rate, or "Manual Rates" when it is not offered.
void fillRateList(Database& db, const QDate& arrival, const QDate& departure, QComboBox& list, qint32 bbRoomID,
                  qint32 currentRateID);

// "RACK" (0) and every rate sheet by code; selects the current one, or "RACK".
void fillRateSheetList(Database& db, QComboBox& list, qint32 currentRateSheetID);

// True when a rate sheet is priced in a currency other than the
// establishment's; a sheet without a currency code does not count.
bool hasForeignRateSheets(Database& db);
