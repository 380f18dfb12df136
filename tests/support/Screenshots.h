#pragma once

#include <QString>
#include <gtest/gtest.h>

class QWidget;

// Pictures of windows for a person to look at, written as PNG files into the
// folder that the one variable DESKVEL_SHOTS names. Without it a picture test
// skips (SKIP_WITHOUT_SHOTS); with it, a picture that is not written fails the test.
namespace Screenshots {

inline constexpr char variable[] = "DESKVEL_SHOTS";

// The folder, made when missing; empty when DESKVEL_SHOTS is not set.
QString folder();
// Shows the window, lets it lay itself out and writes it as name + ".png".
void save(QWidget& window, const QString& name);

} // namespace Screenshots

#define SKIP_WITHOUT_SHOTS()                                                                                          \
    if (Screenshots::folder().isEmpty())                                                                              \
    GTEST_SKIP() << Screenshots::variable << " not set"
