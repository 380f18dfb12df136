#pragma once

#include <QString>
#include <QStringList>
#include <chrono>

// Profile-string access to an INI file with the Windows rules the settings
// file was written for: the file is read afresh on every call, section and key
// names ignore letter case, only the first section of a name is seen, a value
// comes back trimmed, unquoted and cut to 254 characters, and a write keeps
// every other line of the file as it was. The file is UTF-8, or Windows-1252
// when carried over from Windows; a value that code page cannot hold turns
// the file into UTF-8, every line reading back as before.
class IniFile {
public:
    static constexpr int MaxValueLength = 254;

    explicit IniFile(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }

    // The value of key in section, or defaultValue when the key is absent.
    // A key present with nothing after "=" reads as the empty text.
    QString read(const QString& section, const QString& key, const QString& defaultValue) const;

    // Creates the file, the section or the key as needed. A value that read()
    // would not give back as it is (blanks at either end, or quotes around it)
    // is written inside double quotes, which read() takes off. Answers false,
    // leaving the file as it was, when the file could not be written, when
    // the section, key or value holds a line break or NUL, or when the value
    // is longer than the MaxValueLength characters read() gives back (callers
    // of the settings ignore it). The file is read, changed and replaced in
    // one login's turn at its folder (SharedFolder::Lock), waited for
    // `wait` at most (zero: taken only when free): when another login or PC
    // keeps the turn past that, nothing is written (written then, the file it
    // is about to put in place, made from what it read before, would drop
    // this setting unseen), the answer is false and inUseFolder, when given,
    // names the folder.
    static constexpr std::chrono::seconds turnWait{3};
    bool write(const QString& section, const QString& key, const QString& value, QString* inUseFolder = nullptr,
               std::chrono::milliseconds wait = turnWait) const;
    // Whether write() takes value at all: one line, no NUL, at most
    // MaxValueLength characters.
    static bool canHold(const QString& value);

    // Every line of the file decoded as read() decodes it, without line ends
    // or byte order mark; none for a file that cannot be read.
    QStringList lines() const;

private:
    QString m_path;
};
