#pragma once

class QWidget;

// Gives every date picker of the window (and its calendar pop-up) the
// program's language, so month and day names follow the string table rather
// than the system. Run from the window's setCaptions, or once when it is built.
void localiseDatePickers(QWidget* window);
