/*
 * Keeps one process-wide provider in a function-local static; reach calls it, or returns nullptr
 * while none is set.
 */
#include "platform/SpreadsheetApp.h"

namespace {

SpreadsheetApp::Provider& provider()
{
    static SpreadsheetApp::Provider p;
    return p;
}

} // namespace

void SpreadsheetApp::setProvider(Provider p)
{
    provider() = std::move(p);
}

std::shared_ptr<SpreadsheetApp> SpreadsheetApp::reach()
{
    if (!provider())
        return nullptr;
    return provider()();
}
