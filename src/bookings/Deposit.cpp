/*
 * Works out a booking's deposit, first telling the user when the total is 0; a full deposit
 * applies only to a one-night stay.
 */
#include "bookings/Deposit.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "fields/ExactMoney.h"
#include "platform/Ui.h"

double calculateDeposit(AppContext& main, double total, int nights)
{
    // Only a notice: the calculation still goes on and returns 0.
    if (total == 0)
        Ui::msgBox(getString(2094, QStringLiteral("Click 'View Daily Rates' to add room rates for this booking.")),
                   MsgButtons::OK, MsgIcon::Information, getString(2095, QStringLiteral("Rates not yet entered.")));
    if (main.FullDeposit() == QLatin1String("Y") && nights == 1)
        return total;
    return ExactMoney::percentOf(total, main.DepositPct());
}
