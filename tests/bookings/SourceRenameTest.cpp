/*
 * Tests the window that renames a booking source. Its cboWrong list holds the sources of desk
 * bookings (type P) with their counts, and cboRight holds the sources of all bookings with one
 * entry per booking type, so a source used by both kinds appears twice. Replace needs both choices
 * and a confirmation, then renames only the desk bookings it counted, journals each in dblog and
 * writes an audit note. Through OtherPc, a second PC working on the same file checks that a change
 * to the counted bookings, made between choosing and Replace, refuses the rename and leaves the
 * file untouched.
 */
#include "ToolsFixture.h"

#include "bookings/SourceCodeMT.h"
#include "support/SharedFile.h"

#include <QPushButton>

namespace {

// Text of each entry of the named combo, in list order.
QStringList entries(QDialog& d, const char* name)
{
    auto* combo = namedChild<QComboBox>(d, name);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    return shown;
}

// findText returns -1 for text not in the list, and index -1 leaves the combo with nothing chosen.
void choose(QDialog& d, const char* name, const QString& text)
{
    auto* combo = namedChild<QComboBox>(d, name);
    combo->setCurrentIndex(combo->findText(text));
}

TEST_F(ToolsTest, SourceRenameChangesDeskBookingsOnly)
{
    const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    QList<qint32> desk;
    // Five desk bookings of Agency, the ones a rename may change.
    for (int i = 0; i < 5; ++i)
        desk << addBooking(tom, {2024, 3, 4}, 1, QStringLiteral("W"), 0, QStringLiteral("P"), QStringLiteral("Agency"));
    // Three online Agency bookings, which the rename must leave alone.
    for (int i = 0; i < 3; ++i)
        addBooking(tom, {2024, 3, 4}, 1, QStringLiteral("W"), 0, QStringLiteral("N"), QStringLiteral("Agency"));
    addBooking(tom, {2024, 3, 4}, 1, QStringLiteral("W"), 0, QStringLiteral("N"), QStringLiteral("Web \"direct\""));
    // A desk booking with no source is listed in neither combo.
    addBooking(tom, {2024, 3, 4}, 1, QStringLiteral("W"), 0, QStringLiteral("P"), QString());
    // Clears the journal so the counts below see only what the rename writes.
    db().execute(QStringLiteral("delete from dblog"));

    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgSourceCodeMT"), [&](QDialog& d) {
        EXPECT_EQ(entries(d, "cboWrong"), QStringList({"Agency ( 5 )"}));
        EXPECT_EQ(entries(d, "cboRight"), QStringList({"Agency ( 3 )", "Agency ( 5 )", "Web \"direct\" ( 1 )"}));
        auto* replace = child<QPushButton>(d, "cmdReplace");
        // Replace with nothing chosen only names the missing choice.
        ui.expectMessage(QStringLiteral("Please select the item to be replaced."));
        replace->click();
        choose(d, "cboWrong", QStringLiteral("Agency ( 5 )"));
        ui.expectMessage(QStringLiteral("Please select the item that replaces \"Agency ( 5 )\""));
        replace->click();
        choose(d, "cboRight", QStringLiteral("Web \"direct\" ( 1 )"));
        // No at the confirmation writes nothing, as the journal count of 0 then checks.
        ui.expectMessage(QStringLiteral("Agency\r\n\r\nwith\r\n\r\n   Web \"direct\""), MsgAnswer::No);
        replace->click();
        EXPECT_EQ(count(QStringLiteral("select count(*) from dblog")), 0);
        ui.expectMessage(QStringLiteral("You have chosen to replace:"), MsgAnswer::Yes)
            .expectMessage(QStringLiteral("Replace has been successful"));
        replace->click();
        // After the rename the old entry is gone, and the five desk bookings are listed under the
        // new name.
        EXPECT_EQ(entries(d, "cboWrong"), QStringList({"Web \"direct\" ( 5 )"}));
        return int(QDialog::Rejected);
    });
    SourceCodeMT().initialise(main);
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking where source = 'Agency' and bookingtype = 'N'")), 3);
    // Six bookings: the five renamed desk bookings and the online one that already had the name.
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking where source = 'Web \"direct\"'")), 6);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where tablename = 'booking' and logtype = 'U'")), 5);
    // The journal of a renamed booking holds a single update.
    EXPECT_EQ(journal(QStringLiteral("booking"), desk.first()), QStringLiteral("U"));
    EXPECT_EQ(db().scalar(QStringLiteral("select notes from audit")).toString(),
              QStringLiteral("Source renamed (Old source (Agency) replaced with new source (Web \"direct\"))"));
}

