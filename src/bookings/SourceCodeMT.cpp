/*
 * Renames one booking source to another on every desk booking (type "P") of that source, from a
 * window with two lists. fillSources reads the count of bookings per source and type, fills the
 * "wrong" list with desk-booking sources and the "right" list with all of them, and records in
 * m_counted which desk bookings each listed source had. cmdReplace_Click checks both choices and
 * asks for confirmation. In one write transaction it then requires those bookings unchanged,
 * renames and journals each one, and writes the audit entry. A refused rename refills the lists
 * and keeps both choices; a successful one refills them fresh.
 */
#include "bookings/SourceCodeMT.h"

#include "app/AppContext.h"
#include "app/AuditNotes.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/SecurityAudit.h"
#include "bookings/dlgSourceCodeMT.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/DbLog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>

namespace {

// Every renamed booking is journaled, so the next synchronisation sends each one.
void renameDeskBookings(Database& db, const QString& oldText, const QString& newText)
{
    // All keys are read and the recordset finished before any booking is updated.
    Recordset rs = db.query(QStringLiteral("select bbbookingid from booking where bookingtype = 'P' and "
                                           "source = ? order by bbbookingid"),
                            {oldText});
    QList<qint32> keys;
    for (; !rs.eof(); rs.moveNext())
        keys << qint32(rs.getInt(QStringLiteral("bbbookingid")));
    for (qint32 key : keys) {
        // The journal entry comes before the update, one for each booking renamed.
        logUpdate(db, QStringLiteral("booking"), key);
        db.execute(QStringLiteral("update booking set source = ? where bbbookingid = ?"), {newText, key});
    }
}

} // namespace

void SourceCodeMT::initialise(AppContext& main)
{
    m_main = &main;
    dlgSourceCodeMT window;
    m_window = &window;
    // The kind is lower-cased to sit inside the sentences; setTexts is run again on each language
    // change.
    const QString kind = m_kind.toLower();
    const auto setTexts = [this, kind] {
        m_window->lblWrong->setText(getString(1759, QStringLiteral("Select the ")) + kind
                                    + getString(1760, QStringLiteral(" you would like to rename.")));
        m_window->lblRight->setText(getString(1761, QStringLiteral("Select the target you want to replace with.")));
        m_window->lblMessage->setText(
            getString(1762, QStringLiteral("Find the ")) + kind
            + getString(1763, QStringLiteral(" you want to replace in Step 1. Then find the new ")) + kind
            + getString(1764, QStringLiteral(" in Step 2 and Replace.")));
    };
    connectGuarded(&window, &dlgSourceCodeMT::languageChanged, &window, setTexts);
    connectGuarded(window.cmdReplace, &QPushButton::clicked, &window, [this] { cmdReplace_Click(); });
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::reject);
    setTexts();
    fillSources();
    Ui::runModal(window);
    m_window = nullptr;
}

void SourceCodeMT::fillSources()
{
    Ui::setHourglass(true);
    // m_sources is rebuilt from empty, so the 1-based item data given below points into this fill
    // only.
    m_sources.clear();
    m_window->cboWrong->clear();
    m_window->cboRight->clear();
    const QString kind = m_kind.toLower();
    m_window->lblMessage->setText(getString(1762, QStringLiteral("Find the ")) + kind
                                  + getString(1763, QStringLiteral(" you want to replace in Step 1. Then find the new "))
                                  + kind + getString(1764, QStringLiteral(" in Step 2 and Replace.")));
    m_counted.clear();
    Database& db = m_main->DB();
    // The counts and the bookings behind them in one read, so that they agree.
    Transaction read(db);
    // One row per source and type. For example, source "Agent" with 2 type-N and 5 type-P bookings
    // lists "Agent ( 2 )" and then "Agent ( 5 )" in cboRight, but only "Agent ( 5 )" in cboWrong.
    Recordset rs = db.query(QStringLiteral("select bookingtype, source, count(*) as mycount from booking "
                                           "group by bookingtype, source order by source, bookingtype"));
    QSet<QString> pairs;
    bool any = false;
    for (; !rs.eof(); rs.moveNext()) {
        const QString source = rs.value(QStringLiteral("source")).toString();
        // A null source also reads as empty here. Such rows are skipped and do not count towards
        // any.
        if (source.isEmpty())
            continue;
        const QString type = rs.value(QStringLiteral("bookingtype")).toString();
        const QString key = source + QLatin1Char('/') + type;
        if (!pairs.contains(key)) {
            pairs.insert(key);
            m_sources << source;
            const int n = int(m_sources.size());
            const QString entry =
                source + QStringLiteral(" ( ") + QString::number(rs.getInt(QStringLiteral("mycount"))) + QStringLiteral(" )");
            m_window->cboRight->addItem(entry, n);
            if (type == QLatin1String("P")) {
                m_window->cboWrong->addItem(entry, n);
                // Only desk bookings can be renamed, so only their key sets are recorded, by
                // source, for cmdReplace_Click to require.
                m_counted.insert(source, RowAsRead::read(db, QStringLiteral("booking"), QStringLiteral("source"),
                                                         source, {QStringLiteral("bbbookingid")},
                                                         QStringLiteral("bookingtype = 'P'")));
            }
        }
        any = true;
    }
    // The recordset is released before the read transaction commits.
    rs = Recordset();
    read.commit();
    // Nothing starts chosen; cmdReplace_Click refuses a missing choice.
    m_window->cboWrong->setCurrentIndex(-1);
    m_window->cboRight->setCurrentIndex(-1);
    Ui::setHourglass(false);
    if (!any) {
        Ui::msgBox(getString(1767, QStringLiteral("No ")) + m_kind
                       + getString(1768, QStringLiteral(" items were found.")),
                   MsgButtons::OK, MsgIcon::Information,
                   getString(1769, QStringLiteral("No items found to replace")));
        m_window->cmdReplace->setEnabled(false);
    }
}

