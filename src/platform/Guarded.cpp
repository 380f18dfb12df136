#include "platform/Guarded.h"

#include <QDialog>
#include <QtDebug>
#include <exception>
#include <typeinfo>
#include <utility>

namespace
{
HandlerErrors::Reporter g_reporter;

QByteArray describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QByteArray(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        return "an error of unknown type";
    }
}

void report(std::exception_ptr error) noexcept
{
    if (!g_reporter)
        qFatal("A handler failed with no error reporter installed: %s", describe(error).constData());
    try {
        g_reporter(error);
    } catch (...) {
        // Nothing is left to show it with: written to the log, and Qt still sees a normal return.
        qCritical("Reporting a handler's error failed (%s) on %s", describe(std::current_exception()).constData(),
                  describe(error).constData());
    }
}

const QString kHeldName = QStringLiteral("deskvel-setup-failure");

// What a handler threw while its dialog was set up, kept with the dialog
// until Ui::runModal takes it. Should the dialog go unopened, say because
// its controller stopped at a message of its own, the error is reported then;
// when the set-up itself failed after it, that error is the one its opener
// tells, and the one held goes to the log.
class HeldFailure : public QObject
{
public:
    HeldFailure(QDialog& dialog, std::exception_ptr failure)
        : QObject(&dialog), error(std::move(failure)), m_unwinding(std::uncaught_exceptions())
    {
        setObjectName(kHeldName);
    }
    ~HeldFailure() override
    {
        if (!error)
            return;
        if (std::uncaught_exceptions() > m_unwinding)
            qWarning("A handler failed while its window was set up, which then failed: %s",
                     describe(error).constData());
        else
            report(error);
    }
    HeldFailure(const HeldFailure&) = delete;
    HeldFailure& operator=(const HeldFailure&) = delete;

    std::exception_ptr error;

private:
    int m_unwinding;
};

// Set on a dialog once it is run.
const char* const kSetUpOver = "deskvel-setup-over";

// The dialog receiver belongs to, while it is set up: never run nor shown.
QDialog* dialogBeingSetUp(const QObject* receiver)
{
    while (receiver && !receiver->isWidgetType())
        receiver = receiver->parent();
    if (!receiver)
        return nullptr;
    auto* dialog = qobject_cast<QDialog*>(static_cast<const QWidget*>(receiver)->window());
    if (!dialog || dialog->property(kSetUpOver).toBool() || dialog->isVisible() ||
        dialog->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return nullptr;
    return dialog;
}

} // namespace

namespace HandlerErrors
{

void setReporter(Reporter reporter)
{
    g_reporter = std::move(reporter);
}

void reportCurrent() noexcept
{
    report(std::current_exception());
}

void reportCurrent(const QObject* receiver) noexcept
{
    const std::exception_ptr error = std::current_exception();
    QDialog* dialog = dialogBeingSetUp(receiver);
    if (!dialog) {
        report(error);
        return;
    }
    auto* held = dialog->findChild<QObject*>(kHeldName, Qt::FindDirectChildrenOnly);
    if (held) {
        // The first failure stops the window; what it set off after it goes to the log.
        qWarning("A handler failed again while its window was set up: %s", describe(error).constData());
        return;
    }
    try {
        new HeldFailure(*dialog, error);
    } catch (...) {
        report(error);
    }
}

std::exception_ptr endSetUp(QObject& dialog)
{
    dialog.setProperty(kSetUpOver, true);
    auto* held = dynamic_cast<HeldFailure*>(dialog.findChild<QObject*>(kHeldName, Qt::FindDirectChildrenOnly));
    if (!held)
        return nullptr;
    std::exception_ptr error = std::exchange(held->error, nullptr);
    delete held;
    return error;
}

} // namespace HandlerErrors
