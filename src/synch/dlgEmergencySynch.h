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

    QLabel* Label1 = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
