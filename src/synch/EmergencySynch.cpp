/*
 * Checks a typed access code against the salted hash stored in the database, and reports a match
 * through m_goodCode. initialise runs the modal prompt and holds a pointer to it only while it is
 * open. Each OK click goes to tryCode, which either accepts the dialog or counts a wrong try,
 * clears the field and disables OK for a delay that grows with each try.
 */
#include "synch/EmergencySynch.h"

#include "app/AppContext.h"
#include "app/Preferences.h"
#include "platform/Guarded.h"
#include "platform/PasswordHash.h"
#include "platform/Ui.h"
#include "synch/dlgEmergencySynch.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

void EmergencySynch::setAccessCode(Database& db, const QString& code)
{
    writePreference(db, PrefCode, code.isEmpty() ? QString() : PasswordHash::hashForStorage(code));
}

int EmergencySynch::lockoutSeconds(int wrongTries)
{
    if (wrongTries <= 0)
        return 0;
    // The delay doubles from one second: tries 1 to 5 give 1, 2, 4, 8 and 16; from the sixth try
    // on, 1 << 5 is 32, which is capped at 30.
    return std::min(1 << std::min(wrongTries - 1, 5), 30);
}

bool EmergencySynch::tryCode(const QString& typed)
{
    const QString stored = m_main && m_main->hasDB() ? readPreference(m_main->DB(), PrefCode) : QString();
    // Only a hash counts: a code left in the clear by hand is not accepted.
    if (PasswordHash::isHash(stored) && PasswordHash::verify(stored, typed)) {
        m_goodCode = true;
        if (m_dialog)
            m_dialog->accept();
        return true;
    }
    ++m_wrongTries;
    Ui::msgBox(QStringLiteral("Incorrect password."), MsgButtons::OK, MsgIcon::Critical,
               QStringLiteral("Incorrect password"));
    if (m_dialog) {
        // Guessing is slowed down: the button waits longer after each wrong try.
        m_dialog->txtPassword->clear();
        m_dialog->cmdOK->setEnabled(false);
        // The callback tests this guarded pointer, so it does nothing if the button is gone.
        QPointer<QPushButton> button = m_dialog->cmdOK;
        QTimer::singleShot(lockoutSeconds(m_wrongTries) * 1000, button, guarded([button] {
                               if (button)
                                   button->setEnabled(true);
                           }));
    }
    return false;
}

void EmergencySynch::initialise(AppContext& main)
{
    m_main = &main;
    m_goodCode = false;
    dlgEmergencySynch dialog;
    m_dialog = &dialog;
    connectGuarded(dialog.cmdOK, &QPushButton::clicked, &dialog, [this] { tryCode(m_dialog->txtPassword->text()); });
    Ui::runModal(dialog);
    // The dialog lives only in this frame, so the pointer is cleared before it goes.
    m_dialog = nullptr;
}
