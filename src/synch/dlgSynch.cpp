/*
 * Runs the synchronisation window. The first press of its one button marks the run started and
 * relabels the button Exit. It then calls Synchronise on the set Synch while the window is busy,
 * and any later press accepts the dialog. The window owns the HttpClient the run uses, and its
 * language subscription re-runs setCaptions, which leaves the button and label alone once the run
 * has started.
 */
#include "synch/dlgSynch.h"

#include "app/MlStringModule.h"
#include "platform/Guarded.h"
#include "platform/HttpClient.h"
#include "platform/Ui.h"
#include "synch/Synch.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The same word in every language.
const QString kExit = QStringLiteral("Exit");

} // namespace

dlgSynch::dlgSynch(QWidget* parent)
    : BusyDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgSynch"));
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setAlignment(Qt::AlignCenter);
    lblProgress->setWordWrap(true);
    lblProgress->setMinimumSize(340, 60);
    cmdProgress = new QPushButton(this);
    cmdProgress->setObjectName(QStringLiteral("cmdProgress"));
    cmdProgress->setMinimumWidth(180);
    cmdProgress->setDefault(true);
    // Parented to the window, so the transfer object lives exactly as long as the window.
    Inet = new HttpClient(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblProgress, 1);
    layout->addWidget(cmdProgress, 0, Qt::AlignHCenter);

    // English texts first; setCaptions then applies the current language's versions.
    setWindowTitle(QStringLiteral("Synchronisation"));
    cmdProgress->setText(QStringLiteral("Start Synchronisation"));
    lblProgress->setText(QStringLiteral("Are you ready to begin synchronisation?"));
    setCaptions();
    connectGuarded(cmdProgress, &QPushButton::clicked, this, &dlgSynch::onProgress);
}

dlgSynch::~dlgSynch()
{
    m_synch = nullptr;
}

void dlgSynch::setCaptions()
{
    applyString(1441, QStringLiteral("Synchronisation"), [this](const QString& t) { setWindowTitle(t); });
    // A finished run keeps "Exit": a second run from the same window is not offered.
    if (!m_finished) {
        applyString(1442, QStringLiteral("Start Synchronisation"), [this](const QString& t) { cmdProgress->setText(t); });
        applyString(1443, QStringLiteral("Are you ready to begin synchronisation?"),
                    [this](const QString& t) { lblProgress->setText(t); });
    }
}

void dlgSynch::setProgress(const QString& text)
{
    lblProgress->setText(text);
}

void dlgSynch::showProgress(const QString& text)
{
    lblProgress->setText(text);
    lblProgress->repaint();
}

void dlgSynch::onProgress()
{
    if (m_finished) {
        accept();
        return;
    }
    // Set before the run starts, so a language change during the run keeps Exit and the progress
    // text.
    m_finished = true;
    // Disabled for the length of the run, so it cannot be pressed again until Ended re-enables it.
    cmdProgress->setEnabled(false);
    cmdProgress->setText(kExit);
    Ui::setHourglass(true);
    setBusy(true);
    // Whatever ends the run, the window can be closed again afterwards.
    struct Ended {
        dlgSynch& form;
        ~Ended()
        {
            form.setBusy(false);
            Ui::setHourglass(false);
            form.cmdProgress->setEnabled(true);
        }
    } ended{*this};
    // With no Synch set, the button still turns to Exit, and the next press just closes the
    // window.
    if (m_synch)
        m_synch->Synchronise();
}
