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

// Tells the person at the desk that an action failed: a critical message with
// the error's own text (statements never carry bound values, so no key or
// password), titled with the program's name, and no busy pointer left on.
void reportError(const std::exception& error);
