#pragma once

#include "platform/Database.h"
#include "records/BBSetup.h"

#include <QString>
#include <memory>

// What every part of the program reads about the running program: the open
// database, its number and the establishment setup. The main window is one;
// dialogs receive it in their initialise and call back through it to redraw
// the calendar. Free of widgets so that a test can stand one up on its own.
class AppContext {
public:
    virtual ~AppContext() = default;

    int DBNumber = 0;

    // The open connection; asserting access before start-up opened one is a bug.
    Database& DB() const { return *m_db; }
    bool hasDB() const { return m_db != nullptr; }
    // Keeps the connection, starts from an empty setup record and reads it,
    // captions the window for databases above 0, and backs the database up.
    void setDB(std::unique_ptr<Database> db);
    // Closes the connection (end of the program, another database chosen).
    void closeDB();

    const BBSetup& getBBSetup() const { return m_setup; }
    BBSetup& bbSetup() { return m_setup; }
    // Re-reads the setup row; an empty table leaves the record as it was.
    void refreshBBSetup();

    // The user log-in; false when it was cancelled.
    bool enterPassword();

    qint32 BBID() const { return m_setup.BBID; }
    QString BBPwd() const { return m_setup.Password; }

protected:
    // The main window repaints its caption here.
    virtual void setCaption(const QString&) {}

private:
    std::unique_ptr<Database> m_db;
    BBSetup m_setup;
};
