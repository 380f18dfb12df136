/*
 * Drives the colour picker dialog through ScriptedUi, which runs a scripted body when the named
 * modal opens and answers queued confirmations in order. Each case then checks the status table
 * and the fixture window's redraw count. The fixture loads the status list from its database when
 * it is built, and its helpers read each stored colour back as an "r,g,b" string, move all three
 * sliders, and find a status's row in the combo. The cases cover edits kept per status until
 * Cancel, Save and Restore each behind a confirmation, colours that cannot be read, and a status
 * code that holds quotes.
 */
#include "ToolsFixture.h"

#include "app/StatusLists.h"
#include "calendar/ColourPicker.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QSlider>

namespace
{

class ColourPickerTest : public ToolsTest
{
protected:
    // Loading here means getStatusCodeAt and getStatus answer from this test's database before any
    // dialog opens.
    ColourPickerTest() { loadStatuses(db()); }

    QString stored(const QString& code)
    {
        // Joining the three parts with commas lets one string compare a whole colour, e.g.
        // "85,185,255" for C as loaded.
        return db()
            .scalar(QStringLiteral("select red || ',' || green || ',' || blue from status where status = ?"), {code})
            .toString();
    }
    QString allStored()
    {
        QStringList out;
        // The seven codes in this fixed order; the expected strings in the Save and Restore cases
        // list their colours in the same order.
        for (const char* c : {"C", "O", "P", "R", "S", "U", "W"})
            out << stored(QLatin1String(c));
        return out.join(QLatin1Char(' '));
    }
    static void setRgb(QDialog& d, int r, int g, int b)
    {
        namedChild<QSlider>(d, "slRed")->setValue(r);
        namedChild<QSlider>(d, "slGreen")->setValue(g);
        namedChild<QSlider>(d, "slBlue")->setValue(b);
    }
    // Assumes the combo lists statuses in the order getStatusCodeAt indexes them, so row i maps to
    // status i; gives -1 when no row matches.
    static int position(QDialog& d, const QString& code)
    {
        for (int i = 0; i < namedChild<QComboBox>(d, "cboStatus")->count(); ++i)
            if (getStatusCodeAt(qint16(i)) == code)
                return i;
        return -1;
    }
};

TEST_F(ColourPickerTest, SlidersShowAtOnceAndWorkingCopiesAreKeptUntilCancel)
{
    // A snapshot of every stored colour, so the case can show that Cancel writes nothing.
    const QString before = allStored();
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgColourPicker"), [&](QDialog& d) {
        auto* cboStatus = namedChild<QComboBox>(d, "cboStatus");
        auto* slRed = namedChild<QSlider>(d, "slRed");
        auto* txtBlue = namedChild<QLineEdit>(d, "txtBlue");
        EXPECT_EQ(getStatusCodeAt(qint16(cboStatus->currentIndex())), QStringLiteral("C"));
        // C opens with its loaded colour, red 85 and blue 255, shown in both slider and text box.
        EXPECT_EQ(slRed->value(), 85);
        EXPECT_EQ(txtBlue->text(), QStringLiteral("255"));
        setRgb(d, 10, 20, 30);
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtRed")->text(), QStringLiteral("10"));
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtGreen")->text(), QStringLiteral("20"));
        // Moving a slider updates its text box and the preview frame at once, with no Apply step.
        EXPECT_EQ(namedChild<QFrame>(d, "picColour")->palette().color(QPalette::Window), QColor(10, 20, 30));
        cboStatus->setCurrentIndex(position(d, QStringLiteral("U")));
        // U shows its own colour, and going back to C shows the 10,20,30 set earlier: each status
        // keeps its working copy while the dialog is open.
        EXPECT_EQ(slRed->value(), 200);
        cboStatus->setCurrentIndex(position(d, QStringLiteral("C")));
        EXPECT_EQ(slRed->value(), 10);
        EXPECT_EQ(txtBlue->text(), QStringLiteral("30"));
        namedChild<QPushButton>(d, "cmdCancel")->click();
        return d.result();
    });
    ColourPicker().initialise(main);
    // Cancel writes no row and asks for no redraw, though C's colour was changed in the dialog.
    EXPECT_EQ(allStored(), before);
    EXPECT_EQ(main.redraws, 0);
}

