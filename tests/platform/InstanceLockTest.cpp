#include "platform/InstanceLock.h"
#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(InstanceLock, OneLockPerAccountWhateverTheEnvironmentSays)
{
    const QString name = QStringLiteral("deskvel-locktest-%1").arg(QCoreApplication::applicationPid());
    const ScopedEnv noUser = ScopedEnv::unset("USER");
    const ScopedEnv noUserName = ScopedEnv::unset("USERNAME");
    InstanceLock first(name);
    ASSERT_TRUE(first.acquire());
    // Another name in the environment is still this account, which already runs a copy.
    const ScopedEnv other("USER", "somebody-else");
    InstanceLock second(name);
    EXPECT_FALSE(second.acquire());
    first.release();
    EXPECT_TRUE(second.acquire());
    second.release();
}

} // namespace
