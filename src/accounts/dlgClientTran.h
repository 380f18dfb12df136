#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "Client Transaction"; its logic is in ClientTranForm. Fixed English texts.
// The focus of the amount and VAT boxes is reported through the signals.
class dlgClientTran : public QDialog {
    Q_OBJECT
public:
    explicit dlgClientTran(QWidget* parent = nullptr);

signals:
    void focusIn(QLineEdit* box);
    void focusOut(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Its controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class ClientTranForm;

    QComboBox* cboTranType = nullptr;
    QDateEdit* dpTranDate = nullptr;
    QLineEdit* txtReference = nullptr;
    QLineEdit* txtAmount = nullptr;
    QLabel* lblPaymentType = nullptr;
    QComboBox* cboPaymentType = nullptr;
    QLabel* lblVAT = nullptr;
    QLineEdit* txtVAT = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
};

// "Edit Payment"; its logic is in PaymentTranEdit. Fixed English texts.
class dlgPaymentTranEdit : public QDialog {
    Q_OBJECT
public:
    explicit dlgPaymentTranEdit(QWidget* parent = nullptr);

private:
    // Its controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class PaymentTranEdit;

    QLineEdit* txtTranDate = nullptr;
    QLineEdit* txtType = nullptr;
    QLineEdit* txtAmount = nullptr;
    QLineEdit* txtReference = nullptr;
    QComboBox* cboAccount = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
};
