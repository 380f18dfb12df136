#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The list of today's arrivals or departures; its logic is in CheckInOut.
// Its texts are fixed English ones.
class dlgBookings : public QDialog
{
    Q_OBJECT
public:
    explicit dlgBookings(QWidget* parent = nullptr);

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class CheckInOut;

    QTableWidget* gdBookings = nullptr;
    QGroupBox* frmInstructions = nullptr;
    QLabel* lblInstructions = nullptr;
    QPushButton* cmdExit = nullptr;
};
