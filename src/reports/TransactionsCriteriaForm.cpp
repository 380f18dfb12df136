/*
 * Turns the accounts ledger search window into the criteria of report 9 by copying each field it
 * collected; leaving the window gives nothing.
 */
#include "reports/TransactionsCriteriaForm.h"

#include "accounts/ClientTranSearch.h"

std::optional<TransactionsReport::Criteria> askTransactionCriteria(AppContext&,
                                                                   const TransactionsReport::Criteria& defaults)
{
    const std::optional<TypedLedgerCriteria> typed = ClientTranSearch::askTyped(defaults.start, defaults.end);
    if (!typed)
        return std::nullopt;
    TransactionsReport::Criteria c;
    c.tranType = typed->tranType;
    c.tranNo = typed->tranNo;
    c.start = typed->start;
    c.end = typed->end;
    c.reference = typed->reference;
    c.amount = typed->amount;
    return c;
}
