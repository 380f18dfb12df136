#pragma once

#include "platform/Ui.h"

#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Answers message boxes, input boxes and modal dialogs from a script while it
// lives. A box the script did not expect, or an expectation left unused when
// it goes, fails the test, and so does any box or dialog shown while a
// database connection holds a lock on its file. Modal dialogs are handed to a
// driver that works their controls and returns the result code instead of
// blocking.
class ScriptedUi : public UiBackend {
public:
    struct Shown {
        QString text;
        QString title;
        MsgIcon icon;
        MsgButtons buttons;
    };

    // A waiting line put up (its repaints not counted again): what it said,
    // whether the busy pointer was on, and when.
    struct WaitingShown {
        QString text;
        bool busyPointer;
        std::chrono::steady_clock::time_point at;
    };

    ScriptedUi();
    ~ScriptedUi() override;

    // text must contain textPart. meanwhile runs while the box is shown, before
    // it is answered: what another PC does while the person reads.
    ScriptedUi& expectMessage(const QString& textPart, MsgAnswer answer = MsgAnswer::OK,
                              std::function<void()> meanwhile = {});
    ScriptedUi& expectInput(const QString& promptPart, std::optional<QString> answer,
                            std::function<void()> meanwhile = {});
    // The dialog's objectName must equal objectName.
    ScriptedUi& expectModal(const QString& objectName, std::function<int(QDialog&)> driver);

    // Every message box shown so far, in order.
    const std::vector<Shown>& messages() const { return m_shown; }
    bool done() const { return m_script.empty(); }
    // Every waiting line put up so far, in order, and whether one is up now.
    const std::vector<WaitingShown>& waitingLines() const { return m_waiting; }
    bool waitingLineUp() const { return m_waitingUp; }

    MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    int runModal(QDialog& dialog) override;
    // Kept, not shown; a wait inside a transaction keeps the file locked
    // meanwhile, and fails the test as a box would.
    void waitingLine(const QString& text) override;

private:
    enum class Kind { Message, Input, Modal };
    struct Step {
        Kind kind;
        QString match;
        MsgAnswer answer = MsgAnswer::OK;
        bool cancel = false;  // input box: the person pressed Cancel
        QString input;
        std::function<int(QDialog&)> driver;
        std::function<void()> meanwhile;
    };
    std::deque<Step> m_script;
    std::vector<Shown> m_shown;
    std::vector<WaitingShown> m_waiting;
    bool m_waitingUp = false;
    ScriptedUi* m_outer = nullptr;  // the script this one stands in for while it lives
};

// Fails the running test when a database connection of this process holds a
// lock on its file (a transaction, or a statement's rows left half read);
// what names the box or dialog in the failure.
void failIfLocked(const QString& what);
