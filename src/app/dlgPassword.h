#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The log-in window: pick a user, type the password. Its logic is in Password.
class dlgPassword : public QDialog {
    Q_OBJECT
public:
    explicit dlgPassword(QWidget* parent = nullptr);

    void setCaptions();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class Password;

    QGroupBox* frmPassword = nullptr;
    QLabel* lblUserName = nullptr;
    QComboBox* cboUserName = nullptr;  // item data: the user's id, 0 for "admin"
    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
