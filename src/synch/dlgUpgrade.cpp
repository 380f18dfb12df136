/*
 * Builds the upgrade window: an instructions group, a bold progress line, and a row with the
 * version label, Upgrade Software and Exit. Only Exit is connected here, to reject. The window
 * owns an HttpClient parented to itself, and showProgress paints the progress line at once.
 */
#include "synch/dlgUpgrade.h"

#include "platform/HttpClient.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

dlgUpgrade::dlgUpgrade(QWidget* parent) : BusyDialog(parent)
{
    setObjectName(QStringLiteral("dlgUpgrade"));
    setWindowTitle(QStringLiteral("Quorvel Upgrade"));

    frmInstructions = new QGroupBox(QStringLiteral("Instructions"), this);
    frmInstructions->setObjectName(QStringLiteral("frmInstructions"));
    lblUpgradeInstructionsNarr = new QLabel(
        QStringLiteral("We would advise that you only upgrade during work-hours (8am - 5pm) in case the upgrade "
                       "fails. But if you are happy to proceed, press Upgrade Software."),
        frmInstructions);
    lblUpgradeInstructionsNarr->setObjectName(QStringLiteral("lblUpgradeInstructionsNarr"));
    lblUpgradeInstructionsNarr->setWordWrap(true);
    lblUpgradeInstructionsNarr->setMinimumWidth(340);
    auto* instructions = new QVBoxLayout(frmInstructions);
    instructions->addWidget(lblUpgradeInstructionsNarr);

    lblVersion = new QLabel(QStringLiteral("V.1.0.2"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    // Reserves two lines of the current font's height, so the layout does not jump once progress
    // text appears.
    lblProgress->setMinimumHeight(lblProgress->fontMetrics().height() * 2);
    lblProgress->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = lblProgress->font();
    bold.setBold(true);
    lblProgress->setFont(bold);

    cmdUpgrade = new QPushButton(QStringLiteral("Upgrade Software"), this);
    cmdUpgrade->setObjectName(QStringLiteral("cmdUpgrade"));
    cmdUpgrade->setDefault(true);
    cmdExit = new QPushButton(QStringLiteral("&Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Exit rejects, as Esc does for any QDialog.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    // Parented to the window, so it is deleted with it.
    Inet = new HttpClient(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblVersion);
    buttons->addStretch();
    buttons->addWidget(cmdUpgrade);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmInstructions);
    layout->addWidget(lblProgress);
    layout->addLayout(buttons);
}

void dlgUpgrade::showProgress(const QString& text)
{
    lblProgress->setText(text);
    // Paints at once instead of waiting for the event loop, so each step shows while the caller is
    // still working.
    lblProgress->repaint();
}
