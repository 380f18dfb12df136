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

    QGroupBox* frmViewRooms = nullptr;
    QTableWidget* gdRooms = nullptr;
    QPushButton* cmdExit = nullptr;

signals:
    void languageChanged();

private:
    LanguageSubscription ml_RuntimeSupport;
};
