/*
 * Routes message boxes, input boxes, modal dialogs and the waiting window through a replaceable
 * UiBackend. backend() picks the one given to setBackend, else the default, else the Qt one.
 * Process-wide state lives here too: the busy flag, the modal depth and a count of boxes shown.
 * msgBox shows an arrow over the busy pointer while a box is up. WaitingLine keeps the hourglass
 * and waiting window up for its lifetime, then restores the earlier busy state. Without a
 * QApplication the cursor and window steps are skipped, while the counters still change.
 */
#include "platform/Ui.h"

#include "platform/Guarded.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

namespace {

// QPointer turns null when the label is deleted, so the next call builds a new one.
QPointer<QLabel> g_waitingWindow;

// The window of a waiting line: shown without taking the focus, over the
// window in front (the splash during the start) or in the middle of the
// screen. The program does not go back to the event loop while it waits, so
// each call lets the window system's own events through (the window mapped,
// exposed and painted, the busy pointer set; the splash painted too), but no
// key or click, no timer and no socket: nothing of the program's runs
// meanwhile.
void showWaitingWindow(const QString& text)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Empty text removes the window; the QPointer then reads null.
    if (text.isEmpty()) {
        delete g_waitingWindow;
        return;
    }
    if (!g_waitingWindow) {
        g_waitingWindow = new QLabel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        g_waitingWindow->setObjectName(QStringLiteral("frmWaiting"));
        g_waitingWindow->setAttribute(Qt::WA_ShowWithoutActivating);
        g_waitingWindow->setFrameStyle(QFrame::Panel | QFrame::Raised);
        g_waitingWindow->setLineWidth(2);
        g_waitingWindow->setMargin(16);
        g_waitingWindow->setWordWrap(true);
        g_waitingWindow->setFixedWidth(440);
    }
    QLabel& window = *g_waitingWindow;
    if (window.text() != text) {
        window.setText(text);
        // The fixed 440 width lets the height follow the wrapped text.
        window.setFixedHeight(window.heightForWidth(window.width()));
        const QWidget* front = QApplication::activeWindow();
        const QScreen* screen = front ? front->screen() : QGuiApplication::primaryScreen();
        // Falls back to the screen's free area, or an empty rect at the origin when there is no
        // screen either.
        const QRect over = front ? front->frameGeometry() : screen ? screen->availableGeometry() : QRect();
        window.move(over.center() - window.rect().center());
    }
    window.show();
    window.raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    // Paints at once, since the caller carries on without returning to the event loop.
    window.repaint();
}

class QtUiBackend : public UiBackend {
public:
    MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override
    {
        QMessageBox box;
        box.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
        box.setText(text);
        switch (icon) {
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::None: break;
        }
        switch (buttons) {
        case MsgButtons::OK: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::OKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::YesNoDefaultNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MsgButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
        }
        switch (box.exec()) {
        case QMessageBox::Ok: return MsgAnswer::OK;
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        case QMessageBox::Retry: return MsgAnswer::Retry;
        // Cancel, Escape or closing the box lands here. A box with OK alone counts that as OK, any
        // other as Cancel.
        default: return buttons == MsgButtons::OK ? MsgAnswer::OK : MsgAnswer::Cancel;
        }
    }

    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, defaultText, &ok);
        // A cancelled prompt gives nullopt, which Ui::inputBox turns into an empty string.
        if (!ok)
            return std::nullopt;
        return text;
    }

    int runModal(QDialog& dialog) override { return dialog.exec(); }
};

} // namespace

void UiBackend::waitingLine(const QString& text)
{
    showWaitingWindow(text);
}

namespace {

UiBackend* g_backend = nullptr;
UiBackend* g_default = nullptr;
bool g_busy = false;
int g_modalDepth = 0;
int g_boxesShown = 0;

} // namespace

namespace Ui {

UiBackend& qtBackend()
{
    static QtUiBackend b;
    return b;
}

void setBackend(UiBackend* b)
{
    g_backend = b;
}

void setDefaultBackend(UiBackend* b)
{
    g_default = b;
}

UiBackend& backend()
{
    if (g_backend)
        return *g_backend;
    return g_default ? *g_default : qtBackend();
}

MsgAnswer msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    // Counted even when a test backend answers, so tests can see that a box was asked for.
    ++g_boxesShown;
    // A box must never appear behind the busy pointer.
    const bool wasBusy = g_busy;
    // setOverrideCursor pushes onto Qt's cursor stack; the restore below pops only this arrow.
    if (wasBusy && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const MsgAnswer a = backend().messageBox(text, buttons, icon, title);
    if (wasBusy && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
    return a;
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    ++g_boxesShown;
    return backend().inputBox(prompt, title, defaultText).value_or(QString());
}

int runModal(QDialog& dialog)
{
    // A handler that failed while the window was filled: the window does not
    // open, and its opener meets the error as though the filling had thrown it.
    if (const std::exception_ptr failure = HandlerErrors::endSetUp(dialog))
        std::rethrow_exception(failure);
    // The guard lowers the depth again even when the dialog's exec throws.
    struct Deeper {
        Deeper() { ++g_modalDepth; }
        ~Deeper() { --g_modalDepth; }
    } deeper;
    return backend().runModal(dialog);
}

int modalDepth()
{
    return g_modalDepth;
}

int boxesShown()
{
    return g_boxesShown;
}

void setHourglass(bool busy)
{
    // Repeated calls with the same state change nothing, so one false undoes any number of trues.
    if (busy == g_busy)
        return;
    g_busy = busy;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Clearing pops every override on the stack, not only the one pushed here.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

bool hourglass()
{
    return g_busy;
}

// The earlier state is saved before setHourglass, so a nested WaitingLine leaves the hourglass on
// for its outer one.
WaitingLine::WaitingLine(QString text) : m_text(std::move(text)), m_wasBusy(g_busy)
{
    setHourglass(true);
    backend().waitingLine(m_text);
}

WaitingLine::~WaitingLine()
{
    backend().waitingLine(QString());
    setHourglass(m_wasBusy);
}

void WaitingLine::again() const
{
    // Shows the same text again and lets the window system paint it.
    backend().waitingLine(m_text);
}

} // namespace Ui
