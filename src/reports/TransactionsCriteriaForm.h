#pragma once

#include "reports/TransactionsReport.h"

#include <optional>

class AppContext;

// Report 9 borrows the ledger search window of the accounts as its criteria
// window: the defaults are put in, Search checks the dates and takes the boxes
// as typed (no key filtering), Exit gives nothing.
std::optional<TransactionsReport::Criteria> askTransactionCriteria(AppContext& main,
                                                                   const TransactionsReport::Criteria& defaults);
