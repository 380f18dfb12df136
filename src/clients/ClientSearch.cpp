/*
 * Three client pickers share one dialog and search control. Each initialise builds the dialog on
 * the stack, points m_window at it, hands itself to the control as the IClientSearch that gets the
 * clicks, runs the dialog modally, then clears m_window. Results go out through BBClientID.
 * ClientSearch and ClientDSearch close on a double-click, while ClientMaintenance keeps its window
 * open and opens the client editor instead.
 */
#include "clients/ClientSearch.h"

#include "app/AppContext.h"
#include "clients/ViewClient.h"
#include "clients/dlgClientSearch.h"
#include "clients/ucClientSearch.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"

#include <QPushButton>

void ClientSearch::initialise(AppContext& main)
{
    // Reset on every call, so Exit or the close box reports -1 even when this object picked a
    // client before.
    BBClientID = -1;
    dlgClientSearch window;
    m_window = &window;
    connectGuarded(&window, &dlgClientSearch::activated, &window, [this] { NameFocus(); });
    connectGuarded(window.cmdNew, &QPushButton::clicked, &window, [this, &window] {
        BBClientID = 0;
        window.close();
    });
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::close);
    window.ucSearch->initialise(main.DB(), *this);
    Ui::runModal(window);
    // m_window points at a stack object that is about to be destroyed; clearing it makes NameFocus
    // do nothing once the dialog has ended.
    m_window = nullptr;
}

void ClientSearch::NameFocus()
{
    if (m_window)
        m_window->ucSearch->NameFocus();
}

void ClientSearch::doubleClick()
{
    // MadeBy holds the key of the row that was double-clicked, as IClientSearch describes.
    BBClientID = m_window->ucSearch->MadeBy();
    m_window->close();
}

void ClientDSearch::initialise(AppContext& main)
{
    BBClientID = 0;
    dlgClientSearch window;
    m_window = &window;
    window.cmdNew->hide();
    window.existingOnly = true;
    window.setCaptions();
    connectGuarded(&window, &dlgClientSearch::activated, &window, [&window] { window.ucSearch->NameFocus(); });
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::close);
    window.ucSearch->initialise(main.DB(), *this);
    Ui::runModal(window);
    m_window = nullptr;
}

void ClientDSearch::doubleClick()
{
    BBClientID = m_window->ucSearch->MadeBy();
    m_window->close();
}

void ClientMaintenance::initialise(AppContext& main)
{
    m_main = &main;
    BBClientID = 0;
    dlgClientSearch window;
    m_window = &window;
    window.cmdNew->setVisible(true);
    connectGuarded(window.cmdNew, &QPushButton::clicked, &window, [this] { addNew(); });
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::close);
    connectGuarded(&window, &dlgClientSearch::activated, &window, [&window] { window.ucSearch->NameFocus(); });
    window.ucSearch->initialise(main.DB(), *this);
    Ui::runModal(window);
    m_window = nullptr;
}

void ClientMaintenance::addNew()
{
    ViewClient editor;
    editor.initialise(*m_main, 0);
    // NewClientID keeps the 0 passed in unless a save ran, so a value below 1 means nothing was
    // added.
    if (editor.NewClientID < 1) {
        m_window->cmdExit->setFocus();
        return;
    }
    BBClientID = editor.NewClientID;
    m_window->ucSearch->RefreshGrid();
}

void ClientMaintenance::doubleClick()
{
    BBClientID = m_window->ucSearch->MadeBy();
    ViewClient editor;
    editor.initialise(*m_main, BBClientID);
    if (editor.ChangesMade)
        m_window->ucSearch->RefreshGrid();
}
