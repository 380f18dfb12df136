#include "ToolsFixture.h"

#include "app/StatusLists.h"
#include "calendar/ColourPicker.h"
#include "calendar/dlgColourPicker.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QSlider>

namespace
{

class ColourPickerTest : public ToolsTest
{
protected:
    ColourPickerTest() { loadStatuses(db()); }

    QString stored(const QString& code)
    {
        return db()
            .scalar(QStringLiteral("select red || ',' || green || ',' || blue from status where status = ?"), {code})
            .toString();
    }
    QString allStored()
    {
        QStringList out;
        for (const char* c : {"C", "O", "P", "R", "S", "U", "W"})
            out << stored(QLatin1String(c));
        return out.join(QLatin1Char(' '));
    }
    static void setRgb(dlgColourPicker& w, int r, int g, int b)
    {
        w.slRed->setValue(r);
        w.slGreen->setValue(g);
        w.slBlue->setValue(b);
    }
    static int position(dlgColourPicker& w, const QString& code)
    {
        for (int i = 0; i < w.cboStatus->count(); ++i)
            if (getStatusCodeAt(qint16(i)) == code)
                return i;
        return -1;
    }
};

TEST_F(ColourPickerTest, SlidersShowAtOnceAndWorkingCopiesAreKeptUntilCancel)
{
    const QString before = allStored();
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgColourPicker"), [&](QDialog& d) {
        auto& w = static_cast<dlgColourPicker&>(d);
        EXPECT_EQ(getStatusCodeAt(qint16(w.cboStatus->currentIndex())), QStringLiteral("C"));
        EXPECT_EQ(w.slRed->value(), 85);
        EXPECT_EQ(w.txtBlue->text(), QStringLiteral("255"));
        setRgb(w, 10, 20, 30);
        EXPECT_EQ(w.txtRed->text(), QStringLiteral("10"));
        EXPECT_EQ(w.txtGreen->text(), QStringLiteral("20"));
        EXPECT_EQ(w.picColour->palette().color(QPalette::Window), QColor(10, 20, 30));
        w.cboStatus->setCurrentIndex(position(w, QStringLiteral("U")));
        EXPECT_EQ(w.slRed->value(), 200);
        w.cboStatus->setCurrentIndex(position(w, QStringLiteral("C")));
        EXPECT_EQ(w.slRed->value(), 10);
        EXPECT_EQ(w.txtBlue->text(), QStringLiteral("30"));
        w.cmdCancel->click();
        return w.result();
    });
    ColourPicker().initialise(main);
    EXPECT_EQ(allStored(), before);
    EXPECT_EQ(main.redraws, 0);
}

TEST_F(ColourPickerTest, SaveWritesEveryStatusAndTheCalendarUsesThem)
{
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgColourPicker"),
                   [&](QDialog& d) {
                       auto& w = static_cast<dlgColourPicker&>(d);
                       setRgb(w, 1, 2, 3);
                       w.cboStatus->setCurrentIndex(position(w, QStringLiteral("W")));
                       setRgb(w, 4, 5, 6);
                       w.cmdSave->click(); // No
                       EXPECT_EQ(w.result(), 0);
                       w.cmdSave->click();
                       return w.result();
                   })
        .expectMessage(QStringLiteral("Are you sure you want to save these colours?"), MsgAnswer::No)
        .expectMessage(QStringLiteral("Are you sure you want to save these colours?"), MsgAnswer::Yes);
    ColourPicker().initialise(main);
    EXPECT_EQ(allStored(), QStringLiteral("1,2,3 205,60,100 255,220,255 255,180,255 170,220,130 200,200,200 4,5,6"));
    EXPECT_EQ(getStatus(QStringLiteral("W")).colour(), QColor(4, 5, 6));
    EXPECT_EQ(main.redraws, 1);
}

TEST_F(ColourPickerTest, RestoreWritesTheBuiltInColoursAndStaysOpen)
{
    db().execute(QStringLiteral("update status set red = 0, green = 0, blue = 0"));
    loadStatuses(db());
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgColourPicker"),
                   [&](QDialog& d) {
                       auto& w = static_cast<dlgColourPicker&>(d);
                       w.cmdRestore->click(); // No
                       EXPECT_EQ(w.slRed->value(), 0);
                       w.cmdRestore->click();
                       EXPECT_EQ(w.slRed->value(), 85);
                       EXPECT_EQ(w.result(), 0);
                       w.cmdCancel->click();
                       return w.result();
                   })
        .expectMessage(QStringLiteral("restore the system defaults?"), MsgAnswer::No)
        .expectMessage(QStringLiteral("restore the system defaults?"), MsgAnswer::Yes);
    ColourPicker().initialise(main);
    EXPECT_EQ(allStored(),
              QStringLiteral("85,185,255 205,60,100 255,220,255 255,180,255 170,220,130 200,200,200 175,240,255"));
    EXPECT_EQ(main.redraws, 1);
}

TEST_F(ColourPickerTest, ACodeWithAQuoteCannotChangeOtherRows)
{
    Status odd;
    odd.Status = QStringLiteral("C' or 'x'='x");
    saveStatusColours(db(), {odd});
    EXPECT_EQ(stored(QStringLiteral("C")), QStringLiteral("85,185,255"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from status where red = 0")), 0);
}

} // namespace
