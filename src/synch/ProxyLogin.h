#pragma once

#include "synch/ServiceExchange.h"

#include <optional>

// The proxy log-in window's controller: the question behind
// ServiceExchange::proxyCredentialsAsker.
class ProxyLogin {
public:
    // Shows the window, with the ordinary pointer while it waits; what was
    // typed, or nothing when the person cancelled.
    std::optional<ServiceExchange::ProxyCredentials> ask();
};
