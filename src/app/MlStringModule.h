#pragma once

#include <QString>

// The string table: every text the program shows, by number, in English
// (1033) and Spanish (3082).

// The text of id in the current language. defaultText is the English text
// written beside the id for the reader of the calling code; it is not used.
// An id without a Spanish text gives the English one; before the first switch
// of language every lookup gives English.
QString getString(int id, const QString& defaultText);

// 0 until the first switch, then 1033 or 3082.
int currentLanguageId();

// Start-up language step: "0" asks with the language dialog, any other value
// is the language id to switch to without asking.
void settleStartUpLanguage(const QString& configuredLanguage);
