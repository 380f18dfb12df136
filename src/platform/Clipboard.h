#pragma once

#include <QString>
#include <functional>

// The desktop's clipboard, text only. Tests read what was put there without
// a clipboard of the desktop.
namespace Clipboard
{

// Clears the clipboard and puts text on it.
void setText(const QString& text);
QString text();

// Replaces the desktop's clipboard (nullptr puts it back).
void setBackend(std::function<void(const QString&)> setter, std::function<QString()> getter);

} // namespace Clipboard
