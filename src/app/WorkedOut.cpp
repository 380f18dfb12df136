/*
 * Runs the work once, and catches only ExactMoney::OutOfRange, which it reports and turns into an
 * empty result.
 */
#include "app/WorkedOut.h"

#include "app/DeskApplication.h"
#include "fields/ExactMoney.h"

std::optional<double> workedOut(const std::function<double()>& work)
{
    try {
        return work();
    } catch (const ExactMoney::OutOfRange& error) {
        reportError(error);
        return std::nullopt;
    }
}
