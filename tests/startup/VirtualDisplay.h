#pragma once

#include <QList>
#include <QProcess>
#include <QString>

// An X display of the test's own (Xvfb, no window manager), and what a person
// at it sees and types: the windows shown on it, and keys sent to one of them.
class VirtualDisplay
{
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", for DISPLAY; empty when the server did not start (the reason in error()).
    QString name() const { return m_name; }
    QString error() const { return m_error; }

    // The windows shown on the screen whose title begins with title.
    QList<unsigned long> shownWindows(const QString& title) const;
    // The window takes the keyboard, as a click on it would give it.
    void focus(unsigned long window) const;
    // A key pressed and let go in the window, sent as assistive and
    // remote-control tools send one (XSendEvent): its events carry no time.
    // keysym: an X key name ("y", "Return").
    void sendKey(unsigned long window, const char* keysym) const;

private:
    QString titleOf(unsigned long window) const;

    QProcess m_server;
    QString m_name;
    QString m_error;
    void* m_display = nullptr;
};
