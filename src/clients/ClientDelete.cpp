/*
 * Runs the retire-client dialog. The two pickers each fill one key and its label through choose,
 * and Retire passes both keys to retireClient inside storeOrRefuse. The dialog is a local of
 * initialise, so m_window points at it only while runModal runs and every handler relies on that.
 * A refused retirement rechecks both choices against the database. A completed one rebuilds the
 * calendar and clears both choices, ready for the next pair.
 */
#include "clients/ClientDelete.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "clients/ClientRetire.h"
#include "clients/ClientSearch.h"
#include "clients/dlgClientDelete.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "records/client.h"

#include <QLabel>
#include <QPushButton>

void ClientDelete::initialise(AppContext& main)
{
    m_main = &main;
    dlgClientDelete window;
    // m_window is set to null again once runModal returns. The keys are reset so that an object
    // used twice starts with nothing chosen.
    m_window = &window;
    m_retireKey = 0;
    m_replaceKey = 0;
    // Both pickers share choose. The key is taken by reference, so each lambda fills the member it
    // names.
    connectGuarded(window.cmdClientRetire, &QPushButton::clicked, &window,
                   [this] { choose(m_retireKey, m_window->lblClientRetire); });
    connectGuarded(window.cmdClientReplace, &QPushButton::clicked, &window,
                   [this] { choose(m_replaceKey, m_window->lblClientReplace); });
    connectGuarded(window.cmdRetire, &QPushButton::clicked, &window, [this] { retire(); });
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::close);
    Ui::runModal(window);
    m_window = nullptr;
}

void ClientDelete::choose(qint32& key, QLabel* label)
{
    // The search dialog runs modally inside its initialise. A BBClientID of 0 means nothing was
    // picked, and the earlier choice is left as it was.
    ClientDSearch search;
    search.initialise(*m_main);
    if (search.BBClientID == 0)
        return;
    bool found = false;
    const QString description = describeClient(m_main->DB(), search.BBClientID, &found);
    // If the search found a client but it cannot be fetched now, the choice is dropped, so Retire
    // never gets a key it cannot describe.
    if (!found) {
        Ui::msgBox(getString(1737, QStringLiteral("Error fetching client - ")) + QString::number(search.BBClientID)
                       + getString(1738, QStringLiteral(". Call quorvel.")),
                   MsgButtons::OK, MsgIcon::Critical, getString(1739, QStringLiteral("Error fetching client")));
        label->clear();
        key = 0;
        return;
    }
    key = search.BBClientID;
    label->setText(description);
}

void ClientDelete::recheck(qint32& key, QLabel* label)
{
    client chosen;
    // The checks short-circuit: a key of 0 is never fetched. An Active value other than "Y" counts
    // the same as a missing client.
    if (key == 0 || !chosen.fetch(m_main->DB(), key) || chosen.Active != QLatin1String("Y")) {
        key = 0;
        label->clear();
        return;
    }
    label->setText(describeClient(m_main->DB(), key));
}

void ClientDelete::retire()
{
    // The checks run in this order: both keys chosen, the two keys different, then a confirmation
    // whose default answer is No.
    if (m_retireKey == 0 || m_replaceKey == 0) {
        Ui::msgBox(QStringLiteral("Please select the client to be retired and its replacement before pressing Retire."),
                   MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Select client to be retired."));
        return;
    }
    if (m_retireKey == m_replaceKey) {
        Ui::msgBox(QStringLiteral("You have chosen the same client. Choose different clients."), MsgButtons::OK,
                   MsgIcon::Critical, QStringLiteral("Cannot retire/replace the same client"));
        return;
    }
    if (Ui::msgBox(QStringLiteral("Are you ready to retire this client?"), MsgButtons::YesNoDefaultNo, MsgIcon::Question,
                   QStringLiteral("Retire client?"))
        != MsgAnswer::Yes)
        return;
    Ui::setHourglass(true);
    bool retired = false;
    try {
        // A false result is handled as a refusal below. Any other std::exception ends at the
        // catch, with the hourglass cleared before the message.
        retired = storeOrRefuse(*m_main, [this] {
            retireClient(m_main->DB(), m_main->getUser().UserName, m_retireKey, m_replaceKey);
        });
    } catch (const std::exception& e) {
        Ui::setHourglass(false);
        Ui::msgBox(getString(65821, QStringLiteral("The client could not be retired; nothing was changed.")) +
                       QStringLiteral("\r\n\r\n") + errorText(e),
                   MsgButtons::OK, MsgIcon::Critical, getString(65822, QStringLiteral("Client not retired")));
        return;
    }
    if (!retired) {
        // A client retired or gone meanwhile counts as not chosen; the other
        // choice shows its client as it is now.
        recheck(m_retireKey, m_window->lblClientRetire);
        recheck(m_replaceKey, m_window->lblClientReplace);
        return;
    }
    // The moves change which client the bookings name, so the calendar is rebuilt and then redrawn
    // before success is reported.
    m_main->initCalendar();
    m_main->drawCalendar();
    Ui::setHourglass(false);
    Ui::msgBox(QStringLiteral("This client has been retired and its details transferred."), MsgButtons::OK,
               MsgIcon::Information, QStringLiteral("Client retired."));
    // Both choices are cleared, so the next Retire needs two fresh picks.
    m_window->lblClientRetire->clear();
    m_window->lblClientReplace->clear();
    m_retireKey = 0;
    m_replaceKey = 0;
    m_window->cmdExit->setFocus();
}
