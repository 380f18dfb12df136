#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The source picker's window. Its texts are fixed (English only).
class dlgSourceList : public QDialog
{
    Q_OBJECT
public:
    explicit dlgSourceList(QWidget* parent = nullptr);

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class SourceList;

    QPushButton* cmdExit = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* lblInstructions = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtSearch = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtSource = nullptr;
    QPushButton* cmdAdd = nullptr;
    QTableWidget* gdSources = nullptr;
};
