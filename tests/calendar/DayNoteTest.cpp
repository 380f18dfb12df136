/*
 * Exercises the day-note editor, CalendarEvent, which opens dlgEvent for a clicked date and
 * calendar line. With no cached note it inserts a new one (mode "I"), and with a cached note it
 * edits that one (mode "U"). Scripts fill the dialog and press OK, Cancel or Delete, while
 * ScriptedUi answers confirmations and records refusals. The tests then read the event table, the
 * dblog journal and the window's redraw count. Cases cover storing and journaling, refusals for
 * empty text, reversed dates and overlap on the same line, moving a note within its own range,
 * deletion, cancelling, and notes whose stored values cannot be read.
 */
#include "ToolsFixture.h"

#include "calendar/CalendarEvent.h"
#include "calendar/EventData.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>

namespace
{

using DayNoteTest = ToolsTest;

// Every case sits in January 2024, so only the day number varies; the 14th is a Sunday, as the
// title check expects.
const QDate jan(int day)
{
    return QDate(2024, 1, day);
}

// Fills the editor and presses OK; answers the dialog's result.
std::function<int(QDialog&)> enter(const QString& text, const QDate& from, const QDate& to)
{
    // Captures by value because the returned function runs later, inside the modal, after the
    // caller's arguments are gone.
    return [=](QDialog& d) {
        namedChild<QLineEdit>(d, "txtEvent")->setText(text);
        namedChild<QDateEdit>(d, "dpFrom")->setDate(from);
        namedChild<QDateEdit>(d, "dpTo")->setDate(to);
        namedChild<QPushButton>(d, "cmdOK")->click();
        // A refused OK leaves the dialog open, so Cancel is pressed to end the modal and let
        // initialise return.
        if (d.result() != QDialog::Accepted)
            namedChild<QPushButton>(d, "cmdCancel")->click();
        return d.result();
    };
}

EventData noteAt(Database& db, qint32 key)
{
    EventData e;
    // A failed fetch is recorded as a test failure, but the unfilled EventData is still returned.
    EXPECT_TRUE(e.fetch(db, key));
    return e;
}

TEST_F(DayNoteTest, NewNoteForTheNightClickedIsStoredWithoutTimeAndJournaled)
{
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgEvent"), [](QDialog& d) {
        // The title names the clicked night, and both pickers start on that night.
        EXPECT_EQ(namedChild<QGroupBox>(d, "frmDate")->title(), QStringLiteral("Event note for: Sun 14 Jan 2024"));
        EXPECT_EQ(namedChild<QDateEdit>(d, "dpFrom")->date(), jan(14));
        EXPECT_EQ(namedChild<QDateEdit>(d, "dpTo")->date(), jan(14));
        // Delete is hidden when no existing note was passed in.
        EXPECT_FALSE(namedChild<QPushButton>(d, "cmdDelete")->isVisible());
        namedChild<QLineEdit>(d, "txtEvent")->setText(QStringLiteral("Boda Núñez"));
        namedChild<QPushButton>(d, "cmdOK")->click();
        return d.result();
    });
    CalendarEvent editor;
    // nullptr for the cached note makes this a new note; 2 is the line it goes on.
    editor.initialise(main, jan(14), 2, nullptr);

    EXPECT_EQ(editor.mode(), QStringLiteral("I"));
    // The highest key is taken as the row just inserted.
    const qint32 key = db().scalar(QStringLiteral("select max(bbeventid) from event")).toInt();
    ASSERT_GT(key, 0);
    // Dates are stored with a 00:00:00 time, eventindex is the line passed to initialise, and the
    // non-ASCII text comes back unchanged.
    EXPECT_EQ(db().scalar(QStringLiteral("select fromdate || '|' || todate || '|' || eventindex || '|' || eventnote "
                                         "from event where bbeventid = ?"),
                          {key})
                  .toString(),
              QStringLiteral("2024-01-14 00:00:00|2024-01-14 00:00:00|2|Boda Núñez"));
    // Exactly one journal row of type 'U' records the new note's key.
    EXPECT_EQ(count(QStringLiteral(
                        "select count(*) from dblog where tablename = 'event' and bbtableid = ? and logtype = 'U'"),
                    {key}),
              1);
    EXPECT_EQ(main.redraws, 1);
}

