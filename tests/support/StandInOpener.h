#pragma once

#include <QString>

// A stand-in for the desktop's opener (xdg-open), run for real with the
// file's path while this lives; the opener the fixture recorded with is off
// meanwhile and the desktop's own comes back afterwards.
class StandInOpener
{
public:
    explicit StandInOpener(const QString& program);
    ~StandInOpener();
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    // Writes into folder a program that takes the file and gives up a moment
    // later, as xdg-open does when no program shows the file type (exit
    // status 3). It leaves its own path with ".ran" added once it has run.
    static QString givingUp(const QString& folder);
};
