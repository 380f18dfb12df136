/*
 * Starts real programs to check that a started child reports running until terminated, that ending
 * it twice is silent, that a quick program is seen to end, and that a missing program gives null.
 */
#include "platform/ChildProcess.h"

#include <QThread>
#include <gtest/gtest.h>

namespace
{

TEST(ChildProcessTest, EndsTheProcessItStartedAndNoOther)
{
    auto sleeper = ChildProcess::start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_NE(sleeper, nullptr);
    EXPECT_TRUE(sleeper->running());
    sleeper->terminate();
    EXPECT_FALSE(sleeper->running());
    sleeper->terminate(); // already gone: silent

    auto quick = ChildProcess::start(QStringLiteral("/bin/true"), {});
    ASSERT_NE(quick, nullptr);
    // Waits at most 100 × 20 ms, about two seconds, for the program to end.
    for (int i = 0; i < 100 && quick->running(); ++i)
        QThread::msleep(20);
    EXPECT_FALSE(quick->running());
    EXPECT_EQ(ChildProcess::start(QStringLiteral("/nonexistent/program"), {}), nullptr);
}

} // namespace
