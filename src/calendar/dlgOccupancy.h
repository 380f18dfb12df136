#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

// The occupancy calculator window; its logic is in Occupancy.
class dlgOccupancy : public QDialog
{
    Q_OBJECT
public:
    explicit dlgOccupancy(QWidget* parent = nullptr);

    void setCaptions();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class Occupancy;

    QGroupBox* frmSelectCriteria = nullptr;
    QListWidget* lstRooms = nullptr;
    QLabel* lblStartEnd = nullptr;
    QDateEdit* dpStart = nullptr;
    QDateEdit* dpEnd = nullptr;
    QPushButton* cmdCalc = nullptr;
    QPushButton* cmdCalc2 = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* lblUnits = nullptr;
    QLabel* lblBeds = nullptr;
    // The up and down arrows beside lblBeds (object names udBedsUp, udBedsDown).
    QWidget* udBeds = nullptr;
    QToolButton* udBedsUp = nullptr;
    QToolButton* udBedsDown = nullptr;
    QLabel* outNights = nullptr;
    QLabel* lblNights = nullptr;
    QLabel* outsold = nullptr;
    QLabel* lblSold = nullptr;
    QLabel* lblOccupancyPct = nullptr;
    QLabel* lblPct = nullptr;
    QProgressBar* pbOccupancy = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
