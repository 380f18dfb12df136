#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The list of cancelled rooms with its surname filter.
class dlgCancellations : public QDialog {
    Q_OBJECT
public:
    explicit dlgCancellations(QWidget* parent = nullptr);

    void setCaptions();
    // After the list is filled: the window widens until every column shows
    // whole, as far as the screen allows; short of that the column that
    // gives way takes what is left (its cells elided, whole in their tips).
    void fitToColumns(int givingWay);

signals:
    void languageChanged();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class Cancellations;

    QGroupBox* frmViewCanceledBookings = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtSearch = nullptr;
    QTableWidget* gdBookings = nullptr;
    QLabel* lblDoubleClickToRestoreNarr = nullptr;
    QPushButton* cmdExit = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
