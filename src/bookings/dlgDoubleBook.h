#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// The list of double-booked bookings that need correction.
class dlgDoubleBook : public QDialog {
    Q_OBJECT
public:
    explicit dlgDoubleBook(QWidget* parent = nullptr);

    void setCaptions();

signals:
    void languageChanged();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class DoubleBook;

    QLabel* lblDoubleClickNarr = nullptr;
    QTableWidget* gdDouble = nullptr;
    QLabel* lblCheackAgainNarr = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdExit = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
