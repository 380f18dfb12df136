#pragma once

#include "app/Status.h"

#include <QString>
#include <QStringList>

class Database;
class QComboBox;

// The booking statuses, read from table status in display order, and the four
// client types. A list box offering either keeps list position and order in step.

// Rebuilds the status list from the table; names in the current language.
// A duplicate or Null code, or a Null colour part, throws (a name id or a
// colour part that cannot be read, 70000 included, counts 0); the rows
// read until then stay in the new list (a duplicate among them, without its code).
void loadStatuses(Database& db);
// The codes of the statuses last loaded whose name id or a colour part could
// not be read (it counted 0: the stored name is shown, or black).
QStringList statusesNotReadInFull();
// The status of a code (exact letter case); throws std::out_of_range when unknown.
Status getStatus(const QString& code);
// Fills the combo box with the status names in order and selects code (none when unknown).
void fillStatusList(QComboBox* combo, const QString& code);
// The code shown at 0-based position of a list filled by fillStatusList;
// throws std::out_of_range outside the list.
QString getStatusCodeAt(qint16 position);
// Selects code in a list filled by fillStatusList; an unknown code selects nothing.
void selectStatusInList(QComboBox* combo, const QString& code);

// Fills "Individual", "Company", "Travel Agent", "Tour Operator" and selects
// the entry of code "I", "C", "T" or "O" (any other code: "Individual").
void fillClientTypeList(QComboBox* combo, const QString& code);
// The code of the selected entry; "" when nothing is selected.
QString clientTypeCodeAt(const QComboBox* combo);
// The name of a client type code in the current language; "" for an unknown code.
QString clientTypeName(const QString& code);
