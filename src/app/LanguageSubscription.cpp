/*
 * Connects a handler to the notifier's LanguageChanged signal for as long as this object lives.
 * The destructor disconnects it, so the handler is never called after its owner is gone.
 */
#include "app/LanguageSubscription.h"

#include "app/LanguageNotifier.h"
#include "platform/Guarded.h"

LanguageSubscription::LanguageSubscription(Handler handler)
{
    m_connection = connectGuarded(&LanguageNotifier::instance(), &LanguageNotifier::LanguageChanged,
                                  [h = std::move(handler)](int id, const QString& name) { h(id, name); });
}

LanguageSubscription::~LanguageSubscription()
{
    QObject::disconnect(m_connection);
}
