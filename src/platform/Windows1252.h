#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The Windows western code page, in which settings files carried over from
// Windows installations are written. Bytes the code page leaves unassigned
// map to the control character of the same number, so every byte round-trips.
namespace Windows1252 {

QString decode(const QByteArray& bytes);
// Nothing when the text holds a character the code page cannot.
std::optional<QByteArray> encode(const QString& text);

} // namespace Windows1252
