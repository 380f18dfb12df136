#pragma once

#include <QList>
#include <QString>

class AppContext;
class Database;
class RowAsRead;
class dlgPreferences;

// Preference codes kept in the database (table preference).
namespace PrefCode {
inline const QString DefaultGuests = QStringLiteral("DEFUSER");  // "1" or "2" adults
inline const QString PrintPayRef = QStringLiteral("PAYREF");     // "1", or no row
inline const QString CalendarOrientation = QStringLiteral("REPORT1");  // "P" or "L"
// The Emergency Synch access code, as a salted hash; no row, no full re-send.
inline const QString ResendCode = QStringLiteral("ResendCode");
} // namespace PrefCode

// The value of code as stored; empty when there is no row or its value is
// empty or blank.
QString readPreference(Database& db, const QString& code);
// Replaces the row of code by one holding value, in one transaction.
void writePreference(Database& db, const QString& code, const QString& value);

// The general preferences dialog, for administrators.
class Preferences {
public:
    // Shows the dialog modally; OK stores the settings in one transaction and
    // refreshes the context's preference cache. A typed Emergency Synch access
    // code replaces the stored one; left blank, the stored one stays.
    void initialise(AppContext& main);

private:
    static void readPreferences(Database& db, dlgPreferences& dialog);
    static void savePreferences(AppContext& main, dlgPreferences& dialog, const QList<RowAsRead>& shown);
};
