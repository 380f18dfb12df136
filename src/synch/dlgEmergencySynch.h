#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The access-code prompt of the full re-send; captions fixed in English.
class dlgEmergencySynch : public QDialog {
    Q_OBJECT
public:
    explicit dlgEmergencySynch(QWidget* parent = nullptr);

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class EmergencySynch;

    QLabel* Label1 = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
