#pragma once

#include "app/AppContext.h"

#include <QMainWindow>

class QAction;
class QMenu;
class QLabel;
class QPushButton;

// The main window, which is also the application context handed to dialogs.
class frmMain : public QMainWindow, public AppContext {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    // Reloads the setup lists and draws the calendar; run once the user is logged in.
    void initialise();

    QAction* m2ChooseDB = nullptr;
    QAction* m2Language = nullptr;

    // The language dialog, then the status names in the chosen language.
    void chooseLanguage();

    QAction* m2Config = nullptr;
    QAction* m2Options = nullptr;
    QAction* m2About = nullptr;
    QPushButton* cmdChangeUser = nullptr;
    QLabel* lblUserName = nullptr;

    void showUserName(const QString& name) override;
    void setChangeUserVisible(bool visible) override;

protected:
    void setCaption(const QString& caption) override;

private:
    // Log-in, preferences, configuration, about box and database switch.
    void addContextActions(QMenu* file);
};
