#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The extras of one booked room; its logic is in Extras.
class dlgExtras : public QDialog {
    Q_OBJECT
public:
    explicit dlgExtras(QWidget* parent = nullptr);

    void setCaptions();

private:
    // Its controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class Extras;

    QGroupBox* frmExtras = nullptr;
    QTableWidget* gdExtras = nullptr;
    QLabel* lblDoubleClickToEdit = nullptr;
    QLabel* lblGuest = nullptr;
    QLabel* outGuest = nullptr;
    QLabel* lblRoom = nullptr;
    QLabel* outRoom = nullptr;
    QLabel* outTotalAmount = nullptr;
    QLabel* lblTotalAmount = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdExit = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
