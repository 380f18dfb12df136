/*
 * Builds the refusals that stop a store and turns failures into messages for people. roomTaken and
 * changedElsewhere build Refusal exceptions with translated default texts. errorText maps the
 * known exception types to readable text. storeOrRefuse runs an action, and for the refusals it
 * catches it shows the message, redraws the calendar after a room clash, and returns false.
 */
#include "app/Refusal.h"

#include "app/AppContext.h"
#include "app/FailureText.h"
#include "app/MlStringModule.h"
#include "fields/ExactMoney.h"
#include "platform/Ui.h"
#include "records/DailyRate.h"
#include "records/RecordStore.h"

// what() gets the text as UTF-8 through toStdString; the QString text and title are kept
// separately for message boxes.
Refusal::Refusal(const QString& text, const QString& title)
    : std::runtime_error(text.toStdString()), text(text), title(title)
{
}

Refusal roomTaken(AppContext& main, qint32 roomID, const QDate& arrival, const QDate& leaving, const QString& text,
                  const QString& title)
{
    // Built from four translated pieces around the room name and dates. For example: "The room 12
    // is no longer free from 10 Mar 2024 to 12 Mar 2024: ...".
    const QString named = getString(65503, QStringLiteral("The room ")) + main.RoomName(roomID) +
                          getString(65504, QStringLiteral(" is no longer free from ")) + shortDateText(arrival) +
                          getString(65505, QStringLiteral(" to ")) + shortDateText(leaving) +
                          getString(65506, QStringLiteral(": it was booked on another PC meanwhile. Nothing was stored."));
    // An empty text or title falls back to the built ones. The room and dates are kept so that
    // storeOrRefuse can reread and redraw those nights.
    Refusal refusal(text.isEmpty() ? named : text,
                    title.isEmpty() ? getString(65507, QStringLiteral("Room no longer free")) : title);
    refusal.roomID = roomID;
    refusal.arrival = arrival;
    refusal.leaving = leaving;
    return refusal;
}

Refusal changedElsewhere(const QString& text)
{
    return Refusal(text.isEmpty() ? getString(65501, QStringLiteral("This was changed or removed on another PC after "
                                                                    "this window read it, so nothing was saved. Close "
                                                                    "the window and open it again to see it as it is "
                                                                    "now."))
                                  : text,
                   getString(65500, QStringLiteral("Changed on another PC")));
}

namespace {

// The nights are not lost by a move, nor counted twice beside the moved ones: the move is not made.
Refusal nightsKept(const QString& roomName, qint32 bookingKey)
{
    // %1 takes the room's name, or its key in errorText, and %2 the booking key.
    return Refusal(getString(66500, QStringLiteral("%1 holds nightly prices of booking %2 that may belong to another of "
                                                   "its booked rooms, one whose room could not be read (the rates "
                                                   "window keeps them), so nothing was moved there and nothing was "
                                                   "stored. Choose another room, or first set the room of that "
                                                   "booked room again."))
                       .arg(roomName)
                       .arg(bookingKey),
                   getString(66501, QStringLiteral("Prices that may be another room's")));
}

} // namespace

void showChangedElsewhere()
{
    const Refusal refusal = changedElsewhere();
    // The busy cursor is cleared before the message box appears.
    Ui::setHourglass(false);
    Ui::msgBox(refusal.text, MsgButtons::OK, MsgIcon::Critical, refusal.title);
}

QString errorText(const std::exception& error)
{
    // Each known type gets its own text; anything else shows what() decoded as UTF-8.
    if (dynamic_cast<const ExactMoney::OutOfRange*>(&error))
        return getString(65480, QStringLiteral("An amount is too large, or has too many digits, to be worked out "
                                               "exactly."));
    if (const auto* refusal = dynamic_cast<const Refusal*>(&error))
        return refusal->text;
    if (const auto* kept = dynamic_cast<const NightsKeptForUnreadLeg*>(&error))
        return nightsKept(QString::number(kept->roomKey), kept->bookingKey).text;
    if (dynamic_cast<const RecordGone*>(&error))
        return changedElsewhere().text;
    if (const auto* db = dynamic_cast<const DbError*>(&error))
        return dbFailureText(*db);
    if (const auto* write = dynamic_cast<const WriteFailed*>(&error))
        return writeFailureText(write->failure);
    return QString::fromUtf8(error.what());
}

bool storeOrRefuse(AppContext& main, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const Refusal& refusal) {
        // A refusal carrying a room, as roomTaken builds, also rereads the nights of its dates and
        // redraws the calendar so the clash is visible. Other refusals only show their message.
        if (refusal.roomID != 0) {
            main.refreshNights(refusal.arrival, refusal.leaving);
            main.drawCalendar();
        }
        Ui::setHourglass(false);
        Ui::msgBox(refusal.text, MsgButtons::OK, MsgIcon::Critical, refusal.title);
    } catch (const RecordGone&) {
        showChangedElsewhere();
    } catch (const NightsKeptForUnreadLeg& kept) {
        const Refusal refusal = nightsKept(main.RoomName(kept.roomKey), kept.bookingKey);
        Ui::setHourglass(false);
        Ui::msgBox(refusal.text, MsgButtons::OK, MsgIcon::Critical, refusal.title);
    }
    // Exception types not caught above pass on to the caller. false means a known refusal was
    // shown.
    return false;
}
