#pragma once

#include <QObject>

class QWidget;

// Puts numericKeyFilter in front of a count or amount box: typed characters
// other than digits, "," and "." (and "-" where allowed) never reach it.
// Keys that type nothing (arrows, Delete), control keys (Return, Escape,
// Tab, Backspace) and shortcuts (copy, paste) pass; a key pressed with Ctrl,
// Alt or Meta never types into the box.
class NumericKeyFilter : public QObject
{
    Q_OBJECT
public:
    // The filter lives as long as the box.
    static void install(QWidget* box, bool allowMinus = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NumericKeyFilter(QObject* parent, bool allowMinus) : QObject(parent), m_allowMinus(allowMinus) {}

    bool m_allowMinus;
};
