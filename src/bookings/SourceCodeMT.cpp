#include "bookings/SourceCodeMT.h"

#include "app/AppContext.h"
#include "app/AuditNotes.h"
#include "app/MlStringModule.h"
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

void SourceCodeMT::initialise(AppContext& main)
{
    m_main = &main;
    dlgSourceCodeMT window;
    m_window = &window;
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
    m_sources.clear();
    m_window->cboWrong->clear();
    m_window->cboRight->clear();
    const QString kind = m_kind.toLower();
    m_window->lblMessage->setText(getString(1762, QStringLiteral("Find the ")) + kind
                                  + getString(1763, QStringLiteral(" you want to replace in Step 1. Then find the new "))
                                  + kind + getString(1764, QStringLiteral(" in Step 2 and Replace.")));
    Recordset rs = m_main->DB().query(QStringLiteral("select bookingtype, source, count(*) as mycount from booking "
                                                     "group by bookingtype, source order by source, bookingtype"));
    QSet<QString> pairs;
    bool any = false;
    for (; !rs.eof(); rs.moveNext()) {
        const QString source = rs.value(QStringLiteral("source")).toString();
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
            if (type == QLatin1String("P"))
                m_window->cboWrong->addItem(entry, n);
        }
        any = true;
    }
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
    const QString oldText = m_sources.value(wrong->currentData().toInt() - 1);
    const QString newText = m_sources.value(right->currentData().toInt() - 1);
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    const QString question = getString(1773, QStringLiteral("You have chosen to replace: ")) + crlf2
                             + QStringLiteral("   ") + oldText + crlf2 + getString(1774, QStringLiteral("with"))
                             + crlf2 + QStringLiteral("   ") + newText + crlf2
                             + getString(1775, QStringLiteral("Are you sure you want to continue?"));
    if (Ui::msgBox(question, MsgButtons::YesNoDefaultNo, MsgIcon::Question, getString(1776, QStringLiteral("Type Replacement")))
        != MsgAnswer::Yes)
        return;

    Ui::setHourglass(true);
    Database& db = m_main->DB();
    try {
        // Every renamed booking is journaled, so the next synchronisation sends each one.
        ImmediateTransaction t(db);
        Recordset rs = db.query(QStringLiteral("select bbbookingid from booking where bookingtype = 'P' and "
                                               "source = ? order by bbbookingid"),
                                {oldText});
        QList<qint32> keys;
        for (; !rs.eof(); rs.moveNext())
            keys << qint32(rs.getInt(QStringLiteral("bbbookingid")));
        for (qint32 key : keys) {
            logUpdate(db, QStringLiteral("booking"), key);
            db.execute(QStringLiteral("update booking set source = ? where bbbookingid = ?"), {newText, key});
        }
        auditRename(oldText, newText);
        t.commit();
    } catch (...) {
        Ui::setHourglass(false);
        throw;
    }
    Ui::setHourglass(false);
    fillSources();
    Ui::msgBox(getString(1778, QStringLiteral("Replace has been successful")), MsgButtons::OK, MsgIcon::Information,
               getString(1779, QStringLiteral("Success")));
}

void SourceCodeMT::auditRename(const QString& oldText, const QString& newText)
{
    SecurityAudit audit;
    audit.User(m_main->getUser());
    audit.addAudit(m_main->DB(), AuditNotes::sourceRenamed(oldText, newText));
}
