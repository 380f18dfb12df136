#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The change-room window: the leg's room and the free rooms it may move to.
class dlgChangeRooms : public QDialog
{
    Q_OBJECT
public:
    explicit dlgChangeRooms(QWidget* parent = nullptr);
    void setCaptions();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class ChangeRooms;

    QGroupBox* frmRoomDetails = nullptr;
    QLabel* lblCurrentRoom = nullptr;
    QLabel* outCurrentRoom = nullptr;
    QLabel* lblNewRooms = nullptr;
    QComboBox* cboNewRooms = nullptr;
    QLabel* lblHint = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
