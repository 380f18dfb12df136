/*
 * Builds the retire-client window: an instructions box, three numbered step groups that each pair
 * a button with a wrapping label, and an Exit button at the bottom right. All texts are fixed
 * English set here, and the ClientDelete friend fills and reads the controls.
 */
#include "clients/dlgClientDelete.h"

#include "app/WidgetHelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives frame a row layout with the button on the left and the label taking all spare width; word
// wrap and the 260-pixel minimum put long text on several lines instead of widening the window.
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
    lblInstructions = named(new QGroupBox(this), "lblInstructions");
    lblClientDeleteInstructionsNarr = named(
        new QLabel(QLatin1String("This section allows you to retire a client. All bookings require a client so you "
                                 "need to replace the client being retired with a substitute. First, select the "
                                 "client you want to retire. Then select the replacement client. Then press the "
                                 "Retire Client button."),
                   lblInstructions),
        "lblClientDeleteInstructionsNarr");
    lblClientDeleteInstructionsNarr->setWordWrap(true);
    (new QVBoxLayout(lblInstructions))->addWidget(lblClientDeleteInstructionsNarr);

    frmStep1 = named(new QGroupBox(QLatin1String("Step 1"), this), "frmStep1");
    cmdClientRetire = named(new QPushButton(QLatin1String("Select &Client to Retire"), frmStep1), "cmdClientRetire");
    lblClientRetire = named(new QLabel(frmStep1), "lblClientRetire");
    frmStep2 = named(new QGroupBox(QLatin1String("Step 2"), this), "frmStep2");
    cmdClientReplace =
        named(new QPushButton(QLatin1String("&Select Replacement Client"), frmStep2), "cmdClientReplace");
    lblClientReplace = named(new QLabel(frmStep2), "lblClientReplace");
    frmStep3 = named(new QGroupBox(QLatin1String("Step 3"), this), "frmStep3");
    cmdRetire = named(new QPushButton(QLatin1String("&Retire Client"), frmStep3), "cmdRetire");
    lblClickToSub =
        named(new QLabel(QLatin1String("Click button to substitute the two clients."), frmStep3), "lblClickToSub");
    cmdExit = named(new QPushButton(QLatin1String("E&xit"), this), "cmdExit");

    // The three step buttons share one width so the labels line up.
    const int width = cmdClientReplace->sizeHint().width();
    // The width is measured from the replacement button's caption before any layout exists; the
    // other buttons get it only as a minimum, so a longer caption still widens its own button.
    for (QPushButton* b : {cmdClientRetire, cmdClientReplace, cmdRetire})
        b->setMinimumWidth(width);

    // The stretch placed first pushes Exit to the right edge.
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
