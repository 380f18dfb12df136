#pragma once

#include <QString>

class AppContext;
class QDialog;
class QWidget;

// Entry points of the extras, search, ledger and item-moving windows.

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

// Widens the shown columns of a filled list so no text or heading is cut;
// hidden columns stay hidden.
void widenToContents(class QTableWidget* grid);

// Dates in the lists: "10/01/2024".
QString listDate(const class QDate& day);

// Finds a child widget by object name; nullptr when there is none.
QWidget* childNamed(QWidget& parent, const QString& objectName);
