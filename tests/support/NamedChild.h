#pragma once

#include <QObject>
#include <QString>
#include <stdexcept>

// The control of a window of that object name, or nullptr where the window
// has none (one it makes only when it is needed, as the status line).
template <typename T> T* namedChildIfAny(const QObject& window, const QString& name)
{
    return window.findChild<T*>(name);
}

template <typename T> T* namedChildIfAny(const QObject& window, const char* name)
{
    return namedChildIfAny<T>(window, QLatin1String(name));
}

// A control of a window found by its object name, as a person finds it by
// its place: a name missing, or standing for another kind of control, stops
// the test with that name rather than crashing it.
template <typename T> T* namedChild(const QObject& window, const QString& name)
{
    if (T* child = namedChildIfAny<T>(window, name))
        return child;
    throw std::logic_error("no " + std::string(T::staticMetaObject.className()) + " named " + name.toStdString() +
                           " under " + window.objectName().toStdString());
}

template <typename T> T* namedChild(const QObject& window, const char* name)
{
    return namedChild<T>(window, QLatin1String(name));
}
