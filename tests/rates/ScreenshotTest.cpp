// With DESKVEL_SHOTS naming a folder, saves pictures of the rates windows in
// English and Spanish there, for a person to look at; otherwise does nothing.
#include "RatesFixture.h"

#include "app/MlStringModule.h"
#include "rates/QuickQuote.h"
#include "rates/viewRates.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>

namespace {

class RatesScreenshots : public RatesTest {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SHOTS();
        RatesTest::SetUp();
        roomType(1, QStringLiteral("1"), 4, QStringLiteral("NNNNN--"), 1, QStringLiteral("Double"));
        roomType(2, QStringLiteral("1"), 4, QStringLiteral("NNNNN--"), 1, QStringLiteral("Family"));
        room(1, 1, QStringLiteral("Rose"));
        room(2, 1, QStringLiteral("Lily"));
        room(3, 2, QStringLiteral("Garden Suite"));
        // Key 15 gives room type 1 a second meal plan, 5, which has no rates row of its own.
        mealPlanRate(11, 1, 1);
        mealPlanRate(15, 1, 5);
        mealPlanRate(21, 2, 1);
        rates(RateRow{});
        RateRow family;
        family.type = 2;
        family.pax = {650, 520, 300, 250, 200};
        family.wpax = {750, 600, 350, 300, 250};
        rates(family);
        rateSheet(1, QStringLiteral("AGENT"), QStringLiteral("ZAR"));
        rateSheet(2, QStringLiteral("EURO"), QStringLiteral("EUR"));
        // Booking 1 runs from 13 to 20 June on sheet 0 but in EUR at 19.85. It has 2 adults in
        // Rose on rate 11, and 2 adults with 2 children in the child1 column in the Garden Suite
        // on rate 21.
        db().execute(QStringLiteral("insert into booking (bbbookingid, fromdate, todate, status, bbratesheetid, "
                                    "currencycode, exchangerate) values (1, '2024-06-13 00:00:00', "
                                    "'2024-06-20 00:00:00', 'C', 0, 'EUR', 19.85)"));
        db().execute(QStringLiteral("insert into guest (bbbookingid, bbroomid, noadults, child1, bbrateid) values "
                                    "(1, 1, 2, 0, 11), (1, 3, 2, 2, 21)"));
        // Written before loadPreferences, so main reads it.
        db().execute(QStringLiteral("insert into preference (prefcode, prefvalue) values ('DEFUSER', '2')"));
        main.loadPreferences();
    }
    // Switches back to English after each test, so whatever runs next does not start in Spanish.
    void TearDown() override { changeLanguage(1033, QStringLiteral("English")); }

    static void save(QDialog& d, const QString& name)
    {
        Screenshots::save(d, name);
        d.hide();
    }
};

TEST_F(RatesScreenshots, BothWindowsInBothLanguages)
{
    // Each pass pairs the language id that changeLanguage takes with the suffix on that language's
    // picture names.
    for (const auto& [id, suffix] : {std::pair{1033, "en"}, std::pair{3082, "es"}}) {
        changeLanguage(id, QString());
        const QString tag = QString::fromLatin1(suffix);
        {
            ScriptedUi ui;
            ui.expectModal(QStringLiteral("dlgRates"), [&](QDialog& d) {
                // Set up before the click, since Refresh raises a question, which is answered Yes.
                ui.expectMessage(QString(), MsgAnswer::Yes);
                namedChild<QPushButton>(d, "cmdRefresh")->click();
                // A price typed to a third decimal shows, and adds up, as the cents stored.
                namedChild<QTableWidget>(d, "gdRates")->item(0, 4)->setText(typedNumberText(2.675));
                namedChild<QTableWidget>(d, "gdRates")->setCurrentCell(0, 3);
                save(d, QStringLiteral("dlgRates_%1").arg(tag));
                // Rejected after the picture, so the window closes without OK.
                return int(QDialog::Rejected);
            });
            viewRates().initialise(main, 1, {2024, 6, 13}, {2024, 6, 19}, 0);
        }
        {
            ScriptedUi ui;
            ui.expectModal(QStringLiteral("dlgQuickQuote"), [&](QDialog& d) {
                save(d, QStringLiteral("dlgQuickQuote_%1").arg(tag));
                return int(QDialog::Rejected);
            });
            QuoteRequest r;
            r.arrival = {2024, 6, 13};
            r.nightsText = QStringLiteral("3");
            // Three rooms over two room types, given out of id order.
            r.rooms = {{1, QStringLiteral("Rose")}, {3, QStringLiteral("Garden Suite")}, {2, QStringLiteral("Lily")}};
            showQuickQuote(main, r);
        }
    }
}

} // namespace
