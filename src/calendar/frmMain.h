#pragma once

#include "app/AppContext.h"

#include <QMainWindow>

class QAction;

// The main window, which is also the application context handed to dialogs.
class frmMain : public QMainWindow, public AppContext {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    // Reloads the setup lists and draws the calendar; run once the user is logged in.
    void initialise();

    QAction* m2ChooseDB = nullptr;

protected:
    void setCaption(const QString& caption) override;
};
