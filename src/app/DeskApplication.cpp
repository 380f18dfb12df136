#include "app/DeskApplication.h"

#include "app/FailureText.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/TypedCell.h"
#include "fields/ExactMoney.h"
#include "platform/Guarded.h"
#include "platform/SharedFolder.h"
#include "platform/Ui.h"
#include "records/RecordStore.h"

#include <QtDebug>
#include <stdexcept>

namespace {
bool g_reporting = false;

void reportHandlerError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        reportError(e);
    } catch (...) {
        reportError(std::runtime_error(
            getString(65840, QStringLiteral("An unexpected error stopped this action.")).toStdString()));
    }
}
} // namespace

DeskApplication::DeskApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The program ends where the main window's exit rule lets it, never
    // because Qt sees no window left on the screen (a box closing while the
    // main window is hidden or half closed would otherwise end it unasked).
    setQuitOnLastWindowClosed(false);
    HandlerErrors::setReporter(reportHandlerError);
    // What a wait for another login's turn at a shared folder says, in the chosen language.
    SharedFolder::setWaitingWords([](const QString& folder, int seconds) {
        return getString(66400, QStringLiteral("Another login of this PC, or another PC, is using the folder %1. "
                                               "Waiting for it to finish, %2 seconds at most..."))
            .arg(folder, QString::number(seconds));
    });
}

DeskApplication::~DeskApplication()
{
    HandlerErrors::setReporter(nullptr);
    SharedFolder::setWaitingWords(nullptr);
}

bool DeskApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // A button's key or a click acts on a grid's cell as typed; a value
        // the cell refuses is told, and the button waits. Cancel drops the
        // cell's typing as it acts, never at a press the person may take back.
        const TypedCell::Delivery typed(receiver, event);
        if (!typed.delivers())
            return true;
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportError(e);
    }
    return false;
}

void reportError(const std::exception& error)
{
    const QString text = QString::fromUtf8(error.what());
    // A timer that keeps failing while the message is open must not stack
    // one box on another.
    if (g_reporting) {
        qWarning().noquote() << "Error while an error message was open:" << text;
        return;
    }
    g_reporting = true;
    try {
        Ui::setHourglass(false);
        // Refused under a transaction's lock: the action's own message, not the error's text.
        if (const auto* refusal = dynamic_cast<const Refusal*>(&error))
            Ui::msgBox(refusal->text, MsgButtons::OK, MsgIcon::Critical, refusal->title);
        else if (dynamic_cast<const RecordGone*>(&error))
            showChangedElsewhere();
        else if (dynamic_cast<const ExactMoney::OutOfRange*>(&error))
            Ui::msgBox(errorText(error), MsgButtons::OK, MsgIcon::Critical,
                       getString(65481, QStringLiteral("Amount out of range")));
        else {
            // The technical detail goes to the log for support as well.
            qWarning().noquote() << "Action failed:" << text;
            if (const auto* db = dynamic_cast<const DbError*>(&error))
                Ui::msgBox(dbFailureText(*db, actionStoppedText()), MsgButtons::OK, MsgIcon::Critical,
                           getString(65810, QStringLiteral("Database error")));
            else if (const auto* write = dynamic_cast<const WriteFailed*>(&error))
                Ui::msgBox(writeFailureText(write->failure) + QLatin1Char(' ') + actionStoppedText(),
                           MsgButtons::OK, MsgIcon::Critical, QApplication::applicationDisplayName());
            else
                Ui::msgBox(actionStoppedText() + QStringLiteral("\r\n\r\n") + technicalDetail(text),
                           MsgButtons::OK, MsgIcon::Critical, QApplication::applicationDisplayName());
        }
    } catch (...) {
        g_reporting = false;
        throw;
    }
    g_reporting = false;
}
