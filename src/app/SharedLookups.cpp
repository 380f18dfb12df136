/*
 * Lookups that several dialogs share: free rooms from a fresh database read, child fields shown or
 * hidden by the stored child policy, a client's name or extra field, and the client search run
 * through a hook set at start-up. The widget helpers find controls by object name.
 */
#include "app/SharedLookups.h"

#include "app/AppContext.h"
#include "app/ChildPolicy.h"
#include "app/MlStringModule.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Ui.h"
#include "records/RoomAvailability.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace {

void showNamed(QWidget& form, const char* name, bool visible)
{
    // A form without a control of that name is left as it is.
    if (auto* w = form.findChild<QWidget*>(QLatin1String(name)))
        w->setVisible(visible);
}

void captionNamed(QWidget& form, const char* name, const QString& text)
{
    if (auto* label = form.findChild<QLabel*>(QLatin1String(name)))
        label->setText(text);
}

} // namespace

void getFreeRooms(AppContext& main, QComboBox& combo, qint32 exceptRoomID, const QDate& firstNight,
                  const QDate& lastNight)
{
    // From the database, not the calendar: another PC may have booked since it was drawn.
    const QSet<qint32> taken = takenRooms(main.DB(), firstNight, lastNight.addDays(1));
    combo.clear();
    // Rooms come in the order main.Rooms() holds them; exceptRoomID is left out even when free.
    for (const Room& room : main.Rooms())
        if (room.BBRoomID != exceptRoomID && !taken.contains(room.BBRoomID))
            combo.addItem(room.RoomName, room.BBRoomID);
    // No room is preselected, so the user must pick one.
    combo.setCurrentIndex(-1);
}

void applyChildPolicy(AppContext& main, QWidget& form)
{
    ChildPolicy policy;
    policy.fetchChildPolicy(main.DB());
    // An age limit below 1 means the category is not used; only the first category also hides the
    // lblChildren heading.
    if (policy.ChildAge1 < 1) {
        showNamed(form, "lblChildren", false);
        showNamed(form, "txtchild1", false);
        showNamed(form, "lblChild1", false);
    } else {
        showNamed(form, "txtchild1", true);
        showNamed(form, "lblChild1", true);
        captionNamed(form, "lblChild1", policy.AgeCategory1);
    }
    if (policy.ChildAge2 < 1) {
        showNamed(form, "txtChild2", false);
        showNamed(form, "lblChild2", false);
    } else {
        showNamed(form, "txtChild2", true);
        showNamed(form, "lblChild2", true);
        captionNamed(form, "lblChild2", policy.AgeCategory2);
    }
}

QString getClientName(Database& db, qint32 clientID)
{
    const Recordset rs = db.query(
        QStringLiteral("select title, firstname, surname, company from client where bbclientid = ?"), {clientID});
    if (!rs.eof())
        return formatClientName(rs.getText(QStringLiteral("Title")), rs.getText(QStringLiteral("FirstName")),
                                rs.getText(QStringLiteral("Surname")), rs.getText(QStringLiteral("Company")));
    // A missing client gets a message box and then a placeholder with its key, so callers always
    // receive text.
    const QString key = QString::number(clientID);
    Ui::msgBox(getString(2231, QStringLiteral("Could not find client (")) + key
                   + getString(2232, QStringLiteral("). Please call Quorvel to see why this might happen.")),
               MsgButtons::OK, MsgIcon::Critical, getString(2233, QStringLiteral("Missing client information")));
    return getString(2234, QStringLiteral("Unknown client - ID ")) + key;
}

QString getClientExtra(Database& db, qint32 clientID, const QString& fieldType)
{
    const Recordset rs = db.query(
        QStringLiteral("select fieldvalue from clientextra where bbclientid = ? and fieldtype = ? limit 1"),
        {clientID, fieldType});
    // Of several rows of that type, one is returned, with no order deciding which.
    return rs.eof() ? QString() : fieldText(rs, QStringLiteral("FieldValue"));
}

qint32 selectClient(AppContext& main)
{
    return clientSearchHook()(main);
}

ClientSearchHook& clientSearchHook()
{
    // A function-local static: built on the first call, the same hook on every call after.
    static ClientSearchHook hook{"clientSearchHook"};
    return hook;
}
