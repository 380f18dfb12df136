#pragma once

#include "clients/IClientSearch.h"

#include <QtGlobal>

class AppContext;
class dlgClientSearch;

// The client picker: -1 when left by Exit or the close box, 0 when the user
// asked for a new client (the caller creates it), else the chosen key.
class ClientSearch : public IClientSearch {
public:
    void initialise(AppContext& main);
    qint32 BBClientID = -1;

    void doubleClick() override;
    void singleClick() override {}

private:
    void NameFocus();

    dlgClientSearch* m_window = nullptr;
};

// The picker of an existing client (no Add New): 0 when nothing was chosen.
class ClientDSearch : public IClientSearch {
public:
    void initialise(AppContext& main);
    qint32 BBClientID = 0;

    void doubleClick() override;
    void singleClick() override {}

private:
    dlgClientSearch* m_window = nullptr;
};

// Client maintenance: find a client and open it in the client editor, or add
// a new one. BBClientID is the last client added or opened, 0 when none.
class ClientMaintenance : public IClientSearch {
public:
    void initialise(AppContext& main);
    qint32 BBClientID = 0;

    void doubleClick() override;
    void singleClick() override {}

private:
    void addNew();

    AppContext* m_main = nullptr;
    dlgClientSearch* m_window = nullptr;
};
