#pragma once

#include <QString>
#include <functional>

class AppContext;
class Database;

// What the client dialogs ask of the main window's calendar, the booking
// editor and the account dialogs. Those live elsewhere and plug in here when
// the program starts; until then each entry does nothing (and the dialogs
// that would report a change report none). The account editor, the client
// statement and the closing of empty accounts are filled from the start.
struct ClientHooks {
    // Calendar: replace the client's label, repaint, drop every cache.
    std::function<void(AppContext&, qint32 clientID, const QString& label)> cacheGuest;
    std::function<void(AppContext&)> drawCalendar;
    std::function<void(AppContext&)> initCalendar;
    // The booking editor on one room of a booking.
    std::function<void(AppContext&, qint32 roomID, qint32 bookingID)> viewBooking;
    // Account dialogs. The bool answers say whether something was saved.
    std::function<void(AppContext&, qint32 accountID, qint32 callerValue)> accountForm;
    std::function<void(AppContext&, qint32 invoiceNo)> invoiceView;
    std::function<void(AppContext&, qint32 creditNoteNo)> creditNoteView;
    std::function<bool(AppContext&, qint32 clientID, qint32 paymentID)> paymentTranEdit;
    std::function<bool(AppContext&, qint32 clientID)> clientTranForm;
    std::function<void(Database&, qint32 clientID)> clientStatement;
    // Closes the client's open accounts that hold nothing, by the accounts' own rule.
    std::function<void(Database&, qint32 clientID)> closeEmptyAccountsForClient;
};

ClientHooks& clientHooks();

// Convenience callers that skip a hook left empty.
void hookCacheGuest(AppContext& main, qint32 clientID, const QString& label);
void hookDrawCalendar(AppContext& main);
void hookInitCalendar(AppContext& main);