TEST_F(DayNoteTest, RefusalsKeepTheEditorOpenAndWriteNothing)
{
    addNote(2, jan(10), jan(12), QStringLiteral("Fair"));
    struct Case {
        const char* what;
        QString text;
        QDate from, to;
        const char* message;
    } cases[] = {
        {"empty text", QString(), jan(14), jan(14), "You haven't entered any text."},
        {"dates reversed", QStringLiteral("x"), jan(15), jan(14), "From date cannot be bigger than the To date."},
        {"shares the 12th on the same line", QStringLiteral("x"), jan(12), jan(14), "overlap an event"},
        {"covers the note", QStringLiteral("x"), jan(1), jan(31), "overlap an event"},
    };
    // The third case shares only the 12th with Fair and is still refused, so both ends of a range
    // count when overlap is checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgEvent"), enter(c.text, c.from, c.to)).expectMessage(QLatin1String(c.message));
        CalendarEvent editor;
        editor.initialise(main, jan(14), 2, nullptr);
        // Every refusal is shown with the critical icon.
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Critical);
    }
    // Only Fair remains, so no refused entry was written.
    EXPECT_EQ(count(QStringLiteral("select count(*) from event")), 1);
    // Each overlap redraws the calendar: the note in the way may be one another PC wrote.
    EXPECT_EQ(main.redraws, 2);
}

TEST_F(DayNoteTest, OtherLinesEqualDatesAndBlankTextAreAccepted)
{
    addNote(2, jan(10), jan(12), QStringLiteral("Fair"));
    for (int line : {1, 3}) {
        ScriptedUi ui;
        // Three spaces pass the empty-text check: only text with no characters at all is refused.
        ui.expectModal(QStringLiteral("dlgEvent"), enter(QStringLiteral("   "), jan(12), jan(14)));
        CalendarEvent editor;
        editor.initialise(main, jan(12), qint16(line), nullptr);
    }
    // Both notes are stored with their spaces intact, and each save redraws once.
    EXPECT_EQ(count(QStringLiteral("select count(*) from event where eventnote = '   '")), 2);
    EXPECT_EQ(main.redraws, 2);
}

TEST_F(DayNoteTest, EditingMovesTheNoteWithinItsOwnRangeButNotOntoAnother)
{
    const qint32 fair = addNote(2, jan(10), jan(12), QStringLiteral("Fair"));
    addNote(2, jan(20), jan(22), QStringLiteral("Congress"));
    // The editor is handed a copy read before the edit, as the calendar would hold it.
    EventData cached = noteAt(db(), fair);

    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgEvent"), [](QDialog& d) {
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtEvent")->text(), QStringLiteral("Fair"));
        EXPECT_EQ(namedChild<QDateEdit>(d, "dpFrom")->date(), jan(10));
        EXPECT_TRUE(namedChild<QPushButton>(d, "cmdDelete")->isVisible());
        // The new range, the 11th to the 13th, overlaps Fair's old 10th to 12th; accepting it
        // shows the note's own row is left out of the overlap check.
        return enter(QStringLiteral("Fair (moved)"), jan(11), jan(13))(d);
    });
    CalendarEvent editor;
    editor.initialise(main, jan(11), 2, &cached);
    EXPECT_EQ(editor.mode(), QStringLiteral("U"));
    const EventData moved = noteAt(db(), fair);
    EXPECT_EQ(moved.FromDate.date(), jan(11));
    EXPECT_EQ(moved.ToDate.date(), jan(13));
    EXPECT_EQ(moved.EventNote, QStringLiteral("Fair (moved)"));
    // Still two rows: the edit updated Fair rather than adding a note.
    EXPECT_EQ(count(QStringLiteral("select count(*) from event")), 2);

    // The same ScriptedUi takes a second script: the 11th to the 20th shares the 20th with
    // Congress and is refused.
    ui.expectModal(QStringLiteral("dlgEvent"), enter(QStringLiteral("Fair"), jan(11), jan(20)))
        .expectMessage(QStringLiteral("overlap an event"));
    CalendarEvent again;
    again.initialise(main, jan(11), 2, &moved);
    // After the refusal Fair still ends on the 13th.
    EXPECT_EQ(noteAt(db(), fair).ToDate.date(), jan(13));
}