// Two PCs on one file: the rename writes the source of the desk bookings the
// list counted ("Agency ( 5 )"), so one come in, gone or given another source
// on the other PC meanwhile refuses it (the one message, nothing written);
// the lists then show the sources as they are, still chosen, and Replace
// goes through. Online bookings of the same source, the counted bookings'
// other columns and the online key the synchronisation gives them are no
// such change: the rename is stored and keeps them.
TEST_F(ToolsTest, SourceRenameIsRefusedExactlyWhenTheBookingsItCountedChanged)
{
    // The lowest-keyed desk booking of Agency, one of the five the list counts.
    const QString first =
        QStringLiteral("(select min(bbbookingid) from booking where bookingtype = 'P' and source = 'Agency')");
    struct Case {
        const char* name;
        QString sql;
        const char* listed;  // refused: the old source's entry after the refusal, "" when it is gone
        int renamed;         // desk bookings that bear the new source in the end
        const char* kept;    // true (1) once the rename is stored: the other PC's change is still there
    };
    // Each case is one change the other PC makes. For renamed, the five counted bookings plus the
    // one Walk-in desk booking give 6. A new desk Agency booking makes 7, one moved or deleted
    // leaves 5, and the source renamed away leaves only the Walk-in one.
    const std::vector<Case> cases = {
        {"an online booking of that source",
         QStringLiteral("insert into booking (bookingtype, source) values ('N', 'Agency')"), nullptr, 6,
         "select count(*) = 4 from booking where bookingtype = 'N' and source = 'Agency'"},
        {"a counted booking's status", QStringLiteral("update booking set status = 'C' where bbbookingid = ") + first,
         nullptr, 6, "select count(*) = 1 from booking where status = 'C' and source = 'Walk-in'"},
        {"a new desk booking of that source",
         QStringLiteral("insert into booking (bookingtype, source) values ('P', 'Agency')"), "Agency ( 6 )", 7,
         nullptr},
        {"a counted booking given another source",
         QStringLiteral("update booking set source = 'Phone' where bbbookingid = ") + first, "Agency ( 4 )", 5,
         "select count(*) = 1 from booking where source = 'Phone'"},
        {"a counted booking cancelled", QStringLiteral("delete from booking where bbbookingid = ") + first,
         "Agency ( 4 )", 5, nullptr},
        {"the source renamed", QStringLiteral("update booking set source = 'Agents' where source = 'Agency'"), "", 1,
         nullptr},
        {"the synchronisation's online key",
         QStringLiteral("update booking set bookingid = 900 where bbbookingid = ") + first, nullptr, 6,
         "select count(*) = 1 from booking where bookingid = 900 and source = 'Walk-in'"},
    };
    const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same nine bookings, with none left over from the case before.
        db().execute(QStringLiteral("delete from booking"));
        for (int i = 0; i < 5; ++i)
            addBooking(tom, {2024, 3, 4}, 1, QStringLiteral("W"), 0, QStringLiteral("P"), QStringLiteral("Agency"));
        for (int i = 0; i < 3; ++i)
            addBooking(tom, {2024, 3, 4}, 1, QStringLiteral("W"), 0, QStringLiteral("N"), QStringLiteral("Agency"));
        addBooking(tom, {2024, 3, 4}, 1, QStringLiteral("W"), 0, QStringLiteral("P"), QStringLiteral("Walk-in"));
        // other.act runs the case's SQL as the other PC; after a refusal the file must equal
        // other.before().
        OtherPc other(db());
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgSourceCodeMT"), [&](QDialog& d) {
            choose(d, "cboWrong", QStringLiteral("Agency ( 5 )"));
            choose(d, "cboRight", QStringLiteral("Walk-in ( 1 )"));
            // The change lands after the lists were counted and both entries chosen, just before
            // Replace.
            other.act({c.sql});
            auto* replace = child<QPushButton>(d, "cmdReplace");
            // A separate script for the messages Replace raises, so inner.done checks that they
            // all came.
            ScriptedUi inner;
            inner.expectMessage(QStringLiteral("You have chosen to replace:"), MsgAnswer::Yes);
            inner.expectMessage(c.listed ? QStringLiteral("was changed or removed on another PC")
                                         : QStringLiteral("Replace has been successful"));
            replace->click();
            EXPECT_TRUE(inner.done());
            if (!c.listed)
                return int(QDialog::Rejected);
            // A refusal writes nothing, so the file equals other.before().
            EXPECT_EQ(fileContents(db()), other.before());
            // After a refusal the lists are read again. The old entry shows its new count, or is
            // empty when the source is gone, and the new source stays chosen.
            EXPECT_EQ(child<QComboBox>(d, "cboWrong")->currentText(), QLatin1String(c.listed));
            EXPECT_EQ(child<QComboBox>(d, "cboRight")->currentText(), QStringLiteral("Walk-in ( 1 )"));
            // With the old source gone there is nothing to retry.
            if (!*c.listed)
                return int(QDialog::Rejected);
            ScriptedUi again;
            again.expectMessage(QStringLiteral("You have chosen to replace:"), MsgAnswer::Yes)
                .expectMessage(QStringLiteral("Replace has been successful"));
            // The second Replace renames the bookings as they now are.
            replace->click();
            EXPECT_TRUE(again.done());
            return int(QDialog::Rejected);
        });
        SourceCodeMT().initialise(main);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(count(QStringLiteral("select count(*) from booking where bookingtype = 'P' and source = 'Walk-in'")),
                  c.renamed);
        if (c.kept) {
            EXPECT_EQ(count(QLatin1String(c.kept)), 1);
        }
    }
}

TEST_F(ToolsTest, SourceRenameWithoutSourcesSaysSoAndCannotReplace)
{
    ScriptedUi ui;
    // The message comes before the window opens, and the window then has Replace disabled.
    ui.expectMessage(QStringLiteral("No Source items were found."));
    ui.expectModal(QStringLiteral("dlgSourceCodeMT"), [&](QDialog& d) {
        EXPECT_FALSE(child<QPushButton>(d, "cmdReplace")->isEnabled());
        return int(QDialog::Rejected);
    });
    SourceCodeMT().initialise(main);
}

} // namespace
