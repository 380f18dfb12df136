#pragma once

#include <functional>
#include <memory>

// A spreadsheet program that documents and reports are written into. Which
// one (if any) is reachable depends on the desktop; the code that can drive one
// registers a provider here. Without a provider there is none, and callers
// take their fallback (reports put their rows on the clipboard as text).
class SpreadsheetApp {
public:
    virtual ~SpreadsheetApp() = default;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;

    using Provider = std::function<std::shared_ptr<SpreadsheetApp>()>;
    // nullptr removes the provider.
    static void setProvider(Provider provider);
    // The running instance or a new one; nullptr when none can be had.
    static std::shared_ptr<SpreadsheetApp> reach();
};
