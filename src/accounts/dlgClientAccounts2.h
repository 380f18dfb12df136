#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;

// The choice among a client's open accounts; its logic is in ClientAccounts.
class dlgClientAccounts2 : public QDialog {
    Q_OBJECT
public:
    explicit dlgClientAccounts2(QWidget* parent = nullptr);

private:
    // Its controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class ClientAccounts;

    QGroupBox* frmChoose = nullptr;
    QComboBox* cboAccounts = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdCreateAccount = nullptr;
};
