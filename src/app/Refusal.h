#pragma once

#include <QDate>
#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

class AppContext;

// A desk action refused by a check made inside its write-locked transaction:
// what the window showed was changed on another PC. It is thrown inside the
// transaction, so everything has rolled back by the time it is caught, and
// only then does anyone see its message (no box waits while the file is locked).
class Refusal : public std::runtime_error
{
public:
    Refusal(const QString& text, const QString& title);
    QString text;
    QString title;
    // A room found taken: this PC's calendar reads these nights again.
    qint32 roomID = 0;
    QDate arrival;
    QDate leaving;
};

// The refusal of a room that another booking occupies on a night from arrival
// to the day before leaving, with the text given (a path's own), or, when text
// is empty, one that names the room and the dates.
Refusal roomTaken(AppContext& main, qint32 roomID, const QDate& arrival, const QDate& leaving, const QString& text = {},
                  const QString& title = {});

// The refusal of a save whose rows were changed or removed on another PC
// after the window read them: the one message, or text, under the one title.
Refusal changedElsewhere(const QString& text = {});

// The message for a save whose row was changed or removed on another PC.
void showChangedElsewhere();

// What an error says to the person at the desk, in the chosen language: the
// string table's sentence for an amount that cannot be worked out exactly, a
// refusal's own words, the "changed on another PC" message for a row gone,
// the cause of a database or file-writing failure followed by its technical
// detail (app/FailureText), else the error's own text. A window that catches
// an error to put its own words (what was not done) before it shows it.
QString errorText(const std::exception& error);

// Runs a desk action whose checks and writes share one transaction inside it.
// A Refusal, a RecordGone (a row it saves has gone meanwhile) or a
// NightsKeptForUnreadLeg (a move onto nights that may be a leg's whose room
// cannot be read) is caught once everything has rolled back: the calendar
// reads the nights of a taken room again, then the message is shown. False
// when the action was refused.
bool storeOrRefuse(AppContext& main, const std::function<void()>& action);
