#pragma once

#include <QObject>

class QLineEdit;

// A count or amount box selects its whole text when it gains the focus, so
// typing replaces the number.
class SelectAllOnFocus : public QObject {
    Q_OBJECT
public:
    // The filter lives as long as the box.
    static void install(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
