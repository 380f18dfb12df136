#include "ToolsFixture.h"

#include "app/StatusLists.h"
#include "calendar/CalendarEvent.h"
#include "calendar/ColourPicker.h"
#include "calendar/EventData.h"
#include "support/NamedChild.h"
#include "support/SharedFile.h"

#include <QLineEdit>
#include <QSlider>

namespace
{

const QString changedElsewhere = QStringLiteral("was changed or removed on another PC");

// Two front-desk PCs on one file: the calendar of this one shows the fair
// from 10 to 12 January on the weekday line, as it read it when drawn.
class SharedCalendar : public ToolsTest
{
protected:
    SharedCalendar() { loadStatuses(db()); }

    // The note as the calendar read it when it was drawn.
    EventData drawnFair()
    {
        db().execute(QStringLiteral("delete from event"));
        const qint32 key = addNote(2, QDate(2024, 1, 10), QDate(2024, 1, 12), QStringLiteral("Fair"));
        EventData note;
        EXPECT_TRUE(note.fetch(db(), key));
        return note;
    }
    // Opens the note window on the calendar's copy of the fair, lets the
    // other PC act, and presses button (answering the delete question Yes).
    void pressAfter(const EventData& shown, const char* button, const std::function<void()>& otherActs,
                    const QString& message = {})
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgEvent"), [&](QDialog& d) {
            auto* text = namedChild<QLineEdit>(d, "txtEvent");
            text->setText(QStringLiteral("Fair, hall B"));
            otherActs();
            ScriptedUi inner;
            if (QLatin1String(button) == QLatin1String("cmdDelete"))
                inner.expectMessage(QStringLiteral("Delete this event?"), MsgAnswer::Yes);
            if (!message.isEmpty())
                inner.expectMessage(message);
            click(d, button);
            EXPECT_TRUE(inner.done());
            if (!message.isEmpty()) {
                EXPECT_TRUE(d.isVisible()) << "the window stays open";
                EXPECT_EQ(text->text(), QStringLiteral("Fair, hall B")) << "with what was typed";
            }
            return d.result();
        });
        CalendarEvent editor;
        editor.initialise(main, QDate(2024, 1, 11), 2, &shown);
        EXPECT_TRUE(ui.done());
    }
};

// The note window saves, or deletes, only the note as it showed it: the
// calendar's copy, whether the other PC changed the note before the window
// opened (after the calendar was drawn) or while it was open. Refused, the
// file is as the other PC left it.
TEST_F(SharedCalendar, AStaleNoteWindowIsRefusedAndWritesNothing)
{
    struct Case {
        const char* name;
        const char* button;
        bool beforeOpening;
        const char* sql;
    };
    const std::vector<Case> cases = {
        {"new end date and text", "cmdOK", false, "update event set todate = '2024-01-14 00:00:00', eventnote = 'Expo'"},
        {"new end date and text before the window opened", "cmdOK", true,
         "update event set todate = '2024-01-14 00:00:00', eventnote = 'Expo'"},
        {"moved to another line", "cmdOK", false, "update event set eventindex = 3"},
        {"deleted", "cmdOK", false, "delete from event"},
        {"delete after a new text", "cmdDelete", false, "update event set eventnote = 'Expo'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EventData shown = drawnFair();
        OtherPc other(db());
        const auto act = [&] { other.act({QLatin1String(c.sql)}); };
        if (c.beforeOpening)
            act();
        pressAfter(shown, c.button, c.beforeOpening ? std::function<void()>([] {}) : act, changedElsewhere);
        ASSERT_FALSE(other.before().empty()) << "the other PC never acted";
        EXPECT_EQ(fileContents(db()), other.before());
    }
}

// The online key the other PC's synchronisation gives the note is no change
// the window would write back: the save is stored and keeps it.
TEST_F(SharedCalendar, ASaveWithNoChangeElsewhereIsStored)
{
    const EventData shown = drawnFair();
    OtherPc other(db());
    pressAfter(shown, "cmdOK", [&] { other.act({QStringLiteral("update event set eventid = 41")}); });
    EXPECT_EQ(count(QStringLiteral("select count(*) from event where eventid = 41 and eventnote = 'Fair, hall B'")), 1);
}

// The status colours the window shows come from this PC's list; a colour
// changed on another PC since is not put back by a save.
TEST_F(SharedCalendar, StaleStatusColoursAreRefused)
{
    OtherPc other(db());
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgColourPicker"), [&](QDialog& d) {
        namedChild<QSlider>(d, "slRed")->setValue(10);
        other.act({QStringLiteral("update status set red = 1, green = 2, blue = 3 where status = 'P'")});
        ScriptedUi inner;
        inner.expectMessage(QStringLiteral("Are you sure you want to save these colours?"), MsgAnswer::Yes);
        inner.expectMessage(changedElsewhere);
        click(d, "cmdSave");
        EXPECT_TRUE(inner.done());
        EXPECT_TRUE(d.isVisible()) << "the window stays open";
        EXPECT_EQ(namedChild<QSlider>(d, "slRed")->value(), 10) << "with what was chosen";
        return d.result();
    });
    ColourPicker().initialise(main);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(fileContents(db()), other.before());
    EXPECT_EQ(getStatus(QStringLiteral("P")).Red, 1) << "this PC's list now holds the stored colours";
}

} // namespace