TEST_F(ColourPickerTest, SaveWritesEveryStatusAndTheCalendarUsesThem)
{
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgColourPicker"),
                   [&](QDialog& d) {
                       auto* cmdSave = namedChild<QPushButton>(d, "cmdSave");
                       setRgb(d, 1, 2, 3);
                       namedChild<QComboBox>(d, "cboStatus")->setCurrentIndex(position(d, QStringLiteral("W")));
                       setRgb(d, 4, 5, 6);
                       cmdSave->click(); // No
                       // The first confirmation is answered No, so Save leaves the dialog open
                       // with result 0 and nothing written.
                       EXPECT_EQ(d.result(), 0);
                       cmdSave->click();
                       return d.result();
                   })
        .expectMessage(QStringLiteral("Are you sure you want to save these colours?"), MsgAnswer::No)
        .expectMessage(QStringLiteral("Are you sure you want to save these colours?"), MsgAnswer::Yes);
    ColourPicker().initialise(main);
    // C holds 1,2,3 and W holds 4,5,6 from their working copies; every other status is written
    // back with its loaded colour.
    EXPECT_EQ(allStored(), QStringLiteral("1,2,3 205,60,100 255,220,255 255,180,255 170,220,130 200,200,200 4,5,6"));
    // Save also updates the in-memory status list, so W's new colour is seen without a reload;
    // exactly one redraw follows.
    EXPECT_EQ(getStatus(QStringLiteral("W")).colour(), QColor(4, 5, 6));
    EXPECT_EQ(main.redraws, 1);
}

// A colour part its field cannot hold (70000, -70000) or that is no number
// counts 0 and names its status, never ends the loading; the picker shows it
// as 0 and Save writes the colour chosen over it.
TEST_F(ColourPickerTest, AColourThatCannotBeReadShowsAs0AndSaveMendsIt)
{
    // Two values too large for the colour field, one each way, and one that is text; each is
    // written into C's green only.
    for (const char* damaged : {"70000", "-70000", "'abc'"}) {
        SCOPED_TRACE(damaged);
        // %1 goes into the SQL unquoted, so 'abc' is stored as text while the other two are stored
        // as numbers.
        db().execute(QStringLiteral("update status set red = 85, green = %1, blue = 255 where status = 'C'")
                         .arg(QLatin1String(damaged)));
        ASSERT_NO_THROW(loadStatuses(db()));
        // Only C is reported as not read in full; red and blue still load, and green counts as 0.
        EXPECT_EQ(statusesNotReadInFull(), QStringList{QStringLiteral("C")});
        EXPECT_EQ(getStatus(QStringLiteral("C")).colour(), QColor(85, 0, 255));
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgColourPicker"),
                       [&](QDialog& d) {
                           EXPECT_EQ(namedChild<QSlider>(d, "slGreen")->value(), 0);
                           // Green 185 replaces the unreadable value; red and blue keep what was
                           // read.
                           setRgb(d, 85, 185, 255);
                           namedChild<QPushButton>(d, "cmdSave")->click();
                           return d.result();
                       })
            .expectMessage(QStringLiteral("Are you sure you want to save these colours?"), MsgAnswer::Yes);
        ColourPicker().initialise(main);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(stored(QStringLiteral("C")), QStringLiteral("85,185,255"));
        // Once the save has run, no status is listed as not read in full.
        EXPECT_TRUE(statusesNotReadInFull().isEmpty());
    }
}

TEST_F(ColourPickerTest, RestoreWritesTheBuiltInColoursAndStaysOpen)
{
    // Every status is zeroed and reloaded, so Restore's effect shows against 0,0,0.
    db().execute(QStringLiteral("update status set red = 0, green = 0, blue = 0"));
    loadStatuses(db());
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgColourPicker"),
                   [&](QDialog& d) {
                       auto* cmdRestore = namedChild<QPushButton>(d, "cmdRestore");
                       auto* slRed = namedChild<QSlider>(d, "slRed");
                       cmdRestore->click(); // No
                       // Restore answered No leaves the working colour at 0.
                       EXPECT_EQ(slRed->value(), 0);
                       cmdRestore->click();
                       EXPECT_EQ(slRed->value(), 85);
                       // After Yes the slider shows C's built-in red 85, yet the dialog stays open
                       // with result 0.
                       EXPECT_EQ(d.result(), 0);
                       namedChild<QPushButton>(d, "cmdCancel")->click();
                       return d.result();
                   })
        .expectMessage(QStringLiteral("restore the system defaults?"), MsgAnswer::No)
        .expectMessage(QStringLiteral("restore the system defaults?"), MsgAnswer::Yes);
    ColourPicker().initialise(main);
    // Cancel follows Restore, yet the built-in colours are stored and one redraw happens: Restore
    // writes the table itself rather than waiting for Save.
    EXPECT_EQ(allStored(),
              QStringLiteral("85,185,255 205,60,100 255,220,255 255,180,255 170,220,130 200,200,200 175,240,255"));
    EXPECT_EQ(main.redraws, 1);
}

TEST_F(ColourPickerTest, ACodeWithAQuoteCannotChangeOtherRows)
{
    Status odd;
    // The code holds quotes and an always-true comparison; saving it must match no existing row.
    odd.Status = QStringLiteral("C' or 'x'='x");
    saveStatusColours(db(), {odd});
    EXPECT_EQ(stored(QStringLiteral("C")), QStringLiteral("85,185,255"));
    // C keeps 85,185,255 and no row ends up with red 0, so the save touched no existing row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from status where red = 0")), 0);
}

} // namespace
