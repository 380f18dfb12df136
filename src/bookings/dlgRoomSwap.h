#pragma once

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// The room-swap window. Its texts are fixed English texts.
class dlgRoomSwap : public QDialog {
    Q_OBJECT
public:
    explicit dlgRoomSwap(QWidget* parent = nullptr);

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class RoomSwap;

    QGroupBox* frmRoomSwap = nullptr;
    QLabel* lblDate = nullptr;
    QDateEdit* dpDate = nullptr;
    QListWidget* lstRooms = nullptr;
    QLabel* lblSwap = nullptr;
    QLabel* lblRoom1 = nullptr;
    QLabel* lblWith = nullptr;
    QLabel* lblRoom2 = nullptr;
    QLabel* lblError = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
