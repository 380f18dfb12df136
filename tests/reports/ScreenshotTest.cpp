#include "ReportFixture.h"

#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "reports/XLReport.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/Screenshots.h"

#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

using ScreenshotTest = ReportTest;

// Pictures of the criteria window for a person to look at; written only when
// DESKVEL_SHOTS names a folder. Also checks that a language change re-captions
// the open window.
TEST_F(ScreenshotTest, CriteriaWindowInBothLanguages)
{
    const bool shots = !Screenshots::folder().isEmpty();
    for (int language : {1033, 3082}) {
        changeLanguage(language, QString());
        for (int report : {1, 12}) {
            ScriptedUi ui;
            ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
                d.adjustSize();
                if (shots)
                    Screenshots::save(d, QStringLiteral("dlgXLQuery-%1-%2")
                                             .arg(report)
                                             .arg(language == 1033 ? "en" : "es"));
                const QString run = namedChild<QPushButton>(d, "cmdRun")->text();
                EXPECT_EQ(run, language == 1033 ? QStringLiteral("&Run Report") : QStringLiteral("&Ejecutar informe"));
                namedChild<QPushButton>(d, "cmdCancel")->click();
                return d.result();
            });
            XLReport(main).initialise(report);
        }
    }
    // Switching while the window is open re-captions it; the report's title set
    // when it opened gives way to the frame's own caption.
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
        LanguageNotifier::instance().notify(1033, QStringLiteral("English"));
        EXPECT_EQ(namedChild<QLabel>(d, "lblFrom")->text(), QStringLiteral("From : "));
        EXPECT_EQ(namedChild<QGroupBox>(d, "frmXL")->title(), QStringLiteral("Report criteria"));
        namedChild<QPushButton>(d, "cmdCancel")->click();
        return d.result();
    });
    XLReport(main).initialise(12);
    changeLanguage(1033, QString());
}

} // namespace
