#pragma once

#include <QApplication>
#include <exception>

// The program's application object. Every handler the program gives Qt runs
// guarded (platform/Guarded), and this object installs reportError as what
// the guard reports through: the guards of the abandoned action have rolled
// back on the way there, the person at the desk is told what failed, and the
// program goes on. Its notify catches what would still get past a handler,
// the last net before the error ended the process without a word. It never
// quits by itself when its last window goes: only the main window's accepted
// close ends the program.
class DeskApplication : public QApplication {
public:
    DeskApplication(int& argc, char** argv);
    ~DeskApplication() override;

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
