#include "platform/Ui.h"
#include "support/ScriptedUi.h"

#include <QDialog>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Without a script every box and dialog fails the test and is cancelled at
// once, also after a script has come and gone; none waits for a person.
TEST(UnscriptedUi, FailsTheTestAndCancelsInsteadOfWaiting)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "before any script" : "after a script");
        MsgAnswer answer = MsgAnswer::Yes;
        EXPECT_NONFATAL_FAILURE(answer = Ui::msgBox(QStringLiteral("Save changes?"), MsgButtons::YesNoCancel),
                                "Save changes?");
        EXPECT_EQ(answer, MsgAnswer::Cancel);

        QString typed = QStringLiteral("x");
        EXPECT_NONFATAL_FAILURE(typed = Ui::inputBox(QStringLiteral("Reason for the change")), "Reason for the change");
        EXPECT_EQ(typed, QString());

        QDialog dialog;
        dialog.setObjectName(QStringLiteral("dlgNowhere"));
        int result = QDialog::Accepted;
        EXPECT_NONFATAL_FAILURE(result = Ui::runModal(dialog), "dlgNowhere");
        EXPECT_EQ(result, QDialog::Rejected);

        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("scripted"), MsgAnswer::Yes);
        EXPECT_EQ(Ui::msgBox(QStringLiteral("scripted"), MsgButtons::YesNo), MsgAnswer::Yes);
    }
}

} // namespace
