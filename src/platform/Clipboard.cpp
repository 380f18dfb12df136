#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

Clipboard::Writer g_writer;

} // namespace

namespace Clipboard {

void setText(const QString& text)
{
    if (g_writer) {
        g_writer(text);
        return;
    }
    QClipboard* board = QGuiApplication::clipboard();
    board->clear();
    board->setText(text);
}

void setWriter(Writer writer)
{
    g_writer = std::move(writer);
}

} // namespace Clipboard
