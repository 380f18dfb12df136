#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The user name and password a proxy server asks for before it lets the
// program reach the online service. Its controller is ProxyLogin.
class dlgProxyLogin : public QDialog {
    Q_OBJECT
public:
    explicit dlgProxyLogin(QWidget* parent = nullptr);
    void setCaptions();

private:
    friend class ProxyLogin;

    QLabel* lblPrompt = nullptr;
    QLabel* lblUser = nullptr;
    QLineEdit* txtUser = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
