#include "app/MlStringModule.h"
#include "app/UnreadRows.h"
#include "platform/Ui.h"
#include "support/ScriptedUi.h"

#include <QDialog>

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

// What a window's gatherer has named is handed to the windows opened from
// it, each running modally one deeper, and to nobody once its window has
// closed, although the gatherer lives on (a controller kept after its
// window); the program-long gatherers of the start and the calendar hand
// nothing on.
TEST(UnreadRows, AWindowOpenedFromOneThatNamedARowDoesNotNameItAgain)
{
    const auto named = [](UnreadRows& unread, std::initializer_list<const char*> rows) {
        for (const char* row : rows)
            unread.note(false, [row] { return QString::fromLatin1(row); });
        unread.tell();
    };
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Payment ID 7"));
    UnreadRows account;  // made as its window opens, from the main window
    named(account, {"Payment ID 7"});
    UnreadRows kept(UnreadRows::Shown::AsZero, UnreadRows::Handing::Kept);
    ui.expectMessage(QStringLiteral("Room 5"));
    named(kept, {"Room 5"});
    ui.expectModal(QStringLiteral("dlgAccount"), [&](QDialog&) {
        EXPECT_TRUE(UnreadRows::toldInOpenWindow(QStringLiteral("Payment ID 7")));
        EXPECT_FALSE(UnreadRows::toldInOpenWindow(QStringLiteral("Room 5")));  // the start's, long ago
        // The payments list, opened from the account: only what is new to it.
        UnreadRows payments;
        ui.expectMessage(QStringLiteral("Payment ID 8"));
        named(payments, {"Payment ID 7", "Payment ID 8", "Room 5"});
        ui.expectModal(QStringLiteral("dlgPayments"), [&](QDialog&) {
            // One payment, opened from the list: both have named it.
            EXPECT_TRUE(UnreadRows::toldInOpenWindow(QStringLiteral("Payment ID 7")));
            EXPECT_TRUE(UnreadRows::toldInOpenWindow(QStringLiteral("Payment ID 8")));
            return int(QDialog::Rejected);
        });
        QDialog list;
        list.setObjectName(QStringLiteral("dlgPayments"));
        Ui::runModal(list);
        return int(QDialog::Rejected);
    });
    QDialog window;
    window.setObjectName(QStringLiteral("dlgAccount"));
    Ui::runModal(window);
    EXPECT_TRUE(ui.done());
    ASSERT_EQ(ui.messages().size(), 3u);
    EXPECT_TRUE(ui.messages().back().text.contains(QStringLiteral("Room 5")));
    EXPECT_FALSE(ui.messages().back().text.contains(QStringLiteral("Payment ID 7")));

    // The account's window closed, its gatherer kept: the account opened again names it.
    EXPECT_FALSE(UnreadRows::toldInOpenWindow(QStringLiteral("Payment ID 7")));
    ui.expectMessage(QStringLiteral("Payment ID 7"));
    UnreadRows again;
    named(again, {"Payment ID 7"});
    EXPECT_TRUE(ui.done());
}

} // namespace
