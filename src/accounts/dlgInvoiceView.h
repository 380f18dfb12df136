#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// "View invoice details"; filled by InvoiceView. Fixed English texts.
class dlgInvoiceView : public QDialog {
    Q_OBJECT
public:
    explicit dlgInvoiceView(QWidget* parent = nullptr);

private:
    // Its controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class InvoiceView;

    QTableWidget* gdInvoice = nullptr;
    QLabel* lblInvoiceTotal = nullptr;
    QPushButton* cmdExit = nullptr;
};
