#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

// The string table: every text the program shows, by number, in English
// (1033) and Spanish (3082), and the current language of the run.

// The text of id in the current language. defaultText is the English text
// written beside the id for the reader of the calling code; it is not used.
// An id without a Spanish text gives the English one; before the first switch
// of language every lookup gives English; an id not in the table gives "".
QString getString(int id, const QString& defaultText);

// Runs apply with the text of id unless that text is empty, so that an id
// without a text leaves the caption an element already has.
template <typename Apply> void applyString(int id, const QString& defaultText, Apply&& apply)
{
    const QString text = getString(id, defaultText);
    if (!text.isEmpty())
        apply(text);
}

// 0 until the first switch, then 1033 or 3082.
int currentLanguageId();

// The short date of every window, list, note and report text: two-digit day,
// the month's short name in the current language and the four-digit year
// ("10 Mar 2024", "10 mar 2024"), which no desk reads as another day.
const QString& shortDateFormat();
QString shortDateText(const QDate& day);

// A typed number in the current language's notation (group separators
// accepted) or with "." as the decimal point; nothing when the text is not a
// plain decimal number.
std::optional<double> readTypedNumber(const QString& text);
// What a box that readTypedNumber reads back shows, in the current language's
// notation whatever the system's: an amount (formatAmount's "##0.00"), or a
// number with as many decimals as it has and no group separators.
QString formatTypedAmount(double x);
QString typedNumberText(double x);

// The fixed English name of a language id; "Invalid Language Index" for an
// id other than 1033 and 3082.
QString languageName(int languageId);

// Makes languageId current; an id that is not offered makes English current.
// The name is not used. Qt's own texts (the standard buttons of boxes and
// dialogs, the calendar pop-ups) follow, from Qt's translations when they
// are installed.
void changeLanguage(int languageId, const QString& name);

// Day and month names in the program's current language ("14 dic 2026"):
// what dates shown with words, and the date pickers, are formatted with; also
// the decimal mark and group separators of typed numbers ("1.234,5").
QLocale programLocale();

// The ids the language dialog offers, in its order.
QList<int> languageList();

// Locale information of a language id (2: the language's name, 4: its own
// name for itself, 0x1001 its English name, 0x59/0x5A ISO codes); empty for
// an id or an information type this program does not know.
QString getLocaleInfoText(int languageId, int infoType);

// Reads the languages the string table holds, once per run.
void loadLanguages();

// Prepares the string service once per run; the current language stays as it is.
void initLanguages();
