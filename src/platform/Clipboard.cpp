/*
 * Sends text to and reads it from the desktop clipboard through Qt, unless setBackend has
 * installed replacement functions, which then take each call instead.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace
{

// Each direction falls back on its own: an empty setter or getter uses the desktop clipboard for
// that call only.
std::function<void(const QString&)> g_setter;
std::function<QString()> g_getter;

} // namespace

namespace Clipboard
{

void setText(const QString& text)
{
    if (g_setter) {
        g_setter(text);
        return;
    }
    // Without a clipboard nothing is written.
    if (QClipboard* c = QGuiApplication::clipboard()) {
        c->clear();
        c->setText(text);
    }
}

QString text()
{
    if (g_getter)
        return g_getter();
    QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text() : QString();
}

void setBackend(std::function<void(const QString&)> setter, std::function<QString()> getter)
{
    g_setter = std::move(setter);
    g_getter = std::move(getter);
}

} // namespace Clipboard