TEST_F(DayNoteTest, DeleteAsksFirstAndJournalsTheDeletion)
{
    const qint32 fair = addNote(3, jan(10), jan(12), QStringLiteral("Fair"));
    const EventData cached = noteAt(db(), fair);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgEvent"),
                   [](QDialog& d) {
                       auto* cmdDelete = namedChild<QPushButton>(d, "cmdDelete");
                       cmdDelete->click(); // answered No: still open
                       // Answering No keeps the row and leaves the result at 0.
                       EXPECT_EQ(d.result(), 0);
                       cmdDelete->click();
                       return d.result();
                   })
        .expectMessage(QStringLiteral("Delete this event?"), MsgAnswer::No)
        .expectMessage(QStringLiteral("Delete this event?"), MsgAnswer::Yes);
    CalendarEvent editor;
    editor.initialise(main, jan(12), 3, &cached);

    EXPECT_EQ(count(QStringLiteral("select count(*) from event")), 0);
    // The deletion is journaled with logtype 'D' against the removed key, and the calendar redraws
    // once.
    EXPECT_EQ(count(QStringLiteral(
                        "select count(*) from dblog where tablename = 'event' and bbtableid = ? and logtype = 'D'"),
                    {fair}),
              1);
    EXPECT_EQ(main.redraws, 1);
}

