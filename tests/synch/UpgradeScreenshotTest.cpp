// With DESKVEL_SHOTS naming a folder, saves pictures of the upgrade window in
// English and Spanish there, for a person to look at; otherwise does nothing.
#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/TestFolder.h"
#include "synch/Upgrade.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(UpgradeScreenshots, TheWindowInBothLanguages)
{
    SKIP_WITHOUT_SHOTS();
    TestFolder folder;
    AppContext main;
    for (const auto& [id, suffix] : {std::pair{1033, "en"}, std::pair{3082, "es"}}) {
        changeLanguage(id, QString());
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgUpgrade"), [&](QDialog& d) {
            Screenshots::save(d, QStringLiteral("dlgUpgrade_%1").arg(suffix));
            namedChild<QLabel>(d, "lblProgress")->setText(QStringLiteral("Downloading new software..."));
            Screenshots::save(d, QStringLiteral("dlgUpgrade_progress_%1").arg(suffix));
            d.hide();
            return int(QDialog::Rejected);
        });
        Upgrade upgrade([] {});
        upgrade.initialise(main);
    }
    changeLanguage(1033, QString());
}

} // namespace
