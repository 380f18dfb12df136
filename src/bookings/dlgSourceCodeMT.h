#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The search-and-replace window of booking sources: three steps.
class dlgSourceCodeMT : public QDialog {
    Q_OBJECT
public:
    explicit dlgSourceCodeMT(QWidget* parent = nullptr);

    void setCaptions();

signals:
    void languageChanged();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class SourceCodeMT;

    QGroupBox* frmSRInstructions = nullptr;
    QLabel* lblMessage = nullptr;
    QGroupBox* frmStep1 = nullptr;
    QLabel* lblWrong = nullptr;
    QComboBox* cboWrong = nullptr;
    QGroupBox* frmStep2 = nullptr;
    QLabel* lblRight = nullptr;
    QComboBox* cboRight = nullptr;
    QGroupBox* frmStep3 = nullptr;
    QLabel* lblReplace = nullptr;
    QPushButton* cmdReplace = nullptr;
    QPushButton* cmdExit = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
