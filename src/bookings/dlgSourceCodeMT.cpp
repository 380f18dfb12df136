/*
 * Builds the three-step search-and-replace window for booking sources and keeps its texts in the
 * chosen language. An instructions frame and three step frames are stacked top to bottom. Steps 1
 * and 2 each hold a label over a combo box, and step 3 holds a label beside the Replace button,
 * with Exit at the bottom right. The constructor fills the captions once, and the language
 * subscription refreshes them and then emits languageChanged on each change.
 */
#include "bookings/dlgSourceCodeMT.h"

#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

dlgSourceCodeMT::dlgSourceCodeMT(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
          emit languageChanged();
      })
{
    setObjectName(QStringLiteral("dlgSourceCodeMT"));
    frmSRInstructions = named(new QGroupBox(this), "frmSRInstructions");
    lblMessage = named(new QLabel(frmSRInstructions), "lblMessage");
    lblMessage->setWordWrap(true);
    (new QVBoxLayout(frmSRInstructions))->addWidget(lblMessage);

    frmStep1 = named(new QGroupBox(this), "frmStep1");
    lblWrong = named(new QLabel(frmStep1), "lblWrong");
    cboWrong = named(new QComboBox(frmStep1), "cboWrong");
    auto* step1 = new QVBoxLayout(frmStep1);
    step1->addWidget(lblWrong);
    step1->addWidget(cboWrong);

    frmStep2 = named(new QGroupBox(this), "frmStep2");
    lblRight = named(new QLabel(frmStep2), "lblRight");
    cboRight = named(new QComboBox(frmStep2), "cboRight");
    auto* step2 = new QVBoxLayout(frmStep2);
    step2->addWidget(lblRight);
    step2->addWidget(cboRight);

    frmStep3 = named(new QGroupBox(this), "frmStep3");
    lblReplace = named(new QLabel(frmStep3), "lblReplace");
    cmdReplace = named(new QPushButton(frmStep3), "cmdReplace");
    auto* step3 = new QHBoxLayout(frmStep3);
    // The step 3 label takes the spare width, which pushes Replace to the right edge.
    step3->addWidget(lblReplace, 1);
    step3->addWidget(cmdReplace);

    cmdExit = named(new QPushButton(this), "cmdExit");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    for (QGroupBox* frame : {frmSRInstructions, frmStep1, frmStep2, frmStep3})
        layout->addWidget(frame);
    // The stretch below the frames keeps them at the top and the Exit row at the bottom when the
    // dialog is taller than it needs to be.
    layout->addStretch();
    layout->addLayout(buttons);
    resize(480, 440);
    setCaptions();
}

void dlgSourceCodeMT::setCaptions()
{
    applyString(1647, QStringLiteral("Search and Replace"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1648, QStringLiteral("Instructions:"), [this](const QString& t) { frmSRInstructions->setTitle(t); });
    applyString(2271, QStringLiteral("Instructions"), [this](const QString& t) { lblMessage->setText(t); });
    applyString(1654, QStringLiteral("Step 1:"), [this](const QString& t) { frmStep1->setTitle(t); });
    applyString(1655, QStringLiteral("Search"), [this](const QString& t) { lblWrong->setText(t); });
    applyString(1652, QStringLiteral("Step 2:"), [this](const QString& t) { frmStep2->setTitle(t); });
    applyString(1653, QStringLiteral("Replace"), [this](const QString& t) { lblRight->setText(t); });
    applyString(1649, QStringLiteral("Step 3:"), [this](const QString& t) { frmStep3->setTitle(t); });
    applyString(1651, QStringLiteral("Click Replace to make the change"),
                [this](const QString& t) { lblReplace->setText(t); });
    applyString(1650, QStringLiteral("&Replace"), [this](const QString& t) { cmdReplace->setText(t); });
    // The Exit caption uses string id 1330, the same id that dlgViewRooms uses for its Exit
    // button.
    applyString(1330, QStringLiteral("&Exit"), [this](const QString& t) { cmdExit->setText(t); });
}
