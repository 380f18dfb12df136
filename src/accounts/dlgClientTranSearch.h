#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Transaction Search"; the ledger search and the transactions report drive
// it by these control names. Fixed English texts.
class dlgClientTranSearch : public QDialog {
    Q_OBJECT
public:
    explicit dlgClientTranSearch(QWidget* parent = nullptr);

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

    QTableWidget* gdTransactions = nullptr;
    QPushButton* cmdExit = nullptr;
};
