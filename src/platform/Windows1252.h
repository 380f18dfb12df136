#pragma once

#include <QByteArray>
#include <QString>

// The Windows western code page, in which settings files carried over from
// Windows installations are written. Bytes the code page leaves unassigned
// map to the control character of the same number, so every byte round-trips;
// a character the code page cannot hold is written as "?".
namespace Windows1252 {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);

} // namespace Windows1252
