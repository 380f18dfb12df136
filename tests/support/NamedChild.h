#pragma once

#include <QObject>
#include <QString>
#include <stdexcept>

// A control of a window found by its object name, as a person finds it by
// its place: a name missing, or standing for another kind of control, stops
// the test with that name rather than crashing it.
template <typename T> T* namedChild(const QObject& window, const QString& name)
{
    if (T* child = window.findChild<T*>(name))
        return child;
    throw std::logic_error("no " + std::string(T::staticMetaObject.className()) + " named " + name.toStdString() +
                           " under " + window.objectName().toStdString());
}

template <typename T> T* namedChild(const QObject& window, const char* name)
{
    return namedChild<T>(window, QLatin1String(name));
}
