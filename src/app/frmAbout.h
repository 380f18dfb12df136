#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>
#include <QVersionNumber>

class QLabel;
class QLineEdit;
class QPushButton;

// The about box of the Help menu, also shown without its OK button as the
// start-up splash. A new window for every use.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Modeless, without OK, painted at once: start-up goes on behind it.
    void showAsSplash();
    void setCaptions();

    // "Version " and the version as major.minor.revision.
    static QString versionText(const QVersionNumber& version);

private:
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lblEmail = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLabel* lblPhoneNumber = nullptr;
    QPushButton* cmdOK = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
