#pragma once

#include "platform/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A throw-away program folder for one test: set as the program folder while
// the object lives, with its own qvconfig.ini and fresh databases. The clock
// is fixed at construction (2024-01-15 10:00) and let go at the end, with
// whatever the program kept in memory for its settings file.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const;

    // Writes qvconfig.ini lines under [Param] ("Key=Value" each), replacing the file.
    void writeConfig(const QStringList& lines) const;
    QString readConfigFile() const;

    // A fresh delivered database at path() + name, plain (no key).
    std::unique_ptr<Database> createDatabase(const QString& name = QStringLiteral("QVbase.db")) const;
    // A delivered database with a small linked demo establishment (rooms and bookings).
    std::unique_ptr<Database> createDemoDatabase(const QString& name = QStringLiteral("QVbase.db"),
                                                 int rooms = 4) const;

private:
    QTemporaryDir m_dir;
    QString m_previousFolder;
};
