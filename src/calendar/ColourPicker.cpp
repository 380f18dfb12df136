/*
 * Edits the red, green and blue of each booking status on working copies. m_colours and
 * m_shownColours follow the combo box's entries by index. m_colours holds the colours being
 * edited, and m_shownColours holds a snapshot of each row as read. Moving a slider repaints the
 * preview. Changing status first keeps the sliders in the entry m_current names, then shows the
 * new one. Save checks every snapshot against the database before writing them all. Restore writes
 * the built-in colours and reloads everything.
 */
#include "calendar/ColourPicker.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/StatusLists.h"
#include "calendar/dlgColourPicker.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace
{

// Builds a status holding only a code and its three colour parts; other fields keep their
// defaults.
Status colour(const char* code, qint16 red, qint16 green, qint16 blue)
{
    Status s;
    s.Status = QLatin1String(code);
    s.Red = red;
    s.Green = green;
    s.Blue = blue;
    return s;
}

} // namespace

const QList<Status>& defaultStatusColours()
{
    // Built once, on the first call.
    static const QList<Status> colours{
        colour("C", 85, 185, 255),  colour("W", 175, 240, 255), colour("P", 255, 220, 255), colour("R", 255, 180, 255),
        colour("S", 170, 220, 130), colour("O", 205, 60, 100),  colour("U", 200, 200, 200)};
    return colours;
}

void saveStatusColours(Database& db, const QList<Status>& colours)
{
    // All updates are committed together at the end. A code with no status row updates nothing.
    ImmediateTransaction t(db);
    for (const Status& s : colours)
        db.execute(QStringLiteral("update status set red = ?, green = ?, blue = ? where status = ?"),
                   {s.Red, s.Green, s.Blue, s.Status});
    t.commit();
}

