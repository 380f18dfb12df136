// Test programs run with a real QApplication (offscreen), and a process end
// turns into an exception that the test can expect.
#include "support/ProcessEnded.h"
#include "platform/Process.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Process::setExitHandler([](int code) { throw ProcessEnded{code}; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
