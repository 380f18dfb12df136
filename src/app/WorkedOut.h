#pragma once

#include <QString>
#include <functional>
#include <optional>

// The amount work gives, or nothing when an amount in it cannot be worked
// out exactly (ExactMoney::OutOfRange: not finite, or past what the exact
// arithmetic or a double holds). Then the one message that says so is shown,
// as the program's error handler shows it, and the window goes on to show
// the rest, leaving that figure empty. No transaction may be open and no
// reading in progress, since a box waits.
std::optional<double> workedOut(const std::function<double()>& work);
