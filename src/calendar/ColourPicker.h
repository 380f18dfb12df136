#pragma once

#include "app/RowAsRead.h"
#include "app/Status.h"

#include <QList>

class AppContext;
class Database;
class dlgColourPicker;

// The seven built-in status colours, in the order Restore writes them.
const QList<Status>& defaultStatusColours();

// Writes the red, green and blue parts of each status by its code, in one transaction.
void saveStatusColours(Database& db, const QList<Status>& colours);

// The status colour window (Ctrl+P on the calendar): three sliders per status
// on working copies; Save writes them all, Restore writes the built-in colours.
class ColourPicker
{
public:
    void initialise(AppContext& main);

private:
    void loadStatusColours();
    void showStatus();
    void showColour();
    void keepCurrent();
    void cboStatus_Click();
    void cmdSave_Click();
    void restoreDefaults();

    AppContext* m_main = nullptr;
    dlgColourPicker* m_dialog = nullptr;
    QList<Status> m_colours;
    // Each status's colour as the window showed it, for Save to find still so.
    QList<RowAsRead> m_shownColours;
    int m_current = 0;
    bool m_shown = false;
};
