#pragma once

#include "app/SharedLookups.h"
#include "calendar/MainWindowSeams.h"
#include "clients/ClientHooks.h"
#include "reports/TransactionsReport.h"
#include "synch/ServiceExchange.h"

#include <gtest/gtest.h>
#include <memory>

// Every table that the program's start-up fills (wireProgram: the main
// window's seams, the client dialogs' hooks, the client search, the ledger
// report's criteria window, the proxy log-in), as it was when this was made,
// and put back when it goes.
class KeptRegistrations {
public:
    KeptRegistrations() = default;
    ~KeptRegistrations()
    {
        mainWindowSeams() = m_seams;
        clientHooks() = m_clientHooks;
        clientSearchHook() = m_clientSearch;
        TransactionsReport::criteriaAsker() = m_criteriaAsker;
        ServiceExchange::proxyCredentialsAsker() = m_proxyAsker;
    }
    KeptRegistrations(const KeptRegistrations&) = delete;
    KeptRegistrations& operator=(const KeptRegistrations&) = delete;

private:
    MainWindowSeams m_seams = mainWindowSeams();
    ClientHooks m_clientHooks = clientHooks();
    ClientSearchHook m_clientSearch = clientSearchHook();
    TransactionsReport::CriteriaAsker m_criteriaAsker = TransactionsReport::criteriaAsker();
    ServiceExchange::ProxyCredentialsAsker m_proxyAsker = ServiceExchange::proxyCredentialsAsker();
};

// Installed by every test program: whatever a test registers (the real
// start-up included) is gone before the next test, so no test depends on the
// order the tests run in.
class RegistrationsPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { m_kept = std::make_unique<KeptRegistrations>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { m_kept.reset(); }

private:
    std::unique_ptr<KeptRegistrations> m_kept;
};
