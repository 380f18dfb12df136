/*
 * Helpers that reach other desktop programs: showing the configuration file, opening a folder in
 * the file manager, and obtaining a hidden spreadsheet application. The configuration viewer and
 * the folder opener each give Shell::openLocalPath a fallback. For the configuration file, that
 * fallback lists the file's items as split by splitItems.
 */
#include "app/OfficeProcs.h"

#include "app/FileNames.h"
#include "app/MlStringModule.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/SpreadsheetApp.h"
#include "platform/Ui.h"

#include <QDir>

namespace {

// One line read the way comma-delimited input reads it.
void splitItems(const QString& line, QStringList& items)
{
    // Appends to items rather than replacing them, so configFileItems gathers every line into one
    // list. Leading spaces are skipped; a quoted item runs to the next quote and anything after it
    // up to the comma is dropped; an unquoted item loses its trailing spaces. Example: ` "a,b" x,
    // c ` gives "a,b" and "c". An empty line, or a trailing comma, adds one empty item.
    const qsizetype n = line.size();
    qsizetype i = 0;
    for (;;) {
        while (i < n && line.at(i) == QLatin1Char(' '))
            ++i;
        QString item;
        if (i < n && line.at(i) == QLatin1Char('"')) {
            const qsizetype close = line.indexOf(QLatin1Char('"'), i + 1);
            item = line.mid(i + 1, close < 0 ? -1 : close - i - 1);
            i = close < 0 ? n : close + 1;
            while (i < n && line.at(i) != QLatin1Char(','))
                ++i;
        } else {
            const qsizetype comma = line.indexOf(QLatin1Char(','), i);
            item = line.mid(i, comma < 0 ? -1 : comma - i);
            while (item.endsWith(QLatin1Char(' ')))
                item.chop(1);
            i = comma < 0 ? n : comma;
        }
        items << item;
        if (i >= n)
            return;
        ++i;  // past the comma
    }
}

} // namespace

QStringList configFileItems(const QString& path)
{
    QStringList items;
    for (const QString& line : IniFile(path).lines())
        splitItems(line, items);
    return items;
}

void viewConfigFile()
{
    const QString path = ProgramFolder::file(FileNames::configFile);
    // One item per line, in a box titled with the file's name.
    const auto inABox = [path] {
        QString text;
        for (const QString& item : configFileItems(path))
            text += item + QStringLiteral("\r\n");
        Ui::msgBox(text, MsgButtons::OK, MsgIcon::Information, QStringLiteral("qvConfig.ini"));
    };
    Shell::openLocalPath(path, inABox);
}

void openInExplorer(const QString& path)
{
    // Whatever the desktop lacks, the person is told which folder it was.
    const auto notOpened = [shown = QDir::toNativeSeparators(path)] {
        Ui::msgBox(getString(66585, QStringLiteral("No program could show the folder %1.")).arg(shown), MsgButtons::OK,
                   MsgIcon::Critical, getString(66586, QStringLiteral("Folder not shown")));
    };
    Shell::openLocalPath(path, notOpened);
}

std::shared_ptr<SpreadsheetApp> getExcelApp()
{
    std::shared_ptr<SpreadsheetApp> app;
    // Any exception raised while reaching or hiding the program is swallowed and reported as
    // nullptr, so callers only need to check for null.
    try {
        app = SpreadsheetApp::reach();
        if (app)
            app->setVisible(false);
    } catch (...) {
        // Whatever goes wrong reaching it, the caller is told there is none.
        app.reset();
    }
    return app;
}
