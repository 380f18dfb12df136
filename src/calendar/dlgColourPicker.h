#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// The status colour window; its logic is in ColourPicker.
class dlgColourPicker : public QDialog
{
    Q_OBJECT
public:
    explicit dlgColourPicker(QWidget* parent = nullptr);

    void setCaptions();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class ColourPicker;

    QLabel* lblStatus = nullptr;
    QComboBox* cboStatus = nullptr;
    QGroupBox* frmColourChoose = nullptr;
    QSlider* slRed = nullptr;
    QSlider* slGreen = nullptr;
    QSlider* slBlue = nullptr;
    QLineEdit* txtRed = nullptr;
    QLineEdit* txtGreen = nullptr;
    QLineEdit* txtBlue = nullptr;
    QFrame* picColour = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdRestore = nullptr;
    QPushButton* cmdCancel = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