// A note another program damaged, as the calendar keeps it (left out of the
// drawing), opens from one of its days with the value that cannot be read
// empty; OK refuses while a day is still empty, then stores the whole note
// on the line double-clicked, which mends it, and its online key as none yet.
TEST_F(DayNoteTest, ADamagedNoteOpensWithTheValueEmptyAndOkStoresItWhole)
{
    struct Case {
        const char* column;
        const char* value;
        const char* emptyPicker;  // nullptr: both days shown
        bool textShown;
    } cases[] = {
        {"fromdate", "''", "dpFrom", true},
        {"fromdate", "'2024-02-30 00:00:00'", "dpFrom", true},
        {"todate", "1e20", "dpTo", true},
        {"todate", "'1e999'", "dpTo", true},
        {"eventindex", "'two'", nullptr, true},
        {"eventindex", "X'02'", nullptr, true},
        {"eventnote", "X'00'", nullptr, false},
        {"eventid", "'abc'", nullptr, true},
    };
    // Each case starts from one freshly added note and writes one raw SQL literal into one column,
    // giving a value of the wrong kind or out of range for that column.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value);
        db().execute(QStringLiteral("delete from event"));
        const qint32 fair = addNote(2, jan(10), jan(12), QStringLiteral("Fair"));
        // The value goes in unquoted, so the stored kind follows the literal: text, a real number
        // or a blob.
        db().execute(QStringLiteral("update event set %1 = %2").arg(QLatin1String(c.column), QLatin1String(c.value)));
        // Reading through getEvents, as the calendar does, still returns the damaged row.
        const RecordList<EventData> read = EventData::getEvents(db(), jan(8), jan(31));
        ASSERT_EQ(read.size(), 1);
        // The online key alone is no value the calendar leaves a note out for.
        EXPECT_EQ(read[0].readInFull(), QLatin1String(c.column) == QLatin1String("eventid"));
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgEvent"), [&](QDialog& d) {
            auto* from = namedChild<QDateEdit>(d, "dpFrom");
            auto* to = namedChild<QDateEdit>(d, "dpTo");
            auto* text = namedChild<QLineEdit>(d, "txtEvent");
            EXPECT_TRUE(namedChild<QPushButton>(d, "cmdDelete")->isVisible());
            // A picker is blank only when the case names it; an unreadable eventindex, eventnote
            // or eventid leaves both dates shown.
            for (QDateEdit* picker : {from, to})
                EXPECT_EQ(picker->text().trimmed().isEmpty(),
                          c.emptyPicker && picker->objectName() == QLatin1String(c.emptyPicker));
            // Only unreadable note text leaves the text box empty.
            EXPECT_EQ(text->text(), c.textShown ? QStringLiteral("Fair") : QString());
            text->setText(QStringLiteral("Fair, mended"));
            if (c.emptyPicker) {
                // Queued inside the script, so the message is expected at the moment OK is pressed
                // with a blank day.
                ui.expectMessage(QStringLiteral("The first or last day of this event could not be read. Please "
                                                "choose it."));
                namedChild<QPushButton>(d, "cmdOK")->click();
                EXPECT_NE(d.result(), int(QDialog::Accepted));
                // Puts back the day the note had, the 10th or the 12th, so every case ends with
                // the same stored row.
                namedChild<QDateEdit>(d, c.emptyPicker)
                    ->setDate(QLatin1String(c.emptyPicker) == QLatin1String("dpFrom") ? jan(10) : jan(12));
            }
            namedChild<QPushButton>(d, "cmdOK")->click();
            return d.result();
        });
        CalendarEvent editor;
        editor.initialise(main, jan(11), 3, &read[0]);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(db().scalar(QStringLiteral("select quote(eventid) || '|' || eventindex || '|' || fromdate || '|' || "
                                             "todate || '|' || eventnote from event where bbeventid = ?"),
                              {fair})
                      .toString(),
                  QStringLiteral("0|3|2024-01-10 00:00:00|2024-01-12 00:00:00|Fair, mended"));
        // Read again, the row counts as whole, so the save mended every column.
        EXPECT_TRUE(EventData::getEvents(db(), jan(8), jan(31)).front().readInFull());
    }
}

TEST_F(DayNoteTest, ADamagedNoteCanBeDeletedFromItsDay)
{
    const qint32 fair = addNote(2, jan(10), jan(12), QStringLiteral("Fair"));
    // A last day that cannot be read does not block deleting the note.
    db().execute(QStringLiteral("update event set todate = 'soon'"));
    const RecordList<EventData> read = EventData::getEvents(db(), jan(8), jan(31));
    ASSERT_EQ(read.size(), 1);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgEvent"), [](QDialog& d) {
                    namedChild<QPushButton>(d, "cmdDelete")->click();
                    return d.result();
                })
        .expectMessage(QStringLiteral("Delete this event?"), MsgAnswer::Yes);
    CalendarEvent editor;
    editor.initialise(main, jan(10), 2, &read[0]);
    EXPECT_EQ(count(QStringLiteral("select count(*) from event")), 0);
    // The damaged note is journaled as deleted, with logtype 'D', just as an undamaged one is.
    EXPECT_EQ(count(QStringLiteral(
                        "select count(*) from dblog where tablename = 'event' and bbtableid = ? and logtype = 'D'"),
                    {fair}),
              1);
}

TEST_F(DayNoteTest, CancelSavesNothing)
{
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgEvent"), [](QDialog& d) {
        namedChild<QLineEdit>(d, "txtEvent")->setText(QStringLiteral("never"));
        namedChild<QPushButton>(d, "cmdCancel")->click();
        return d.result();
    });
    CalendarEvent editor;
    editor.initialise(main, jan(14), 1, nullptr);
    // Text typed before Cancel leaves no row and asks for no redraw.
    EXPECT_EQ(count(QStringLiteral("select count(*) from event")), 0);
    EXPECT_EQ(main.redraws, 0);
}

} // namespace
