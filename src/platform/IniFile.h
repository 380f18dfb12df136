#pragma once

#include <QString>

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

    // Creates the file, the section or the key as needed. Answers false when
    // the file could not be written (callers of the settings ignore it).
    bool write(const QString& section, const QString& key, const QString& value) const;

private:
    QString m_path;
};