void SourceCodeMT::cmdReplace_Click()
{
    QComboBox* wrong = m_window->cboWrong;
    QComboBox* right = m_window->cboRight;
    if (wrong->currentIndex() < 0) {
        Ui::msgBox(getString(1770, QStringLiteral("Please select the item to be replaced.")), MsgButtons::OK,
                   MsgIcon::Information, getString(1771, QStringLiteral("No selection made")));
        wrong->setFocus();
        return;
    }
    if (right->currentIndex() < 0) {
        Ui::msgBox(getString(1772, QStringLiteral("Please select the item that replaces ")) + QLatin1Char('"')
                       + wrong->currentText() + QLatin1Char('"'),
                   MsgButtons::OK, MsgIcon::Information, getString(1771, QStringLiteral("No selection made")));
        right->setFocus();
        return;
    }
    // Item data is 1-based into m_sources. value() gives an empty string for an index out of
    // range.
    const QString oldText = m_sources.value(wrong->currentData().toInt() - 1);
    const QString newText = m_sources.value(right->currentData().toInt() - 1);
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    const QString question = getString(1773, QStringLiteral("You have chosen to replace: ")) + crlf2
                             + QStringLiteral("   ") + oldText + crlf2 + getString(1774, QStringLiteral("with"))
                             + crlf2 + QStringLiteral("   ") + newText + crlf2
                             + getString(1775, QStringLiteral("Are you sure you want to continue?"));
    // No is the default button, so pressing Enter does not rename.
    if (Ui::msgBox(question, MsgButtons::YesNoDefaultNo, MsgIcon::Question, getString(1776, QStringLiteral("Type Replacement")))
        != MsgAnswer::Yes)
        return;

    Database& db = m_main->DB();
    bool renamed = false;
    {
        // The busy pointer lasts only for the store, so it is gone before any message below.
        const Ui::BusyPointer busy;
        // Only the bookings counted in the list are renamed: one come in, gone
        // or renamed on another PC since refuses the rename.
        renamed = storeOrRefuse(*m_main, [&] {
            // The write lock is taken at the start, so the check and the rename see the same
            // bookings.
            ImmediateTransaction t(db);
            // Throws if the desk bookings of this source are no longer the ones counted.
            // storeOrRefuse then returns false.
            m_counted.value(oldText).require(db);
            renameDeskBookings(db, oldText, newText);
            // The audit entry is written inside the same transaction, so it commits together with
            // the rename or not at all.
            auditRename(oldText, newText);
            t.commit();
        });
    }
    if (!renamed) {
        // The lists show the sources as they are now, still chosen, so that Replace can be pressed again.
        refillKeeping(oldText, newText);
        return;
    }
    // Refilling shows the new counts and records the new key sets, so a second rename is checked
    // against them.
    fillSources();
    Ui::msgBox(getString(1778, QStringLiteral("Replace has been successful")), MsgButtons::OK, MsgIcon::Information,
               getString(1779, QStringLiteral("Success")));
}

void SourceCodeMT::refillKeeping(const QString& oldText, const QString& newText)
{
    fillSources();
    const auto choose = [this](QComboBox* list, const QString& text) {
        for (int i = 0; i < list->count(); ++i)
            if (m_sources.value(list->itemData(i).toInt() - 1) == text) {
                list->setCurrentIndex(i);
                return;
            }
    };
    choose(m_window->cboWrong, oldText);
    choose(m_window->cboRight, newText);
}

void SourceCodeMT::auditRename(const QString& oldText, const QString& newText)
{
    SecurityAudit audit;
    audit.User(m_main->getUser());
    audit.addAudit(m_main->DB(), AuditNotes::sourceRenamed(oldText, newText));
}
