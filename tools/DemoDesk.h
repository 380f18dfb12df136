#pragma once

#include "DemoData.h"

#include <QDate>
#include <random>

class AppContext;

// Books the first rooms from first to last (the weeks around today) as the
// front desk would, and records what followed each stay: statuses that agree
// with the account's money, invoices and payments for the stays gone, deposits
// and extras for the stays in the house, deposits, pro formas, provisional
// holds and a cancellation among the stays ahead; and a few day notes.
void fillDeskWeeks(AppContext& main, std::mt19937& rng, const QDate& first, const QDate& last, int rooms,
                   int clients, DemoCounts& counts);
