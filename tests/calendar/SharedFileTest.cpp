#include "CalendarWindowFixture.h"
#include "ToolsFixture.h"

#include "app/StatusLists.h"
#include "calendar/CalendarEvent.h"
#include "calendar/ColourPicker.h"
#include "calendar/EventData.h"
#include "support/NamedChild.h"
#include "support/SharedFile.h"

#include <QComboBox>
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
    SharedCalendar()
    {
        loadStatuses(db());
        db().execute(QStringLiteral("insert into bbsetup (bbid, synchcounter) values (10001, 7)"));
    }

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

// The note window saves, or deletes, the note only as it showed it: the
// calendar's copy, whether the other PC changed the note before the window
// opened (after the calendar was drawn) or while it was open. It compares
// the note's line, dates and text and that it is still there; not its online
// key, which the other PC's synchronisation sets. Refused, the file is as the
// other PC left it and the calendar reads its notes again.
TEST_F(SharedCalendar, TheNoteWindowIsRefusedExactlyWhenTheNoteItShowedWasChanged)
{
    const QString market = QStringLiteral("insert into event (eventindex, fromdate, todate, eventnote) "
                                          "values (3, '2024-01-11 00:00:00', '2024-01-11 00:00:00', 'Market')");
    const QString expo = QStringLiteral("update event set todate = '2024-01-14 00:00:00', eventnote = 'Expo'");
    struct Case {
        const char* name;
        QString sql;
        bool refused;
        const char* button;
        bool beforeOpening;
        const char* kept;  // the other PC's change, still there after a save stored
    };
    const std::vector<Case> cases = {
        {"another note on the day line", market, false, "cmdOK", false, "eventnote = 'Market'"},
        {"another note on the day line", market, false, "cmdDelete", false, "eventnote = 'Market'"},
        {"new end date and text", expo, true, "cmdOK", false, nullptr},
        {"new end date and text before the window opened", expo, true, "cmdOK", true, nullptr},
        {"moved to another line", QStringLiteral("update event set eventindex = 3"), true, "cmdOK", false, nullptr},
        {"a new text", QStringLiteral("update event set eventnote = 'Expo'"), true, "cmdDelete", false, nullptr},
        {"deleted", QStringLiteral("delete from event"), true, "cmdOK", false, nullptr},
        {"deleted", QStringLiteral("delete from event"), true, "cmdDelete", false, nullptr},
        {"the synchronisation's online key", QStringLiteral("update event set eventid = 41"), false, "cmdOK", false,
         "eventid = 41 and eventnote = 'Fair, hall B'"},
        {"the synchronisation's online key", QStringLiteral("update event set eventid = 41"), false, "cmdDelete",
         false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.button);
        const EventData shown = drawnFair();
        OtherPc other(db());
        const auto act = [&] { other.act({c.sql}); };
        if (c.beforeOpening)
            act();
        const int redraws = main.redraws;
        pressAfter(shown, c.button, c.beforeOpening ? std::function<void()>([] {}) : act,
                   c.refused ? changedElsewhere : QString());
        ASSERT_FALSE(other.before().empty()) << "the other PC never acted";
        EXPECT_EQ(main.redraws, redraws + 1) << "the calendar reads its notes again";
        const bool deleting = QLatin1String(c.button) == QLatin1String("cmdDelete");
        if (c.refused) {
            EXPECT_EQ(fileContents(db()), other.before());
            continue;
        }
        EXPECT_EQ(count(QStringLiteral("select count(*) from event where bbeventid = ?"), {shown.BBEventID}),
                  deleting ? 0 : 1);
        if (!deleting) {
            EXPECT_EQ(db().scalar(QStringLiteral("select eventnote from event where bbeventid = ?"), {shown.BBEventID})
                          .toString(),
                      QStringLiteral("Fair, hall B"));
        }
        if (c.kept) {
            EXPECT_EQ(count(QStringLiteral("select count(*) from event where ") + QLatin1String(c.kept)), 1);
        }
    }
}

