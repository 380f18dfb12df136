#include "clients/dlgClientDelete.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

template <typename W>
W* named(QWidget* parent, const char* name, const char* text)
{
    auto* w = new W(QLatin1String(text), parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QGroupBox* step(QGroupBox* frame, QPushButton* button, QLabel* label)
{
    label->setWordWrap(true);
    label->setMinimumWidth(260);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(button);
    row->addWidget(label, 1);
    return frame;
}

} // namespace

dlgClientDelete::dlgClientDelete(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgClientDelete"));
    setWindowTitle(QStringLiteral("Retire Client"));
    lblInstructions = named<QGroupBox>(this, "lblInstructions", "");
    lblClientDeleteInstructionsNarr = named<QLabel>(
        lblInstructions, "lblClientDeleteInstructionsNarr",
        "This section allows you to retire a client. All bookings require a client so you need to replace the client "
        "being retired with a substitute. First, select the client you want to retire. Then select the replacement "
        "client. Then press the Retire Client button.");
    lblClientDeleteInstructionsNarr->setWordWrap(true);
    (new QVBoxLayout(lblInstructions))->addWidget(lblClientDeleteInstructionsNarr);

    frmStep1 = named<QGroupBox>(this, "frmStep1", "Step 1");
    cmdClientRetire = named<QPushButton>(frmStep1, "cmdClientRetire", "Select &Client to Retire");
    lblClientRetire = named<QLabel>(frmStep1, "lblClientRetire", "");
    frmStep2 = named<QGroupBox>(this, "frmStep2", "Step 2");
    cmdClientReplace = named<QPushButton>(frmStep2, "cmdClientReplace", "&Select Replacement Client");
    lblClientReplace = named<QLabel>(frmStep2, "lblClientReplace", "");
    frmStep3 = named<QGroupBox>(this, "frmStep3", "Step 3");
    cmdRetire = named<QPushButton>(frmStep3, "cmdRetire", "&Retire Client");
    lblClickToSub = named<QLabel>(frmStep3, "lblClickToSub", "Click button to substitute the two clients.");
    cmdExit = named<QPushButton>(this, "cmdExit", "E&xit");

    // The three step buttons share one width so the labels line up.
    const int width = cmdClientReplace->sizeHint().width();
    for (QPushButton* b : {cmdClientRetire, cmdClientReplace, cmdRetire})
        b->setMinimumWidth(width);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInstructions);
    layout->addWidget(step(frmStep1, cmdClientRetire, lblClientRetire));
    layout->addWidget(step(frmStep2, cmdClientReplace, lblClientReplace));
    layout->addWidget(step(frmStep3, cmdRetire, lblClickToSub));
    layout->addLayout(bottom);
    resize(560, 420);
}
