#pragma once

#include "app/LanguageSubscription.h"
#include "app/RowAsRead.h"
#include "calendar/EventData.h"

#include <QDate>
#include <QString>
#include <memory>

class AppContext;
class dlgEvent;

// The day-note editor behind a double click on one of the calendar's three
// header lines. Notes of one line never share a day; notes of different lines may.
class CalendarEvent
{
public:
    CalendarEvent();
    ~CalendarEvent();

    // cached is the note the calendar shows on that night and line (edited
    // then), nullptr for a new note. Returns when the editor has closed.
    void initialise(AppContext& main, const QDate& night, qint16 line, const EventData* cached);

    // "I" new note, "U" existing note; fixed when the editor opens.
    const QString& mode() const { return m_mode; }

private:
    void cmdOK_Click();
    void cmdDelete_Click();
    // True when the dates share a day with another note of the line.
    bool overlaps();
    void saveEvent();

    AppContext* m_main = nullptr;
    dlgEvent* m_dialog = nullptr;
    QDate m_night;
    qint16 m_line = 0;
    QString m_mode;
    EventData m_note;
    RowAsRead m_shown;  // the note as the window showed it; nothing for a new one
    std::unique_ptr<LanguageSubscription> ml_RuntimeSupport;
};
