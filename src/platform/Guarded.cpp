#include "platform/Guarded.h"

#include <QtDebug>
#include <typeinfo>

namespace
{
HandlerErrors::Reporter g_reporter;

QByteArray describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QByteArray(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        return "an error of unknown type";
    }
}
} // namespace

namespace HandlerErrors
{

void setReporter(Reporter reporter)
{
    g_reporter = std::move(reporter);
}

void reportCurrent() noexcept
{
    const std::exception_ptr error = std::current_exception();
    if (!g_reporter)
        qFatal("A handler failed with no error reporter installed: %s", describe(error).constData());
    try {
        g_reporter(error);
    } catch (...) {
        // Nothing is left to show it with: written to the log, and Qt still sees a normal return.
        qCritical("Reporting a handler's error failed (%s) on %s", describe(std::current_exception()).constData(),
                  describe(error).constData());
    }
}

} // namespace HandlerErrors
