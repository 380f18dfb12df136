#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QListWidget;
class QPushButton;

// The database chooser window; its logic is in ChooseDB.
class dlgChooseDB : public QDialog {
    Q_OBJECT
public:
    explicit dlgChooseDB(QWidget* parent = nullptr);

    void setCaptions();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class ChooseDB;

    QListWidget* lstDB = nullptr;  // line k stands for database k + 1
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
