/*
 * Starts an Xvfb server, reads the display number it prints, and opens an Xlib connection to it;
 * tests then list viewable top-level windows by title and send key events to one. The constructor
 * stops at the first failure, leaving the reason in m_error and m_name empty. titleOf, focus and
 * sendKey need the connection open. The destructor closes the connection, restores Xlib's default
 * error handler and stops the server.
 */
#include "VirtualDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

// A window closed between two requests is no fault here; Xlib's own handler would end the process.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The header keeps the connection as void*, without Xlib's types; this casts it back.
Display* display(void* d)
{
    return static_cast<Display*>(d);
}

} // namespace

VirtualDisplay::VirtualDisplay()
{
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    // The server picks a free display and writes its number on its output.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24")});
    if (!m_server.waitForStarted()) {
        m_error = QStringLiteral("Xvfb did not start: ") + m_server.errorString();
        return;
    }
    QByteArray number;
    // Output can arrive in pieces, so reading goes on until a newline ends the number; a minute
    // with no output ends the wait with whatever came, possibly nothing.
    while (!number.contains('\n') && m_server.waitForReadyRead(60000))
        number += m_server.readAllStandardOutput();
    // Drops the newline: "99\n" becomes "99", and the name ":99".
    number = number.trimmed();
    if (number.isEmpty()) {
        m_error = QStringLiteral("Xvfb gave no display: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        return;
    }
    XSetErrorHandler(ignoreXError);
    const QByteArray name = ':' + number;
    m_display = XOpenDisplay(name.constData());
    if (!m_display) {
        m_error = QStringLiteral("cannot open display ") + QString::fromLatin1(name);
        return;
    }
    m_name = QString::fromLatin1(name);
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_display)
        XCloseDisplay(display(m_display));
    XSetErrorHandler(nullptr);
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        // The server gets ten seconds after terminate(), then is killed and waited for up to
        // QProcess's default 30 seconds.
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
}

QList<unsigned long> VirtualDisplay::shownWindows(const QString& title) const
{
    QList<unsigned long> found;
    if (!m_display)
        return found;
    Display* d = display(m_display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Only direct children of the root are looked at: with no window manager these are the
    // programs' top-level windows, bottom-most first.
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // IsViewable leaves out unmapped windows and those under an unmapped parent; the title
        // matches by prefix, so "Quorvel" finds "Quorvel - Beach Lodge".
        if (XGetWindowAttributes(d, children[i], &attributes) && attributes.map_state == IsViewable &&
            titleOf(children[i]).startsWith(title))
            found << children[i];
    }
    if (children)
        XFree(children);
    return found;
}

QString VirtualDisplay::titleOf(unsigned long window) const
{
    Display* d = display(m_display);
    const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    QString title;
    // A window with no UTF-8 _NET_WM_NAME, or whose lookup fails, gets an empty title.
    if (XGetWindowProperty(d, window, name, 0, 1024, False, utf8, &type, &format, &items, &left, &data) == Success &&
        data && type == utf8 && format == 8)
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(items));
    if (data)
        XFree(data);
    return title;
}

void VirtualDisplay::focus(unsigned long window) const
{
    Display* d = display(m_display);
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    // XSync waits for the server, so the focus has moved when the call returns.
    XSync(d, False);
}

void VirtualDisplay::sendKey(unsigned long window, const char* keysym) const
{
    Display* d = display(m_display);
    // Where the person's keys go, as a window manager would have it.
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XKeyEvent key{};
    key.display = d;
    key.window = window;
    key.root = DefaultRootWindow(d);
    key.subwindow = None;
    key.time = CurrentTime;
    key.x = key.y = key.x_root = key.y_root = 1;
    key.same_screen = True;
    // An unknown key name gives NoSymbol, and so keycode 0.
    key.keycode = XKeysymToKeycode(d, XStringToKeysym(keysym));
    for (const int type : {KeyPress, KeyRelease}) {
        key.type = type;
        XEvent event;
        event.xkey = key;
        // No mask: to the program that made the window, whatever it listens for.
        XSendEvent(d, window, False, NoEventMask, &event);
    }
    XSync(d, False);
}
