#pragma once

#include <QString>

class Database;
struct AuditEntry;
struct UserStruct;

// One line of the local audit trail: when, who, what and its detail. Kept in
// the local database only; never sent to the online service.
class SecurityAudit {
public:
    QString UserName;
    // The detail shown in parentheses: a reason typed by the user or an
    // identifying detail supplied by the caller.
    QString Reason;
    QString AuditNote;

    // Appends "note (detail)", both trimmed, stamped with the current time.
    void addAudit(Database& db) const;
    // Takes the entry's note and detail (AuditNotes), then appends it.
    void addAudit(Database& db, const AuditEntry& entry);
    void User(const UserStruct& user);
    // Asks for a reason; false (the caller abandons) when none was given.
    bool enterReason();
};
