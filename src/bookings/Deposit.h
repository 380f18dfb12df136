#pragma once

class AppContext;

// The deposit a booking asks for: the whole total for a one-night stay when
// the establishment says so ("Y", exactly), else its deposit percentage of
// the total. Not rounded. A total of 0 tells the user that the rates are
// missing and gives 0.
double calculateDeposit(AppContext& main, double total, int nights);
