#pragma once

#include <QColor>
#include <QString>

// One booking status as the lists and the calendar show it: the code, its
// name in the language current when the list was loaded, and its colour.
class Status
{
public:
    QString Status;
    QString Description;
    qint16 Red = 0;
    qint16 Green = 0;
    qint16 Blue = 0;
    // False when a colour part could not be read (it counts 0).
    bool coloursReadInFull = true;

    // Red in the lowest byte, then green, then blue.
    qint32 colourValue() const { return (Red & 0xFF) | (Green & 0xFF) << 8 | (Blue & 0xFF) << 16; }
    QColor colour() const { return QColor(Red & 0xFF, Green & 0xFF, Blue & 0xFF); }
};
