#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The new-bookings notice window: an explanatory line, the read-only list
// and a Close button that Enter and Esc also press.
class dlgNewBooking : public QDialog {
    Q_OBJECT
public:
    explicit dlgNewBooking(QWidget* parent = nullptr);

    // Captions in the current language; an id without text keeps the English one.
    void setCaptions();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class NewBookingsNotice;

    QLabel* lblBookingsReceivedNarr = nullptr;
    QPlainTextEdit* txtDisplay = nullptr;
    QPushButton* cmdExit = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
