#pragma once

#include <QString>
#include <functional>

// The desktop's clipboard, plain text only. Tests replace the writer to see
// what would have been copied.
namespace Clipboard {

using Writer = std::function<void(const QString&)>;

// Clears the clipboard and puts text on it.
void setText(const QString& text);
// nullptr puts the desktop's own back.
void setWriter(Writer writer);

} // namespace Clipboard
