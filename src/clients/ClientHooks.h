#pragma once

#include "app/Hook.h"

#include <QString>

class AppContext;
class Database;
class UnreadRows;

// What the client dialogs open in the bookings and the accounts, which live
// elsewhere; the program's start-up fills every entry. The calendar is not
// among them: the dialogs patch and redraw it through their AppContext.
struct ClientHooks {
    // The booking editor on one room of a booking.
    Hook<void(AppContext&, qint32 roomID, qint32 bookingID)> viewBooking{"ClientHooks::viewBooking"};
    // Account dialogs. The bool answers say whether something was saved.
    Hook<void(AppContext&, qint32 accountID, qint32 callerValue)> accountForm{"ClientHooks::accountForm"};
    Hook<void(AppContext&, qint32 invoiceNo)> invoiceView{"ClientHooks::invoiceView"};
    Hook<void(AppContext&, qint32 creditNoteNo)> creditNoteView{"ClientHooks::creditNoteView"};
    Hook<bool(AppContext&, qint32 clientID, qint32 paymentID)> paymentTranEdit{"ClientHooks::paymentTranEdit"};
    Hook<bool(AppContext&, qint32 clientID)> clientTranForm{"ClientHooks::clientTranForm"};
    Hook<void(Database&, qint32 clientID)> clientStatement{"ClientHooks::clientStatement"};
    // Closes the client's open accounts that hold nothing, by the accounts' own
    // rule, and gathers in leftOpen those left open because a value of theirs
    // cannot be read.
    Hook<void(Database&, qint32 clientID, UnreadRows& leftOpen)> closeEmptyAccountsForClient{
        "ClientHooks::closeEmptyAccountsForClient"};

    auto entries()
    {
        return std::tie(viewBooking, accountForm, invoiceView, creditNoteView, paymentTranEdit, clientTranForm,
                        clientStatement, closeEmptyAccountsForClient);
    }
};
static_assert(entriesListEveryHook<ClientHooks>(), "ClientHooks::entries() must list every hook");

// The one set of hooks of the program.
ClientHooks& clientHooks();
