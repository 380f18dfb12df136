// Pictures of every window the main window's menus open on the demo, in
// English and Spanish, for looking at: runs only when DESKVEL_SHOTS names
// the folder the PNGs go to. It also says, per entry, what opened, so an entry
// that opens nothing or an empty window shows in the run's output.
#include "DemoData.h"
#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "app/StatusLists.h"
#include "calendar/MainWindowSeams.h"
#include "calendar/frmMain.h"
#include "platform/Shell.h"
#include "platform/Ui.h"
#include "startup/Wiring.h"
#include "support/NamedChild.h"
#include "support/Screenshots.h"
#include "support/TestFolder.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

namespace
{

// Photographs every dialog and box it is handed and closes it at once.
class Photographer : public UiBackend
{
public:
    // Installs itself as the Ui backend for as long as it lives and keeps the backend it replaced,
    // which the destructor puts back.
    Photographer() : m_previous(&Ui::backend()) { Ui::setBackend(this); }
    ~Photographer() override { Ui::setBackend(m_previous); }

    // Notes the box's title and at most the first 80 characters of its text, and answers No to
    // every box.
    MsgAnswer messageBox(const QString& text, MsgButtons, MsgIcon, const QString& title) override
    {
        seen << QStringLiteral("box \"%1\": %2").arg(title, text.left(80));
        return MsgAnswer::No;
    }
    // Notes the prompt and cancels every input box by returning no value.
    std::optional<QString> inputBox(const QString& prompt, const QString&, const QString&) override
    {
        seen << QStringLiteral("input: ") + prompt.left(80);
        return std::nullopt;
    }
    // Saves a picture named after the dialog's objectName and the language suffix, adds up the
    // rows of every item view in it that has a model so an empty list shows as 0 rows, then hides
    // the dialog and returns Rejected as if it had been closed.
    int runModal(QDialog& d) override
    {
        Screenshots::save(d, d.objectName() + QLatin1Char('-') + suffix);
        int rows = 0;
        for (const QAbstractItemView* view : d.findChildren<QAbstractItemView*>())
            if (view->model())
                rows += view->model()->rowCount();
        seen << QStringLiteral("%1 (%2 list rows)").arg(d.objectName()).arg(rows);
        d.hide();
        return QDialog::Rejected;
    }

    // Set once per language before any entry is triggered; an objectName X gives the picture name
    // X-es in Spanish.
    QString suffix;
    // Everything opened since the last clear; it is cleared before each entry so that entry's
    // report line lists only what it opened.
    QStringList seen;

private:
    UiBackend* m_previous;
};

TEST(DemoWindowShots, EveryMenuEntryOnTheDemo)
{
    SKIP_WITHOUT_SHOTS();
    TestFolder folder;
    wireProgram();
    // Any link an entry tries to open is answered true without opening anything.
    Shell::setUrlOpener([](const QUrl&) { return true; });
    {
        // The main window lives in this block, so it is destroyed before the URL opener and the
        // seams are reset below.
        frmMain main;
        main.setDB(folder.createDemoDatabase(QStringLiteral("QVbase.db"), 8));
        loadStatuses(main.DB());
        main.enterPassword();
        main.resize(1280, 760);
        main.show();
        main.initialise();
        const std::pair<const char*, const char*> entries[] = {
            {"Occupancy", "m2Occupancy"},           {"Cancellations", "m2Cancellations"},
            {"Double Bookings", "m2DoubleBooking"}, {"Replace Source", "m2Source"},
            {"Options", "m2Options"},               {"Client Search", "m2Client"},
            {"Client Report", "m2ClientReport"},    {"Client History", "m2ClientHistory"},
            {"Retire Client", "m2ClientRetire"},    {"Account Search", "m2AccountsSearch"},
            {"About", "m2About"}};
        // The language is announced and the statuses are reloaded before the camera is made, so
        // lists read from the statuses are in that language when the dialogs open.
        for (const auto& [language, suffix] : {std::pair{1033, "en"}, std::pair{3082, "es"}}) {
            LanguageNotifier::instance().notify(language, languageName(language));
            loadStatuses(main.DB());
            // A new Photographer for each language; it is removed as backend at the end of each
            // pass.
            Photographer camera;
            camera.suffix = QLatin1String(suffix);
            QStringList report;
            for (const auto& [name, entry] : entries) {
                camera.seen.clear();
                QAction* action = namedChild<QAction>(main, entry);
                // Missing or disabled entries are not triggered, and their line then reads nothing
                // opened.
                if (action && action->isEnabled())
                    action->trigger();
                report << QStringLiteral("%1: %2").arg(QLatin1String(name),
                                                       camera.seen.isEmpty() ? QStringLiteral("nothing opened")
                                                                             : camera.seen.join(QStringLiteral("; ")));
            }
            // The twelve report entries m2xl1 to m2xl12 are triggered with no check, so each one
            // must exist; an entry that opens nothing leaves its line empty after the colon.
            for (int n = 1; n <= 12; ++n) {
                camera.seen.clear();
                namedChild<QAction>(main, QStringLiteral("m2xl%1").arg(n))->trigger();
                report << QStringLiteral("Report %1: %2").arg(n).arg(camera.seen.join(QStringLiteral("; ")));
            }
            // Last: closing the language window without a choice puts back the configured language.
            camera.seen.clear();
            namedChild<QAction>(main, "m2Language")->trigger();
            report << QStringLiteral("Choose Language: ") + camera.seen.join(QStringLiteral("; "));
            // Prints the whole report for this language to standard output, one line per entry.
            std::printf("%s\n", qPrintable(report.join(QLatin1Char('\n'))));
        }
        // Language 1033 is announced again before the main window is ended.
        LanguageNotifier::instance().notify(1033, languageName(1033));
        main.endNicely();
    }
    Shell::setUrlOpener(nullptr);
    // Resets the global main-window seams to a default-constructed value for later tests.
    mainWindowSeams() = MainWindowSeams();
}

} // namespace
