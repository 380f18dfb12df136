#pragma once

#include <QObject>
#include <QString>

// The one place a change of language is announced. Every window and
// controller listens for as long as it lives (a LanguageSubscription, or a
// connection with itself as context) and, on the signal, calls changeLanguage
// with the two arguments and then re-applies its captions. The first listener
// to run makes the switch; the others find the language already current.
class LanguageNotifier : public QObject
{
    Q_OBJECT
public:
    static LanguageNotifier& instance();

    // Raises LanguageChanged on every listener before it returns.
    void notify(int languageId, const QString& language);

signals:
    void LanguageChanged(int languageId, QString language);

private:
    LanguageNotifier() = default;
};
