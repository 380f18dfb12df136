#pragma once

#include <QMetaObject>
#include <QString>
#include <functional>

// A window's or controller's membership of the language notification, for as
// long as this object lives. The handler receives the new language id and
// name; it is expected to call changeLanguage with them first.
class LanguageSubscription
{
public:
    using Handler = std::function<void(int languageId, const QString& language)>;

    explicit LanguageSubscription(Handler handler);
    ~LanguageSubscription();
    LanguageSubscription(const LanguageSubscription&) = delete;
    LanguageSubscription& operator=(const LanguageSubscription&) = delete;

private:
    QMetaObject::Connection m_connection;
};
