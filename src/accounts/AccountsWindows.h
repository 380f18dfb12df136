#pragma once

#include <QString>

class AppContext;

// Entry points of the extras and the two search windows, and what their lists share.

// The booking editor's Extras button, for the booked room being edited.
void showExtras(AppContext& main, qint32 guestID);
// The main window's Accounts menu: "Search accounts".
void showAccountSearch(AppContext& main);
// The main window's Transactions menu: "Search transactions".
void showTransactionSearch(AppContext& main);

// A typed text as a LIKE pattern that matches texts beginning with it; "%",
// "_" and "\" typed by the person stand for themselves. Use with
// "like ? escape '\'".
QString likePrefixPattern(const QString& typed);

// Dates in the lists: the short date of the current language (shortDateText).
QString listDate(const class QDate& day);
