#pragma once

#include "synch/BusyDialog.h"

class HttpClient;
class QGroupBox;
class QLabel;
class QPushButton;

// The upgrade window: advice, the Upgrade Software and Exit buttons and a
// progress line. Its captions are fixed English texts (it does not follow a
// change of language); its logic is in Upgrade. It also holds the transfer
// object of both upgrade requests.
class dlgUpgrade : public BusyDialog {
    Q_OBJECT
public:
    explicit dlgUpgrade(QWidget* parent = nullptr);

    // Shows text on the progress line and paints it at once.
    void showProgress(const QString& text);

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class Upgrade;

    QGroupBox* frmInstructions = nullptr;
    QLabel* lblUpgradeInstructionsNarr = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblProgress = nullptr;
    QPushButton* cmdUpgrade = nullptr;
    QPushButton* cmdExit = nullptr;
    HttpClient* Inet = nullptr;
};
