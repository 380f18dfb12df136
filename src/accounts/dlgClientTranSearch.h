#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Transaction Search"; its logic is in ClientTranSearch, which also lends it
// to the transactions report. Fixed English texts.
class dlgClientTranSearch : public QDialog {
    Q_OBJECT
public:
    explicit dlgClientTranSearch(QWidget* parent = nullptr);

private:
    // Its controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class ClientTranSearch;

    QGroupBox* frmCriteria = nullptr;
    QComboBox* cboTranType = nullptr;
    QLineEdit* txtTranNo = nullptr;
    QDateEdit* dpStart = nullptr;
    QDateEdit* dpEnd = nullptr;
    QLineEdit* txtReference = nullptr;
    QLineEdit* txtAmount = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdExit = nullptr;
};

// "Transaction List"; its logic is in ClientTranList.
class dlgClientTranList : public QDialog {
    Q_OBJECT
public:
    explicit dlgClientTranList(QWidget* parent = nullptr);

private:
    // Its controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class ClientTranList;

    QTableWidget* gdTransactions = nullptr;
    QPushButton* cmdExit = nullptr;
};
