/*
 * A single notifier for the whole process, created on first use, that passes each language change
 * on to every listener.
 */
#include "app/LanguageNotifier.h"

LanguageNotifier& LanguageNotifier::instance()
{
    static LanguageNotifier notifier;
    return notifier;
}

void LanguageNotifier::notify(int languageId, const QString& language)
{
    emit LanguageChanged(languageId, language);
}
