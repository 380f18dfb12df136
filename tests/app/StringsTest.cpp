#include "app/LanguageNotifier.h"
#include "app/LanguageSubscription.h"
#include "app/MlStringModule.h"
#include "app/frmLanguageSelect.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/TestFolder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QLibraryInfo>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

// The current language belongs to the whole run: every test leaves English behind.
class Strings : public ::testing::Test
{
protected:
    void TearDown() override { changeLanguage(1033, QString()); }
};

int chooseLanguage(QDialog& dialog, int languageId)
{
    auto* list = namedChild<QListWidget>(dialog, "LanguageList");
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toInt() == languageId)
            list->setCurrentRow(row);
    namedChild<QPushButton>(dialog, "OkButton")->click();
    return dialog.result();
}

TEST_F(Strings, EveryIdHasEnglishAndAllButTheEnglishOnlyOnesHaveSpanish)
{
    const QList<int> englishOnly = {1423, 1424, 1504, 1505, 2258, 2262, 2299, 2301, 2302, 2303, 2305, 2306, 2317};
    QFile f(QStringLiteral(":/strings.tsv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.at(0).trimmed(), QByteArray("id\ten\tes"));
    int ids = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QList<QByteArray> cols = lines[i].split('\t');
        bool ok = false;
        const int id = cols.at(0).toInt(&ok);
        ASSERT_TRUE(ok) << "line " << i + 1;
        ++ids;
        changeLanguage(1033, QString());
        EXPECT_FALSE(getString(id, QString()).isEmpty()) << id;
        const bool hasSpanish = !cols.value(2).trimmed().isEmpty();
        EXPECT_EQ(hasSpanish, !englishOnly.contains(id)) << id;
        // Spanish without its own text falls back to the English one.
        const QString english = getString(id, QString());
        changeLanguage(3082, QString());
        if (!hasSpanish) {
            EXPECT_EQ(getString(id, QString()), english) << id;
        }
    }
    EXPECT_GT(ids, 700);
}

TEST_F(Strings, LookupIgnoresTheDefaultTextAndFollowsTheLanguage)
{
    changeLanguage(1033, QString());
    EXPECT_EQ(getString(224, QStringLiteral("whatever")), QStringLiteral("OK"));
    EXPECT_EQ(getString(224, QString()), QStringLiteral("OK"));
    EXPECT_EQ(getString(99999, QStringLiteral("Not there")), QString());
    changeLanguage(3082, QStringLiteral("ignored"));
    EXPECT_EQ(currentLanguageId(), 3082);
    EXPECT_EQ(getString(224, QStringLiteral("OK")), QStringLiteral("Aceptar"));
    EXPECT_EQ(getString(2258, QStringLiteral("Select Language")), QStringLiteral("Select Language"));
}

TEST_F(Strings, UnknownLanguageIdsGiveEnglish)
{
    for (int id : {1031, 0, -1, 2057}) {
        changeLanguage(3082, QString());
        changeLanguage(id, QString());
        EXPECT_EQ(currentLanguageId(), 1033) << id;
        EXPECT_EQ(getString(224, QString()), QStringLiteral("OK")) << id;
    }
}

TEST_F(Strings, LanguageNamesAreFixedEnglishTexts)
{
    changeLanguage(3082, QString());
    EXPECT_EQ(languageName(1033), QStringLiteral("English (United States)"));
    EXPECT_EQ(languageName(3082), QStringLiteral("Spanish (International)"));
    EXPECT_EQ(languageName(1031), QStringLiteral("Invalid Language Index"));
    EXPECT_EQ(languageList(), (QList<int>{1033, 3082}));
}

TEST_F(Strings, LocaleInfoNamesKnownLanguagesOnly)
{
    EXPECT_EQ(getLocaleInfoText(1033, 2), QStringLiteral("English (United States)"));
    EXPECT_EQ(getLocaleInfoText(3082, 2), QStringLiteral("Spanish (Spain)"));
    EXPECT_TRUE(getLocaleInfoText(3082, 4).startsWith(QStringLiteral("español")));
    EXPECT_EQ(getLocaleInfoText(3082, 0x1001), QStringLiteral("Spanish"));
    EXPECT_EQ(getLocaleInfoText(1033, 0x59), QStringLiteral("en"));
    EXPECT_EQ(getLocaleInfoText(0, 2), QString());
    EXPECT_EQ(getLocaleInfoText(12345, 2), QString());
    EXPECT_EQ(getLocaleInfoText(1033, 0x7777), QString());
}

TEST_F(Strings, OpenWindowRecaptionsOnEverySwitch)
{
    TestFolder folder;
    changeLanguage(1033, QString());
    frmLanguageSelect open;
    open.show();
    frmLanguageSelect chooser;
    ScriptedUi ui;

    ui.expectModal(QStringLiteral("frmLanguageSelect"), [](QDialog& d) { return chooseLanguage(d, 3082); });
    chooser.ShowDialog(true);
    EXPECT_EQ(currentLanguageId(), 3082);
    EXPECT_EQ(namedChild<QPushButton>(open, "OkButton")->text(), QStringLiteral("Aceptar"));
    EXPECT_EQ(namedChild<QCheckBox>(open, "chkShowOnStartup")->text(), QStringLiteral("Mostrar este cuadro al iniciar el programa"));

    ui.expectModal(QStringLiteral("frmLanguageSelect"), [](QDialog& d) { return chooseLanguage(d, 1033); });
    chooser.ShowDialog(true);
    EXPECT_EQ(namedChild<QPushButton>(open, "OkButton")->text(), QStringLiteral("OK"));
    EXPECT_EQ(namedChild<QCheckBox>(open, "chkShowOnStartup")->text(), QStringLiteral("Show this dialog when the program starts"));
}

TEST_F(Strings, ListenersHearOnlyWhileTheyLive)
{
    int heard = 0;
    QList<int> ids;
    {
        LanguageSubscription live([&](int id, const QString& name) {
            changeLanguage(id, name);
            ids.append(currentLanguageId());
            ++heard;
        });
        LanguageNotifier::instance().notify(3082, languageName(3082));
        LanguageNotifier::instance().notify(1031, languageName(1031));
    }
    LanguageNotifier::instance().notify(3082, languageName(3082));
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(ids, (QList<int>{3082, 1033}));
}

// Qt's own texts (the standard buttons of every box) and the date words follow
// the program's language, and go back to English with it.
TEST_F(Strings, QtTextsAndDateWordsFollowTheLanguage)
{
    const QString english = QCoreApplication::translate("QPlatformTheme", "&Yes");
    changeLanguage(3082, QString());
    const QString spanish = QCoreApplication::translate("QPlatformTheme", "&Yes");
    const QString month = programLocale().toString(QDate(2026, 12, 14), QStringLiteral("dd MMM yyyy"));
    changeLanguage(1033, QString());
    EXPECT_EQ(month, QStringLiteral("14 dic 2026"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), english);
    EXPECT_EQ(programLocale().toString(QDate(2026, 12, 14), QStringLiteral("dd MMM yyyy")), QStringLiteral("14 Dec 2026"));
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_es.qm")))
        GTEST_SKIP() << "Qt's Spanish translations are not installed";
    EXPECT_EQ(spanish, QStringLiteral("&Sí"));
}

} // namespace
