#pragma once

#include <QString>

class AppContext;
class Database;
class QComboBox;

// Display forms of clients, guest counts, payment types and notes.

// The one name shown for a client: the surname, else the first name, else the
// company, else "???". A blank counts as a name.
QString clientDisplayName(const QString& firstName, const QString& surname, const QString& company);
// The first three characters of clientDisplayName: the calendar label and a
// client's "Short Name".
QString shortClientName(const QString& firstName, const QString& surname, const QString& company);
// "2 Adults, 1 Child" in the current language; no children part for 0.
QString formatPax(qint32 adults, qint32 children);
// The name of payment type "0" to "4" in the current language; "Unknown Type" otherwise.
QString paymentTypeName(const QString& code);
// Notes on one line: each line break becomes " / ".
QString singleLine(const QString& text);

// Accounts. The status words are the same in both languages.

// "Uninvoiced" for status "O" (exactly), "Closed" for anything else.
QString accountStatusName(const QString& status);
// The word for the open/close button, given the status it would set: "Open"
// for "O", "Close" for anything else.
QString accountToggleCaption(const QString& status);
// The code of the entry chosen in the account search's status list
// ("Uninvoiced", "Closed"): "O", "C", or empty text for anything else.
QString accountStatusCodeAt(const QComboBox& list);
// The client's one open account; with none, or with several, a new open one.
qint32 getOpenAccount(AppContext& main, qint32 clientKey);
// A new open account for the client (VAT code 1), stored and journaled.
qint32 openNewAccount(AppContext& main, qint32 clientKey);
// A room as a sentence names it: the word "Room" and its name, or the name
// alone when it begins with that word already ("Room 5" is not "Room Room 5").
QString roomWording(const QString& roomName);
// The room a booked room occupies; "Error: No room name" when there is none.
QString getGuestRoomName(Database& db, qint32 guestKey);
