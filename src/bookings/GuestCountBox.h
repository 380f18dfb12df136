#pragma once

#include <QtGlobal>

class QLineEdit;

// The count typed in an adults or children box of a leg: the number at the
// start of its text (none counts 0), rounded and held within the 16-bit range
// the guest row stores.
qint16 guestCountOf(const QLineEdit* box);
