#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class SpreadsheetApp;

// Reaching other programs of the desktop.

// Opens qvconfig.ini of the program folder with the desktop's editor for
// text files; when there is none, shows its items in a message box.
void viewConfigFile();
// The items of a configuration file as the message box lists them: each line,
// decoded as the settings are read (Windows-1252 or UTF-8), split at commas,
// surrounding double quotes removed.
QStringList configFileItems(const QString& path);

// Opens the folder in the desktop's file manager; says so when that fails.
void openInExplorer(const QString& path);

// A hidden spreadsheet program to write documents and reports into; nullptr
// when none can be reached (callers fall back as they see fit).
std::shared_ptr<SpreadsheetApp> getExcelApp();