void ColourPicker::initialise(AppContext& main)
{
    m_main = &main;
    dlgColourPicker dialog;
    m_dialog = &dialog;
    // cboStatus_Click does nothing until this is set to true just before the dialog runs.
    m_shown = false;
    fillStatusList(dialog.cboStatus, QStringLiteral("C"));
    loadStatusColours();
    // Records which entry the sliders show, so keepCurrent writes them back there after the combo
    // has moved on.
    m_current = dialog.cboStatus->currentIndex();
    showStatus();
    showColour();

    for (QSlider* s : {dialog.slRed, dialog.slGreen, dialog.slBlue})
        connectGuarded(s, &QSlider::valueChanged, &dialog, [this] { showColour(); });
    connectGuarded(dialog.cboStatus, &QComboBox::currentIndexChanged, &dialog, [this] { cboStatus_Click(); });
    connectGuarded(dialog.cmdSave, &QPushButton::clicked, &dialog, [this] { cmdSave_Click(); });
    connectGuarded(dialog.cmdRestore, &QPushButton::clicked, &dialog, [this] { restoreDefaults(); });
    QObject::connect(dialog.cmdCancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    m_shown = true;
    Ui::runModal(dialog);
    m_dialog = nullptr;
}

void ColourPicker::loadStatusColours()
{
    m_colours.clear();
    m_shownColours.clear();
    // Entry i belongs to the code at combo index i, so the two lists keep the combo's order.
    for (int i = 0; i < m_dialog->cboStatus->count(); ++i) {
        Status s = getStatus(getStatusCodeAt(qint16(i)));
        s.Description.clear();
        m_colours.append(s);
        // A colour that could not be read shows as 0; it is compared as
        // stored, so Save writes the one chosen over it.
        m_shownColours.append(
            s.coloursReadInFull
                ? RowAsRead(QStringLiteral("status"), QStringLiteral("status"), s.Status)
                      .shown(QStringLiteral("red"), s.Red)
                      .shown(QStringLiteral("green"), s.Green)
                      .shown(QStringLiteral("blue"), s.Blue)
                : RowAsRead::read(m_main->DB(), QStringLiteral("status"), QStringLiteral("status"), s.Status,
                                  {QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")}));
    }
}

void ColourPicker::showStatus()
{
    const int i = m_dialog->cboStatus->currentIndex();
    // An empty combo gives -1 and shows nothing.
    if (i < 0 || i >= m_colours.size())
        return;
    const Status& s = m_colours.at(i);
    // Each slider repaints the preview as it moves; the last one shows all three.
    m_dialog->slRed->setValue(s.Red);
    m_dialog->slGreen->setValue(s.Green);
    m_dialog->slBlue->setValue(s.Blue);
}

void ColourPicker::showColour()
{
    // Reads the sliders, not m_colours, so the preview shows values not yet kept.
    const int r = m_dialog->slRed->value();
    const int g = m_dialog->slGreen->value();
    const int b = m_dialog->slBlue->value();
    m_dialog->txtRed->setText(QString::number(r));
    m_dialog->txtGreen->setText(QString::number(g));
    m_dialog->txtBlue->setText(QString::number(b));
    QPalette p = m_dialog->picColour->palette();
    p.setColor(QPalette::Window, QColor(r, g, b));
    m_dialog->picColour->setPalette(p);
}

void ColourPicker::keepCurrent()
{
    // Out of range, for example -1 with an empty combo, nothing is kept.
    if (m_current < 0 || m_current >= m_colours.size())
        return;
    Status& s = m_colours[m_current];
    s.Red = qint16(m_dialog->slRed->value());
    s.Green = qint16(m_dialog->slGreen->value());
    s.Blue = qint16(m_dialog->slBlue->value());
}

void ColourPicker::cboStatus_Click()
{
    if (!m_shown)
        return;
    // Order matters. When this runs, the combo already shows the new index, but m_current and the
    // sliders still belong to the old one. Going from index 0 to index 1, the sliders' values go
    // into entry 0, the sliders move to entry 1's colours, and m_current becomes 1. Swapping these
    // steps would write the old sliders into the new status.
    keepCurrent();
    showStatus();
    // setValue repaints only when a value changes, so an equal colour still needs this call to
    // update the text boxes and preview.
    showColour();
    m_current = m_dialog->cboStatus->currentIndex();
}

void ColourPicker::cmdSave_Click()
{
    // Any answer but Yes leaves everything unwritten.
    if (Ui::msgBox(getString(1780, QStringLiteral("Are you sure you want to save these colours?")), MsgButtons::YesNo,
                   MsgIcon::Question, getString(1781, QStringLiteral("Save these colours"))) != MsgAnswer::Yes)
        return;
    // The status being shown has its slider values only on the sliders until this is called.
    keepCurrent();
    Database& db = m_main->DB();
    // Every colour is written back, so each must still be the one shown: the
    // window's colours come from this PC's list, which another PC's save
    // leaves behind.
    const bool saved = storeOrRefuse(*m_main, [&] {
        ImmediateTransaction t(db);
        // Every snapshot is checked before any colour is written.
        for (const RowAsRead& shown : m_shownColours)
            shown.require(db);
        saveStatusColours(db, m_colours);
        t.commit();
    });
    // Reloaded and redrawn whether the save went through or was refused.
    loadStatuses(db);
    m_main->drawCalendar();
    // Refused, the window keeps the colours chosen; the calendar and the next
    // opening show the stored ones.
    if (saved)
        m_dialog->accept();
}

void ColourPicker::restoreDefaults()
{
    if (Ui::msgBox(getString(1782, QStringLiteral("Are you happy to restore the system defaults?")), MsgButtons::YesNo,
                   MsgIcon::Question, getString(1783, QStringLiteral("Restore defaults?"))) != MsgAnswer::Yes)
        return;
    // Unlike Save, this writes without checking the snapshots.
    saveStatusColours(m_main->DB(), defaultStatusColours());
    loadStatuses(m_main->DB());
    // New snapshots, so a later Save compares against the defaults just written.
    loadStatusColours();
    showStatus();
    showColour();
    m_current = m_dialog->cboStatus->currentIndex();
    m_main->drawCalendar();
}
