#pragma once

#include "app/ActivationFocus.h"
#include "app/LanguageSubscription.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class ucClientSearch;

// The new-booking confirmation window: the booker through the client-search
// control, the stay's dates, and one grid row per room with its rate and guests.
class dlgBookConfirm : public QDialog
{
    Q_OBJECT
public:
    explicit dlgBookConfirm(QWidget* parent = nullptr);

    void setCaptions();

signals:
    // The window has become active and its own focus is due (ActivationFocus).
    void activated();
    void languageChanged();

protected:
    bool event(QEvent* e) override;

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class ConfirmBooking;

    QGroupBox* frmSearch = nullptr;
    ucClientSearch* ucSearch = nullptr; // object name "ucClientSearch"
    QGroupBox* frmConfirmBookingDetails = nullptr;
    QLabel* outArriving = nullptr;
    QLabel* lblIn = nullptr;
    QLabel* outLeaving = nullptr;
    QLabel* lblOut = nullptr;
    QLabel* lblClickToChangeNarr = nullptr;
    QTableWidget* gdRooms = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    LanguageSubscription ml_RuntimeSupport;
    ActivationFocus m_activationFocus;
};
