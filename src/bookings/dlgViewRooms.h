#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QTableWidget;

// The window of a booking's rooms: one read-only row per room.
class dlgViewRooms : public QDialog
{
    Q_OBJECT
public:
    explicit dlgViewRooms(QWidget* parent = nullptr);
    void setCaptions();

signals:
    void languageChanged();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class ViewRooms;

    QGroupBox* frmViewRooms = nullptr;
    QTableWidget* gdRooms = nullptr;
    QPushButton* cmdExit = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
