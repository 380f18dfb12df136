#pragma once

#include <QString>

// The logged-in user and the five rights of the user's group.
struct UserStruct {
    qint32 UserID = 0;  // 0 for "admin"
    QString UserName;
    bool CancelBooking = false;   // right 1
    bool CancelRoom = false;      // right 2
    bool RunReports = false;      // right 3
    bool ExtrasDelete = false;    // right 4
    bool PaymentsDelete = false;  // right 5
};
