#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "What would you like to do with this item?"; its logic is in ClientAccounts.
// Fixed English texts.
class dlgClientAccounts : public QDialog {
    Q_OBJECT
public:
    explicit dlgClientAccounts(QWidget* parent = nullptr);

private:
    // Its controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class ClientAccounts;

    QLabel* Label2 = nullptr;
    QLabel* lblItem = nullptr;
    QLabel* lblInvoiceMessage = nullptr;
    QLabel* lblInvoiceTo = nullptr;
    QPushButton* cmdAccountChange = nullptr;
    QPushButton* cmdNewAccount = nullptr;
    QPushButton* cmdInvoiceToChange = nullptr;
    QPushButton* cmdExit = nullptr;
};
