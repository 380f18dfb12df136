#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The add-room window: a free room, its rate code, the guest and the counts.
class dlgAddRoom : public QDialog
{
    Q_OBJECT
public:
    explicit dlgAddRoom(QWidget* parent = nullptr);
    void setCaptions();

signals:
    void languageChanged();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class AddRoom;

    QGroupBox* frmNewRoomToBooking = nullptr;
    QLabel* lblAvailableRooms = nullptr;
    QComboBox* cboRooms = nullptr;
    QLabel* lblRateCode = nullptr;
    QComboBox* cboRateCode = nullptr;
    QLabel* lblGuest = nullptr;
    QLabel* outGuest = nullptr;
    QToolButton* cmdClient = nullptr;
    QLabel* lblAdultNo = nullptr;
    QLineEdit* txtnoadults = nullptr;
    QLabel* lblChildren = nullptr;
    QLabel* lblChild1 = nullptr;
    QLineEdit* txtchild1 = nullptr;
    QLabel* lblChild2 = nullptr;
    QLineEdit* txtChild2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
