#pragma once

#include <QApplication>
#include <exception>

// The program's application object. Every event handler (menu, button, timer,
// a dialog's controls) is called from its notify, so this is the one place
// where an error that a handler lets out is caught: the guards of the
// abandoned action have rolled back on the way here, the person at the desk
// is told what failed, and the program goes on. Left uncaught, the error
// would end the process without a word. It never quits by itself when its
// last window goes: only the main window's accepted close ends the program.
class DeskApplication : public QApplication {
public:
    DeskApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Tells the person at the desk that an action failed, in the chosen language,
// with no busy pointer left on: a refusal in its own words; a database failure
// by its cause (the disk full, the file read-only or removed, another PC
// holding it too long...) and that the action was stopped and undone; any
// other error as stopped and undone. The technical detail (the error's text,
// the statement for a database failure; statements never carry bound values,
// so no key or password) follows in the box and goes to the log.
void reportError(const std::exception& error);
