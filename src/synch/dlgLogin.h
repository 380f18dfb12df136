#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The account link window: establishment id and account password. Its
// captions are fixed English texts; its logic is in login.
class dlgLogin : public QDialog {
    Q_OBJECT
public:
    explicit dlgLogin(QWidget* parent = nullptr);

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class login;

    QLabel* lblDatabase = nullptr;
    QLabel* lblBBID = nullptr;
    QLineEdit* txtBBID = nullptr;
    QLabel* lblLabels = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* Image1 = nullptr;
};
