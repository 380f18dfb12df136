/*
 * Stands in for the program's UI backend. Each instance installs itself when constructed and
 * restores the one it replaced when destroyed, so scripts can nest. Boxes and dialogs are matched
 * in order against a queue of expected steps: a match pops the front step, runs its meanwhile hook
 * and returns the scripted answer, while a mismatch records a failure and returns a refusing
 * answer. Every box, dialog and waiting line first checks that no database lock is held.
 */
#include "support/ScriptedUi.h"

#include "platform/Database.h"

#include <QDialog>
#include <gtest/gtest.h>

void failIfLocked(const QString& what)
{
    // The file would stay locked while the person reads: the other PCs' saves
    // fail once their busy time has passed.
    if (Database::anyHoldsLock())
        ADD_FAILURE() << what.toStdString()
                      << " shown while the database file is locked (inside a transaction, or rows left half read)";
}

namespace {
// The innermost live script; each new script keeps this value as its outer one.
ScriptedUi* g_active = nullptr;
} // namespace

ScriptedUi::ScriptedUi() : m_outer(g_active)
{
    g_active = this;
    Ui::setBackend(this);
}

ScriptedUi::~ScriptedUi()
{
    // A script made inside another (for one dialog) hands the boxes back to it.
    g_active = m_outer;
    Ui::setBackend(m_outer);
    // Each step still queued when the script goes is reported once.
    for (const Step& s : m_script)
        ADD_FAILURE() << "expected box or dialog never came: " << s.match.toStdString();
}

ScriptedUi& ScriptedUi::expectMessage(const QString& textPart, MsgAnswer answer, std::function<void()> meanwhile)
{
    m_script.push_back({Kind::Message, textPart, answer, false, QString(), nullptr, std::move(meanwhile)});
    return *this;
}

ScriptedUi& ScriptedUi::expectInput(const QString& promptPart, std::optional<QString> answer,
                                    std::function<void()> meanwhile)
{
    m_script.push_back({Kind::Input, promptPart, MsgAnswer::OK, !answer.has_value(), answer.value_or(QString()),
                        nullptr, std::move(meanwhile)});
    return *this;
}

ScriptedUi& ScriptedUi::expectModal(const QString& objectName, std::function<int(QDialog&)> driver)
{
    m_script.push_back({Kind::Modal, objectName, MsgAnswer::OK, false, QString(), std::move(driver), nullptr});
    return *this;
}

MsgAnswer ScriptedUi::messageBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    failIfLocked(QStringLiteral("message box \"") + text + QLatin1Char('"'));
    m_shown.push_back({text, title, icon, buttons});
    // Only the front step can match, so an expected message further down the queue still fails
    // when another box comes first.
    if (m_script.empty() || m_script.front().kind != Kind::Message || !text.contains(m_script.front().match)) {
        ADD_FAILURE() << "unexpected message box: " << text.toStdString() << " [" << title.toStdString() << "]";
        // An unexpected box answers as if the person closed it: OK for an OK-only box, Cancel
        // otherwise.
        return buttons == MsgButtons::OK ? MsgAnswer::OK : MsgAnswer::Cancel;
    }
    const MsgAnswer a = m_script.front().answer;
    // The hook is moved out and its step popped before it runs, so a box that the hook itself
    // brings up is matched against the next step.
    const auto meanwhile = std::move(m_script.front().meanwhile);
    m_script.pop_front();
    if (meanwhile)
        meanwhile();
    return a;
}

std::optional<QString> ScriptedUi::inputBox(const QString& prompt, const QString&, const QString&)
{
    failIfLocked(QStringLiteral("input box \"") + prompt + QLatin1Char('"'));
    if (m_script.empty() || m_script.front().kind != Kind::Input || !prompt.contains(m_script.front().match)) {
        ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
        return std::nullopt;
    }
    const bool cancel = m_script.front().cancel;
    const QString text = m_script.front().input;
    const auto meanwhile = std::move(m_script.front().meanwhile);
    m_script.pop_front();
    if (meanwhile)
        meanwhile();
    if (cancel)
        return std::nullopt;
    return text;
}

int ScriptedUi::runModal(QDialog& dialog)
{
    failIfLocked(QStringLiteral("dialog ") + dialog.objectName());
    if (m_script.empty() || m_script.front().kind != Kind::Modal || dialog.objectName() != m_script.front().match) {
        ADD_FAILURE() << "unexpected modal dialog: " << dialog.objectName().toStdString();
        return QDialog::Rejected;
    }
    auto driver = std::move(m_script.front().driver);
    m_script.pop_front();
    // The dialog is shown (not run) so that its controls behave as on screen.
    dialog.show();
    // A step without a driver closes the dialog as rejected.
    const int result = driver ? driver(dialog) : QDialog::Rejected;
    dialog.hide();
    return result;
}

void ScriptedUi::waitingLine(const QString& text)
{
    if (text.isEmpty()) {
        m_waitingUp = false;
        return;
    }
    failIfLocked(QStringLiteral("waiting line \"") + text + QLatin1Char('"'));
    // Repaints of the same text while the line is up are not recorded again; an empty text takes
    // the line down without a lock check.
    if (!m_waitingUp || m_waiting.back().text != text)
        m_waiting.push_back({text, Ui::hourglass(), std::chrono::steady_clock::now()});
    m_waitingUp = true;
}
