#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

// The retire-client window; its texts are fixed English. Logic in ClientDelete.
class dlgClientDelete : public QDialog {
    Q_OBJECT
public:
    explicit dlgClientDelete(QWidget* parent = nullptr);

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class ClientDelete;

    QGroupBox* frmStep3 = nullptr;
    QPushButton* cmdRetire = nullptr;
    QLabel* lblClickToSub = nullptr;
    QGroupBox* lblInstructions = nullptr;
    QLabel* lblClientDeleteInstructionsNarr = nullptr;
    QGroupBox* frmStep2 = nullptr;
    QPushButton* cmdClientReplace = nullptr;
    QLabel* lblClientReplace = nullptr;
    QGroupBox* frmStep1 = nullptr;
    QPushButton* cmdClientRetire = nullptr;
    QLabel* lblClientRetire = nullptr;
    QPushButton* cmdExit = nullptr;
};
