#include "app/WorkedOut.h"

#include "app/DeskApplication.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"

std::optional<double> workedOut(const std::function<double()>& work)
{
    try {
        return work();
    } catch (const ExactMoney::OutOfRange& error) {
        reportError(error);
        return std::nullopt;
    }
}

QString workedOutAmount(const std::function<double()>& work)
{
    const std::optional<double> amount = workedOut(work);
    return amount ? formatAmount(*amount) : QString();
}
