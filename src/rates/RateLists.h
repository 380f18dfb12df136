#pragma once

#include <QDate>
#include <QList>

class Database;
class QComboBox;
class UnreadRows;

// The rate codes a room may take for a stay, in the order the lists show
// them: the room type's default meal-plan rate, its other meal-plan rates,
// then the package rates of its room type and the whole packages that suit
// the stay's dates and length. A meal-plan rate whose meal plan cannot be
// read (damaged, or written by another program) is left out, and a default
// meal plan that cannot be read, or may be the one left out, is not told
// (*defaultKnown false; the first rate is then no default): each is noted in
// unread, for the window to name once.
QList<qint32> getApplicableRates(Database& db, const QDate& arrival, const QDate& departure, qint32 bbRoomID,
                                 UnreadRows& unread, bool* defaultKnown = nullptr);

// "Manual Rates" (0) and then the applicable rates by name; selects the
// current rate, or "Manual Rates" when it is not offered. What could not be
// read is noted in unread, as getApplicableRates notes it. False when the
// room type's default meal plan cannot be read, so that the first rate
// listed is not its default.
bool fillRateList(Database& db, const QDate& arrival, const QDate& departure, QComboBox& list, qint32 bbRoomID,
                  qint32 currentRateID, UnreadRows& unread);

// "RACK" (0) and every rate sheet by code; selects the current one, or "RACK".
void fillRateSheetList(Database& db, QComboBox& list, qint32 currentRateSheetID);

// True when a rate sheet is priced in a currency other than the
// establishment's; a sheet without a currency code does not count.
bool hasForeignRateSheets(Database& db);
