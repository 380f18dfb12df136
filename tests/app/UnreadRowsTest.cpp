#include "app/MlStringModule.h"
#include "app/UnreadRows.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

namespace {

// The box names at most ten rows and counts the rest, in the chosen language;
// a row already named is not named again when its list is filled anew, and a
// filling that finds nothing new says nothing.
TEST(UnreadRows, TheBoxNamesTenRowsAndCountsTheRestEachRowOnce)
{
    changeLanguage(3082, QString());
    UnreadRows unread;
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("... y 2 más."));
    for (int row = 1; row <= 12; ++row)
        unread.note(false, [row] { return QStringLiteral("row %1").arg(row); });
    unread.note(true, [] { return QStringLiteral("never asked"); });
    unread.tell();
    for (int row = 1; row <= 12; ++row)
        unread.note(false, [row] { return QStringLiteral("row %1").arg(row); });
    unread.tell();  // the same rows again: nothing
    ui.expectMessage(QStringLiteral("row 13"));
    unread.note(false, [] { return QStringLiteral("row 12"); });
    unread.note(false, [] { return QStringLiteral("row 13"); });
    unread.tell();
    changeLanguage(1033, QString());

    ASSERT_EQ(ui.messages().size(), 2u);
    const ScriptedUi::Shown& first = ui.messages().front();
    EXPECT_EQ(first.title, QStringLiteral("Filas no leídas por completo"));
    EXPECT_TRUE(first.text.startsWith(QStringLiteral("Algunas filas no se pudieron leer por completo.")));
    EXPECT_TRUE(first.text.contains(QStringLiteral("\nrow 10\n")));
    EXPECT_FALSE(first.text.contains(QStringLiteral("row 11")));
    EXPECT_FALSE(ui.messages().back().text.contains(QStringLiteral("row 12")));
}

} // namespace
