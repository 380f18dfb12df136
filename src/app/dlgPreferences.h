#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The general preferences window; its logic is in Preferences.
class dlgPreferences : public QDialog {
    Q_OBJECT
public:
    explicit dlgPreferences(QWidget* parent = nullptr);

    void setCaptions();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class Preferences;

    QGroupBox* frmPreferences = nullptr;
    QLabel* lblDefaultNoGuests = nullptr;
    QComboBox* cboDefaultGuests = nullptr;
    QLabel* lblPrintPayRef = nullptr;
    QCheckBox* ckPrintPayRef = nullptr;
    QLabel* lblResendCode = nullptr;
    QLineEdit* txtResendCode = nullptr;  // typed masked; blank keeps the stored code
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
