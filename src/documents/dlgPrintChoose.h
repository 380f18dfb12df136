#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;

// The choice of what to print for a booking: the registration letter, the
// confirmation letter or the plain-text summary. PrintBooking handles it.
class dlgPrintChoose : public QDialog
{
    Q_OBJECT
public:
    explicit dlgPrintChoose(QWidget* parent = nullptr);

    void setCaptions();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class PrintBooking;

    QGroupBox* frmPrintOption = nullptr;
    QRadioButton* opRegistration = nullptr;
    QRadioButton* opConfirmation = nullptr;
    QRadioButton* opWordpad = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdCancel = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
