#include "calendar/CalendarEvent.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/RowAsRead.h"
#include "app/WidgetHelpers.h"
#include "calendar/dlgEvent.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/RecordStore.h"

#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Entering the note puts the caret after its text instead of selecting it all.
class CaretToEnd : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto* edit = static_cast<QLineEdit*>(watched);
            // Queued: the line edit selects its text after this filter has run.
            QMetaObject::invokeMethod(edit, guarded([edit] {
                                          edit->deselect();
                                          edit->end(false);
                                      }),
                                      Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

CalendarEvent::CalendarEvent() = default;
CalendarEvent::~CalendarEvent() = default;

void CalendarEvent::initialise(AppContext& main, const QDate& night, qint16 line, const EventData* cached)
{
    m_main = &main;
    m_night = night;
    m_line = line;
    ml_RuntimeSupport =
        std::make_unique<LanguageSubscription>([](int id, const QString& name) { changeLanguage(id, name); });

    dlgEvent dialog;
    m_dialog = &dialog;
    connectGuarded(dialog.cmdOK, &QPushButton::clicked, &dialog, [this] { cmdOK_Click(); });
    QObject::connect(dialog.cmdCancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    connectGuarded(dialog.cmdDelete, &QPushButton::clicked, &dialog, [this] { cmdDelete_Click(); });
    dialog.txtEvent->installEventFilter(new CaretToEnd(dialog.txtEvent));

    dialog.frmDate->setTitle(getString(1698, QStringLiteral("Event note for: ")) +
                             programLocale().toString(night, QStringLiteral("ddd dd MMM yyyy")));
    if (cached) {
        m_mode = QStringLiteral("U");
        m_note = *cached;
        // The note as this window shows it: the calendar's copy, read when it
        // was last drawn. Saved or deleted only while the row is still so.
        // A value another program damaged is kept as it was stored; the window
        // shows it empty, and OK writes what the person gives in its place.
        const EventData& n = m_note;
        m_shown = RowAsRead(QStringLiteral("event"), QStringLiteral("bbeventid"), n.BBEventID)
                      .shown(QStringLiteral("eventindex"), n.shownValue(QStringLiteral("EventIndex"), n.EventIndex))
                      .shown(QStringLiteral("fromdate"), n.shownValue(QStringLiteral("FromDate"), n.FromDate))
                      .shown(QStringLiteral("todate"), n.shownValue(QStringLiteral("ToDate"), n.ToDate))
                      .shown(QStringLiteral("eventnote"), n.shownValue(QStringLiteral("EventNote"), n.EventNote));
        const auto dayOf = [&](const QString& column, const QDateTime& at) {
            return m_note.isUnread(column) ? std::nullopt : std::optional<QDate>(at.date());
        };
        showDate(dialog.dpFrom, dayOf(QStringLiteral("FromDate"), m_note.FromDate));
        showDate(dialog.dpTo, dayOf(QStringLiteral("ToDate"), m_note.ToDate));
        dialog.txtEvent->setText(m_note.EventNote);
        dialog.cmdDelete->setVisible(true);
    } else {
        m_mode = QStringLiteral("I");
        m_note = EventData();
        m_shown = RowAsRead();
        dialog.dpFrom->setDate(night);
        dialog.dpTo->setDate(night);
        dialog.cmdDelete->setVisible(false);
    }
    Ui::runModal(dialog);
    m_dialog = nullptr;
    ml_RuntimeSupport.reset();
}

void CalendarEvent::cmdOK_Click()
{
    if (m_dialog->txtEvent->text().isEmpty()) {
        Ui::msgBox(getString(1702, QStringLiteral("You haven't entered any text.")), MsgButtons::OK, MsgIcon::Critical,
                   getString(1703, QStringLiteral("No event text entered")));
        m_dialog->txtEvent->setFocus();
        return;
    }
    // A day that could not be read is shown empty until the person picks one.
    if (!showsDate(m_dialog->dpFrom) || !showsDate(m_dialog->dpTo)) {
        Ui::msgBox(getString(66035, QStringLiteral("The first or last day of this event could not be read. Please "
                                                   "choose it.")),
                   MsgButtons::OK, MsgIcon::Critical, getString(1705, QStringLiteral("Incorrect dates")));
        return;
    }
    if (m_dialog->dpFrom->date() > m_dialog->dpTo->date()) {
        Ui::msgBox(getString(1704, QStringLiteral("From date cannot be bigger than the To date.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(1705, QStringLiteral("Incorrect dates")));
        return;
    }
    // The overlap is looked for under the write lock, with the save: another
    // PC may have written a note on these days since the editor opened.
    const bool saved = storeOrRefuse(*m_main, [this] {
        ImmediateTransaction t(m_main->DB());
        m_shown.require(m_main->DB());
        if (overlaps())
            throw Refusal(getString(1706, QStringLiteral("The changes you have made overlap an event that already "
                                                         "exists. Please adjust.")),
                          getString(1707, QStringLiteral("Overlapping event dates")));
        saveEvent();
        t.commit();
    });
    // Refused too, the calendar reads its notes again: reopened, the note is the stored one.
    if (saved)
        m_dialog->accept();
    m_main->drawCalendar();
}

bool CalendarEvent::overlaps()
{
    const QDate from = m_dialog->dpFrom->date();
    const QDate to = m_dialog->dpTo->date();
    // By calendar day, so a note the service stored with a time of day still counts on its first day.
    QString sql = QStringLiteral("select bbeventid from event where fromdate < ? and todate >= ? and eventindex = ?");
    QVariantList params{sqlDate(to.addDays(1)), sqlDate(from), m_line};
    if (m_mode == QLatin1String("U")) {
        sql += QStringLiteral(" and bbeventid <> ?");
        params << m_note.BBEventID;
    }
    return !m_main->DB().query(sql + QStringLiteral(" limit 1"), params).eof();
}

void CalendarEvent::saveEvent()
{
    // The stored row takes what the window writes, which mends a value
    // another program damaged; the rest (its online key) stays as stored,
    // none yet when it cannot be read.
    if (m_mode == QLatin1String("U"))
        requireRow(m_note.fetch(m_main->DB(), m_note.BBEventID), QStringLiteral("event"), m_note.BBEventID);
    m_note.FromDate = DbDate::at(m_dialog->dpFrom->date());
    m_note.ToDate = DbDate::at(m_dialog->dpTo->date());
    m_note.EventNote = m_dialog->txtEvent->text();
    m_note.EventIndex = m_line;
    m_note.Unread.clear();
    m_note.update(m_main->DB());
}

void CalendarEvent::cmdDelete_Click()
{
    if (Ui::msgBox(getString(1700, QStringLiteral("Delete this event?")), MsgButtons::YesNo, MsgIcon::None,
                   getString(1701, QStringLiteral("Delete event"))) != MsgAnswer::Yes) {
        m_dialog->cmdCancel->setFocus();
        return;
    }
    Database& db = m_main->DB();
    const bool removed = storeOrRefuse(*m_main, [&] {
        ImmediateTransaction t(db);
        m_shown.require(db);
        EventData::remove(db, m_note.BBEventID);
        t.commit();
    });
    if (removed)
        m_dialog->accept();
    m_main->drawCalendar();
}
