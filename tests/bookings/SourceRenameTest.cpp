#include "ToolsFixture.h"

#include "bookings/SourceCodeMT.h"

#include <QPushButton>

namespace {

QStringList entries(QDialog& d, const char* name)
{
    auto* combo = namedChild<QComboBox>(d, name);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    return shown;
}

void choose(QDialog& d, const char* name, const QString& text)
{
    auto* combo = namedChild<QComboBox>(d, name);
    combo->setCurrentIndex(combo->findText(text));
}

TEST_F(ToolsTest, SourceRenameChangesDeskBookingsOnly)
{
    const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    QList<qint32> desk;
    for (int i = 0; i < 5; ++i)
        desk << addBooking(tom, {2024, 3, 4}, 1, QStringLiteral("W"), 0, QStringLiteral("P"), QStringLiteral("Agency"));
    for (int i = 0; i < 3; ++i)
        addBooking(tom, {2024, 3, 4}, 1, QStringLiteral("W"), 0, QStringLiteral("N"), QStringLiteral("Agency"));
    addBooking(tom, {2024, 3, 4}, 1, QStringLiteral("W"), 0, QStringLiteral("N"), QStringLiteral("Web \"direct\""));
    addBooking(tom, {2024, 3, 4}, 1, QStringLiteral("W"), 0, QStringLiteral("P"), QString());
    db().execute(QStringLiteral("delete from dblog"));

    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgSourceCodeMT"), [&](QDialog& d) {
        EXPECT_EQ(entries(d, "cboWrong"), QStringList({"Agency ( 5 )"}));
        EXPECT_EQ(entries(d, "cboRight"), QStringList({"Agency ( 3 )", "Agency ( 5 )", "Web \"direct\" ( 1 )"}));
        auto* replace = child<QPushButton>(d, "cmdReplace");
        ui.expectMessage(QStringLiteral("Please select the item to be replaced."));
        replace->click();
        choose(d, "cboWrong", QStringLiteral("Agency ( 5 )"));
        ui.expectMessage(QStringLiteral("Please select the item that replaces \"Agency ( 5 )\""));
        replace->click();
        choose(d, "cboRight", QStringLiteral("Web \"direct\" ( 1 )"));
        ui.expectMessage(QStringLiteral("Agency\r\n\r\nwith\r\n\r\n   Web \"direct\""), MsgAnswer::No);
        replace->click();
        EXPECT_EQ(count(QStringLiteral("select count(*) from dblog")), 0);
        ui.expectMessage(QStringLiteral("You have chosen to replace:"), MsgAnswer::Yes)
            .expectMessage(QStringLiteral("Replace has been successful"));
        replace->click();
        EXPECT_EQ(entries(d, "cboWrong"), QStringList({"Web \"direct\" ( 5 )"}));
        return int(QDialog::Rejected);
    });
    SourceCodeMT().initialise(main);
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking where source = 'Agency' and bookingtype = 'N'")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking where source = 'Web \"direct\"'")), 6);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where tablename = 'booking' and logtype = 'U'")), 5);
    EXPECT_EQ(journal(QStringLiteral("booking"), desk.first()), QStringLiteral("U"));
    EXPECT_EQ(db().scalar(QStringLiteral("select notes from audit")).toString(),
              QStringLiteral("Source renamed (Old source (Agency) replaced with new source (Web \"direct\"))"));
}

TEST_F(ToolsTest, SourceRenameWithoutSourcesSaysSoAndCannotReplace)
{
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("No Source items were found."));
    ui.expectModal(QStringLiteral("dlgSourceCodeMT"), [&](QDialog& d) {
        EXPECT_FALSE(child<QPushButton>(d, "cmdReplace")->isEnabled());
        return int(QDialog::Rejected);
    });
    SourceCodeMT().initialise(main);
}

} // namespace
