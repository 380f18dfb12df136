#pragma once

#include <QString>
#include <memory>

class frmMain;
class AppContext;

struct StartUpOptions {
    // Tells one program's instance lock from another's (tests use their own).
    QString instanceName = QStringLiteral("deskvel");
};

// Runs the whole start-up in its fixed order and gives the main window, shown,
// or nullptr when the start ended (second copy, cancelled link or log-in, no
// rooms offline). A database that cannot be opened ends the process.
std::unique_ptr<frmMain> startUp(const StartUpOptions& options = {});
// True when the open database has a room; otherwise says so.
bool checkRooms(AppContext& main);
