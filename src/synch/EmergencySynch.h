#pragma once

#include "app/Preferences.h"

#include <QString>

class AppContext;
class Database;
class dlgEmergencySynch;

// The access-code prompt in front of the full re-send. The code is kept in the
// database as a salted hash (preference ResendCode), never in the clear and
// never in qvconfig.ini; each wrong try makes the next one wait longer.
class EmergencySynch {
public:
    static inline const QString PrefCode = ::PrefCode::ResendCode;

    // Shows the prompt modally and returns when it closes.
    void initialise(AppContext& main);
    bool GoodPassword() const { return m_goodCode; }

    // Stores the code's hash; an empty code removes it (no full re-send then).
    static void setAccessCode(Database& db, const QString& code);

    // Seconds cmdOK stays disabled after the n-th wrong try in a row.
    static int lockoutSeconds(int wrongTries);

private:
    // The OK button: true, and the prompt closes, for the right code.
    bool tryCode(const QString& typed);

    AppContext* m_main = nullptr;
    dlgEmergencySynch* m_dialog = nullptr;
    bool m_goodCode = false;
    int m_wrongTries = 0;
};
