#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Search Accounts"; its logic is in AccountSearch. Fixed English texts.
class dlgAccountSearch : public QDialog {
    Q_OBJECT
public:
    explicit dlgAccountSearch(QWidget* parent = nullptr);

private:
    // Its controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class AccountSearch;

    QGroupBox* frmCriteria = nullptr;
    QLineEdit* txtAccountID = nullptr;
    QLineEdit* txtSurname = nullptr;
    QLineEdit* txtCompany = nullptr;
    QLineEdit* txtReference = nullptr;
    QComboBox* cboStatus = nullptr;
    QDateEdit* dpUpTo = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdExit = nullptr;
};

// "List Accounts"; its logic is in AccountsList.
class dlgAccountsList : public QDialog {
    Q_OBJECT
public:
    explicit dlgAccountsList(QWidget* parent = nullptr);

private:
    // Its controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class AccountsList;

    QTableWidget* gdAccounts = nullptr;
    QPushButton* cmdExit = nullptr;
};
