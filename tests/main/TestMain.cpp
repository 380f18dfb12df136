// Test programs run with the program's own application object (offscreen),
// and a process end turns into an exception that the test can expect. A box
// or dialog that no ScriptedUi expects fails the test and is cancelled, so
// nothing waits for a person. What a test registers is undone after it. No
// query a test runs may add money in binary (support/BinaryMoneySums). As in
// the program, nothing made is open to other accounts. The user's cache folder
// (the program's scratch files and its one-copy lock) is one of the test
// program's own, gone when it ends, unless the test that started this one gave
// it a temporary one already.
#include "app/DeskApplication.h"
#include "support/BinaryMoneySums.h"
#include "support/KeptRegistrations.h"
#include "support/ProcessEnded.h"
#include "support/ScriptedUi.h"
#include "platform/FileWrite.h"
#include "platform/Process.h"
#include "platform/Ui.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class UnscriptedUi : public UiBackend {
public:
    MsgAnswer messageBox(const QString& text, MsgButtons, MsgIcon, const QString& title) override
    {
        failIfLocked(QStringLiteral("message box \"") + text + QLatin1Char('"'));
        ADD_FAILURE() << "message box without a script: " << text.toStdString() << " [" << title.toStdString() << "]";
        return MsgAnswer::Cancel;
    }
    std::optional<QString> inputBox(const QString& prompt, const QString&, const QString&) override
    {
        failIfLocked(QStringLiteral("input box \"") + prompt + QLatin1Char('"'));
        ADD_FAILURE() << "input box without a script: " << prompt.toStdString();
        return std::nullopt;
    }
    int runModal(QDialog& dialog) override
    {
        failIfLocked(QStringLiteral("dialog ") + dialog.objectName());
        ADD_FAILURE() << "modal dialog without a script: " << dialog.objectName().toStdString();
        return QDialog::Rejected;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FileWrite::keepFromOthers();
    const QTemporaryDir cache;
    if (cache.isValid() && !qEnvironmentVariable("XDG_CACHE_HOME").startsWith(QDir::tempPath() + QLatin1Char('/')))
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    BinaryMoneySums::guardEveryConnection();
    DeskApplication app(argc, argv);
    Process::setExitHandler([](int code) { throw ProcessEnded{code}; });
    UnscriptedUi unscripted;
    Ui::setDefaultBackend(&unscripted);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RegistrationsPerTest);
    const int rc = RUN_ALL_TESTS();
    Ui::setDefaultBackend(nullptr);
    return rc;
}
