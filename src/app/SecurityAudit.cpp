/*
 * Writes one audit row, stamped with Clock::now(), holding the user name and a note built from
 * AuditNote and Reason. The entry overload, User() and enterReason() fill those fields before
 * addAudit writes them.
 */
#include "app/SecurityAudit.h"

#include "app/AuditNotes.h"
#include "app/MlStringModule.h"
#include "app/UserStruct.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Ui.h"

void SecurityAudit::addAudit(Database& db) const
{
    // Note "Deleted booking" and reason " late " give "Deleted booking (late)"; an empty reason
    // still leaves "Deleted booking ()".
    const QString notes = AuditNote.trimmed() + QStringLiteral(" (") + Reason.trimmed() + QLatin1Char(')');
    db.execute(QStringLiteral("insert into audit (auditdate, username, notes) values (?, ?, ?)"),
               {Clock::now(), UserName, notes});
}

void SecurityAudit::addAudit(Database& db, const AuditEntry& entry)
{
    AuditNote = entry.note;
    Reason = entry.detail;
    addAudit(db);
}

void SecurityAudit::User(const UserStruct& user)
{
    UserName = user.UserName;
}

bool SecurityAudit::enterReason()
{
    Reason = Ui::inputBox(getString(2007, QStringLiteral("Enter reason:")),
                          getString(2008, QStringLiteral("Enter reason")), QString())
                 .trimmed();
    // Input that is blank after trimming gives false.
    return !Reason.isEmpty();
}
