#pragma once

#include <QDialog>

class QPushButton;

// The about box, also shown without its OK button as the start-up splash.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    void showAsSplash();

    QPushButton* cmdOK = nullptr;
};
