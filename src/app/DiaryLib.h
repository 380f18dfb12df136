#pragma once

#include <QString>

// Display forms of clients, guest counts, payment types and notes.

// The one name shown for a client: the surname, else the first name, else the
// company, else "???". A blank counts as a name.
QString clientDisplayName(const QString& firstName, const QString& surname, const QString& company);
// The first three characters of clientDisplayName: the calendar label and a
// client's "Short Name".
QString shortClientName(const QString& firstName, const QString& surname, const QString& company);
// "2 Adults, 1 Child" in the current language; no children part for 0.
QString formatPax(qint16 adults, qint16 children);
// The name of payment type "0" to "4" in the current language; "Unknown Type" otherwise.
QString paymentTypeName(const QString& code);
// Notes on one line: each line break becomes " / ".
QString singleLine(const QString& text);