// Each status's colour is written back, so each must still be the one the
// window showed: its colours come from this PC's list, which another PC's
// save leaves behind. A status's description and the synchronisation's
// counter are no colour the window writes.
TEST_F(SharedCalendar, TheStatusColoursAreRefusedExactlyWhenAColourTheyWriteWasChanged)
{
    struct Case {
        const char* name;
        const char* sql;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"another status's description", "update status set description = 'Pencilled' where status = 'P'", false},
        {"another status's colour", "update status set red = 1, green = 2, blue = 3 where status = 'P'", true},
        {"a status removed", "delete from status where status = 'W'", true},
        {"the synchronisation's counter", "update bbsetup set synchcounter = 8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OtherPc other(db());
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgColourPicker"), [&](QDialog& d) {
            namedChild<QSlider>(d, "slRed")->setValue(10);
            other.act({QLatin1String(c.sql)});
            ScriptedUi inner;
            inner.expectMessage(QStringLiteral("Are you sure you want to save these colours?"), MsgAnswer::Yes);
            if (c.refused)
                inner.expectMessage(changedElsewhere);
            click(d, "cmdSave");
            EXPECT_TRUE(inner.done());
            if (c.refused) {
                EXPECT_TRUE(d.isVisible()) << "the window stays open";
                EXPECT_EQ(namedChild<QSlider>(d, "slRed")->value(), 10) << "with what was chosen";
            }
            return d.result();
        });
        ColourPicker().initialise(main);
        EXPECT_TRUE(ui.done());
        if (c.refused) {
            EXPECT_EQ(fileContents(db()), other.before());
        } else {
            EXPECT_EQ(count(QStringLiteral("select red from status where status = 'C'")), 10);
            EXPECT_NE(fileContents(db()), other.before());
        }
        // Stored or refused, this PC's list holds the colours as stored now.
        for (const QString& code : {QStringLiteral("C"), QStringLiteral("P")})
            EXPECT_EQ(getStatus(code).Red, count(QStringLiteral("select red from status where status = ?"), {code}));
        db().execute(QStringLiteral("update status set red = 85 where status = 'C'"));
        loadStatuses(db());
    }
}

// Refused once, the status colours open again on the colours as stored, and
// a save then goes through and keeps the other PC's colour.
TEST_F(SharedCalendar, StatusColoursReopenedAfterARefusalSaveWhatTheyShow)
{
    OtherPc other(db());
    other.act({QStringLiteral("update status set red = 1, green = 2, blue = 3 where status = 'P'")});
    const auto save = [&](const QString& refusal) {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgColourPicker"), [&](QDialog& d) {
            namedChild<QSlider>(d, "slRed")->setValue(10);
            ScriptedUi inner;
            inner.expectMessage(QStringLiteral("Are you sure you want to save these colours?"), MsgAnswer::Yes);
            if (!refusal.isEmpty())
                inner.expectMessage(refusal);
            if (refusal.isEmpty()) {
                // Reopened: the other PC's colour is the one shown.
                auto* status = namedChild<QComboBox>(d, "cboStatus");
                status->setCurrentIndex(status->findText(getStatus(QStringLiteral("P")).Description));
                EXPECT_EQ(namedChild<QSlider>(d, "slRed")->value(), 1);
                EXPECT_EQ(namedChild<QSlider>(d, "slBlue")->value(), 3);
            }
            click(d, "cmdSave");
            EXPECT_TRUE(inner.done());
            return d.isVisible() ? int(QDialog::Rejected) : d.result();
        });
        ColourPicker().initialise(main);
        EXPECT_TRUE(ui.done());
    };
    save(changedElsewhere);
    EXPECT_EQ(fileContents(db()), other.before());
    save({});
    EXPECT_EQ(count(QStringLiteral("select red from status where status = 'C'")), 10);
    EXPECT_EQ(count(QStringLiteral("select red + green + blue from status where status = 'P'")), 6);
}

// The main window's calendar: a note window refused because another PC
// changed the note opens again, from the calendar, on the note as stored,
// and saving or deleting it then goes through.
TEST_F(CalendarWindowTest, ADayNoteReopenedAfterARefusalShowsTheStoredNoteAndSaves)
{
    for (const char* button : {"cmdOK", "cmdDelete"}) {
        SCOPED_TRACE(button);
        db().execute(QStringLiteral("delete from event"));
        db().execute(QStringLiteral("insert into event (eventindex, fromdate, todate, eventnote) "
                                    "values (2, '2024-01-10 00:00:00', '2024-01-12 00:00:00', 'Fair')"));
        main->initialise();
        OtherPc other(db());
        const auto open = [&](const QString& shown, const QString& refusal) {
            ScriptedUi ui;
            ui.expectModal(QStringLiteral("dlgEvent"), [&](QDialog& d) {
                auto* text = namedChild<QLineEdit>(d, "txtEvent");
                EXPECT_EQ(text->text(), shown);
                if (other.before().empty())
                    other.act({QStringLiteral("update event set eventnote = 'Expo'")});
                text->setText(QStringLiteral("Expo, hall C"));
                ScriptedUi inner;
                if (QLatin1String(button) == QLatin1String("cmdDelete"))
                    inner.expectMessage(QStringLiteral("Delete this event?"), MsgAnswer::Yes);
                if (!refusal.isEmpty())
                    inner.expectMessage(refusal);
                namedChild<QPushButton>(d, button)->click();
                EXPECT_TRUE(inner.done());
                return d.isVisible() ? int(QDialog::Rejected) : d.result();
            });
            CalendarEvent editor;
            editor.initialise(*main, jan(11), 2, main->calendarView().eventAt(jan(11), 2));
            EXPECT_TRUE(ui.done());
        };
        open(QStringLiteral("Fair"), changedElsewhere);
        EXPECT_EQ(fileContents(db()), other.before());
        open(QStringLiteral("Expo"), {});
        const bool saving = QLatin1String(button) == QLatin1String("cmdOK");
        EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(eventnote) from event")).toString(),
                  saving ? QStringLiteral("Expo, hall C") : QString());
    }
}

} // namespace
