#include "app/LanguageSubscription.h"

#include "app/LanguageNotifier.h"

LanguageSubscription::LanguageSubscription(Handler handler)
{
    m_connection = QObject::connect(&LanguageNotifier::instance(), &LanguageNotifier::LanguageChanged,
                                    [h = std::move(handler)](int id, const QString& name) { h(id, name); });
}

LanguageSubscription::~LanguageSubscription()
{
    QObject::disconnect(m_connection);
}
