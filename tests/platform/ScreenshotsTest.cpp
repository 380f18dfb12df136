/*
 * Checks that the screenshot helper takes its folder from one environment variable, naming none
 * when that is unset, and that a picture it cannot write is reported as a failure of the running
 * test.
 */
#include "support/ScopedEnv.h"
#include "support/Screenshots.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QImage>
#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(Screenshots, OneVariableNamesTheFolderAndAPictureNotWrittenFailsTheTest)
{
    TestFolder folder;
    QWidget window;
    window.resize(60, 40);
    {
        // With the variable unset, the helper names no folder at all.
        const ScopedEnv none = ScopedEnv::unset(Screenshots::variable);
        EXPECT_TRUE(Screenshots::folder().isEmpty());
    }
    // This path has not been made yet, so save has to make the folder before it writes window.png
    // there.
    const QString pictures = folder.file(QStringLiteral("pictures"));
    {
        const ScopedEnv shots(Screenshots::variable, pictures.toUtf8());
        Screenshots::save(window, QStringLiteral("window"));
        EXPECT_EQ(QImage(pictures + QStringLiteral("/window.png")).size(), window.size());
    }
    // A file stands where the folder should be: nothing can be written there.
    QFile blocker(folder.file(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ScopedEnv shots(Screenshots::variable, blocker.fileName().toUtf8());
    // The check passes only if save records a non-fatal failure whose message holds this text;
    // returning quietly without the picture would fail it.
    EXPECT_NONFATAL_FAILURE(Screenshots::save(window, QStringLiteral("window")), "picture not written");
}

} // namespace
