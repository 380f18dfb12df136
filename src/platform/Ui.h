#pragma once

#include <QString>
#include <optional>

class QDialog;
class QWidget;

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
// YesNoDefaultNo: Yes and No with No as the default button (Enter answers No),
// for questions that lead to cancelling or removing something.
enum class MsgButtons { OK, OKCancel, YesNo, YesNoDefaultNo, YesNoCancel, RetryCancel };
enum class MsgAnswer { OK, Cancel, Yes, No, Retry };

// Everything that waits for the person at the desk goes through here, so a
// test can install a backend that answers from a script instead of blocking.
class UiBackend {
public:
    virtual ~UiBackend() = default;
    virtual MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                 const QString& title) = 0;
    // nullopt when the person cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) = 0;
    // Runs the dialog modally and gives its result code (QDialog::Accepted/Rejected).
    virtual int runModal(QDialog& dialog) = 0;
    // The line of a wait the person did not ask for (another login or PC
    // using a shared folder): text shows it, or paints it anew while it
    // stays; the empty text takes it away. Nothing waits for an answer. By
    // default a small window of its own, over whatever else is on screen
    // (the splash during the start, or the main window).
    virtual void waitingLine(const QString& text);
};

namespace Ui {

// Replaces the backend (nullptr puts the default one back); the caller keeps ownership.
void setBackend(UiBackend* backend);
// The backend used while none is set: the Qt one unless replaced here (tests
// install one that fails the test instead of waiting for a person).
void setDefaultBackend(UiBackend* backend);
UiBackend& backend();
// Qt's own boxes and the dialog's own modal run: what a person sees (the
// default backend; a test that must press real keys installs it).
UiBackend& qtBackend();

MsgAnswer msgBox(const QString& text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
                 const QString& title = QString());
// Like the classic input box: Cancel gives the empty text.
QString inputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());
// Runs dialog modally. One whose handler failed while its controller filled
// it is not run: that error is thrown instead (see HandlerErrors).
int runModal(QDialog& dialog);
// How many message and input boxes have been put up so far: two readings
// tell whether what ran between them told the person something.
int boxesShown();
// How many modal runs are under way, one within another: 0 over the main
// window alone. A window opened from another runs one deeper.
int modalDepth();

// Busy pointer for the whole application. Not counted: one "false" ends any
// number of "true".
void setHourglass(bool busy);
bool hourglass();

// A wait that holds up what the person asked for (another login's turn at a
// shared folder), shown while it lasts: the busy pointer and the line saying
// what is waited for, through the backend's waitingLine. When it goes the
// line goes too, and the pointer is as it was before.
class WaitingLine {
public:
    explicit WaitingLine(QString text);
    ~WaitingLine();
    WaitingLine(const WaitingLine&) = delete;
    WaitingLine& operator=(const WaitingLine&) = delete;
    // Painted anew: nothing else draws while the program waits.
    void again() const;

private:
    QString m_text;
    bool m_wasBusy;
};

// The busy pointer for one scope, back to normal however the scope is left.
class BusyPointer {
public:
    BusyPointer() { setHourglass(true); }
    ~BusyPointer() { setHourglass(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace Ui
