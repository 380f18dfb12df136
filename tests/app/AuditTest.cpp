#include "ContextFixture.h"

#include "app/AuditNotes.h"
#include "app/SecurityAudit.h"
#include "platform/Clock.h"
#include "support/ScriptedUi.h"

namespace {

using AuditTest = ContextTest;

QString lastNotes(Database& db)
{
    return db.scalar(QStringLiteral("select notes from audit order by rowid desc limit 1")).toString();
}

TEST_F(AuditTest, EntryIsTrimmedNoteAndDetailStampedWhenWritten)
{
    struct Case {
        QString note;
        QString reason;
        QString stored;
    };
    const Case cases[] = {
        {QStringLiteral("  Rooms swapped "), QStringLiteral(" Guest IDs 3/4  "), QStringLiteral("Rooms swapped (Guest IDs 3/4)")},
        {QStringLiteral("New payment added "), QStringLiteral("A/C ID 9"), QStringLiteral("New payment added (A/C ID 9)")},
        {QStringLiteral("Client Retired"), QString(), QStringLiteral("Client Retired ()")},
    };
    SecurityAudit audit;
    UserStruct user;
    user.UserName = QStringLiteral("zoe");
    audit.User(user);
    for (const Case& c : cases) {
        audit.AuditNote = c.note;
        audit.Reason = c.reason;
        audit.addAudit(db());
        EXPECT_EQ(lastNotes(db()), c.stored);
    }
    // The time is the moment of writing, not of creating the object.
    Clock::setNow(QDateTime(QDate(2024, 1, 15), QTime(10, 7, 30)));
    audit.addAudit(db());
    Recordset rs = db().query(QStringLiteral("select * from audit order by rowid desc limit 1"));
    EXPECT_EQ(rs.getDate(QStringLiteral("auditdate")), QDateTime(QDate(2024, 1, 15), QTime(10, 7, 30)));
    EXPECT_EQ(rs.getText(QStringLiteral("UserName")), QStringLiteral("zoe"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from audit where username = 'zoe'")).toInt(), 4);
}

TEST_F(AuditTest, ReasonMustHoldMoreThanBlanks)
{
    struct Case {
        std::optional<QString> answer;
        bool given;
        QString reason;
    };
    const Case cases[] = {
        {QStringLiteral("  guest ill "), true, QStringLiteral("guest ill")},
        {QStringLiteral("   "), false, QString()},
        {std::nullopt, false, QString()},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        ui.expectInput(QStringLiteral("Enter reason:"), c.answer);
        SecurityAudit audit;
        EXPECT_EQ(audit.enterReason(), c.given);
        EXPECT_EQ(audit.Reason, c.reason);
    }
}

TEST(AuditNotes, WordingOfEveryEntry)
{
    const QDate d1(2024, 3, 10);
    const QDate d2(2024, 3, 13);
    const QString n1 = AuditNotes::dateText(d1);
    const QString n2 = AuditNotes::dateText(d2);
    const struct {
        AuditEntry entry;
        QString note;
        QString detail;
    } cases[] = {
        {AuditNotes::newBooking(42), "New Booking", "42"},
        {AuditNotes::dateChange(42, d1, d2, d2, d2.addDays(2)), "Date Change: " + n1 + "-" + n2 + " to " + n2 + "-"
             + AuditNotes::dateText(d2.addDays(2)), "Booking ID 42"},
        {AuditNotes::roomChange(42, "Room 1", "Room 2", 1, 2), "Room Change: Room 1 to Room 2",
         "Booking ID 42 Room IDs: 1/2"},
        {{AuditNotes::bookingCancelled(42), {}}, "Booking (ID 42) cancelled.", ""},
        {{AuditNotes::roomCancelled(42, "Room 3", 3), {}}, "Booking ID 42, Room 3 (3) cancelled.", ""},
        {AuditNotes::roomAdded(42, "Room 3", 3), "Booking ID 42 New Room", "Room 3 ID 3"},
        {AuditNotes::sourceRenamed("Web", "Internet"), "Source renamed",
         "Old source (Web) replaced with new source (Internet)"},
        {AuditNotes::roomsSwapped(7, 8), "Rooms swapped", "Guest IDs 7/8"},
        {AuditNotes::ratesheetChange(42, 1, 2), "Ratesheet Change: From ID 1 to 2", "Booking ID 42"},
        {AuditNotes::rateChange(42, d1, "Room 1", 1, 600, 612.5), "Booking (ID 42) Rate Change: " + n1 + " - Room 1 (1)",
         "From 600.00 to 612.50"},
        {AuditNotes::clientRetired(5, 6), "Client Retired",
         "Client ID (5) retired and replaced with Client ID (6)"},
        {{AuditNotes::extraDeleted(9, 2, "Wine", "R 220.00"), {}}, "Extra Deleted. A/C ID 9: 2 x Wine @ R 220.00", ""},
        {AuditNotes::extraChanged(9, 2, "Wine", 220, 1.5, "Dinner", 180.5),
         "Extra changed from 2 x Wine (220) to 1.5 x Dinner (180.5)", "Account ID 9"},
        {AuditNotes::paymentAdded(9), "New payment added ", "A/C ID 9"},
        {AuditNotes::paymentRefChanged(9, "A1", "B2"), "Payment change for A/C 9", "Old Ref: 'A1' changed to 'B2'"},
        {AuditNotes::paymentTranRefChanged(4, QStringLiteral("A1"), "B2"), "Ref changed from 'A1' to 'B2'",
         "Payment ID 4 changed."},
        {AuditNotes::paymentTranRefChanged(4, std::nullopt, "B2"), "Ref changed  to 'B2'", "Payment ID 4 changed."},
        {AuditNotes::paymentTranAccountChanged(4, 9, 10), "Account ID changed from 9 to 10", "Payment ID 4 changed."},
        {AuditNotes::paymentTranAccountChanged(4, std::nullopt, 10), "Account ID changed  to 10",
         "Payment ID 4 changed."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.entry.note, c.note);
        EXPECT_EQ(c.entry.detail, c.detail);
    }
}

} // namespace
